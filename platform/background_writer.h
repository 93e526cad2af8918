// background_writer.h: files written and removed on a thread of their own, so a slow disk (a
// large write, the syncs that make it durable) never holds up the caller's frame.
//
// Jobs run one at a time in the order given. A write still waiting when a newer write or a
// removal of the same path arrives is dropped: only the latest bytes are written, and once a
// removal is given no older write of that file can bring it back. Each write replaces its file
// durably (platform/replace_file.h), so a kill or a power cut at any moment leaves the old file
// or the new one. The thread touches no collected object and no String's count: it gets plain
// bytes, or the units of a String that the caller keeps alive and unchanged until Idle().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class BackgroundWriter {
public:
    BackgroundWriter() = default;
    ~BackgroundWriter();  // finishes the jobs given, then ends the thread
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Write(const std::string& path, std::string bytes);
    // The low byte of each of `count` units (a String's bytes, copied by no one): the caller
    // holds them, unchanged, until Idle() says the thread is done with them.
    void WriteUnits(const std::string& path, const uint16_t* units, size_t count);
    void Remove(const std::string& path);
    bool Idle();      // nothing waiting and nothing under way
    void Finish();    // returns once every job given so far is done
    // Writes that failed since the last call; *error, when given, gets the errno of the latest.
    int Failures(int* error = nullptr);

private:
    struct Job {
        std::string path;
        std::string bytes;
        const uint16_t* units;  // instead of bytes when not null
        size_t count;
        bool remove;
    };
    void Add(Job job);
    void Run();

    std::mutex mutex;
    std::condition_variable wake;  // a job or the end
    std::condition_variable idle;  // a job done
    std::deque<Job> jobs;
    bool busy = false;
    bool stopping = false;
    int failures = 0;
    int lastError = 0;
    std::thread thread;  // started with the first job
};
