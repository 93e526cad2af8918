// background_writer.cpp: one thread working through the jobs, the newest bytes of a file winning.
#include "platform/background_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/replace_file.h"

namespace {

// The units' low bytes go out through a small buffer, so no copy of the whole file is made.
bool PutLowBytes(FILE* f, const uint16_t* units, size_t count) {
    // Units go out in chunks of at most 64 KiB held on the stack, each unit cut to its low byte;
    // 100000 units make one fwrite of 65536 and one of 34464, and any short fwrite ends the loop
    // with false.
    unsigned char piece[65536];
    for (size_t at = 0; at < count;) {
        const size_t n = count - at < sizeof piece ? count - at : sizeof piece;
        for (size_t k = 0; k < n; ++k) piece[k] = static_cast<unsigned char>(units[at + k]);
        if (std::fwrite(piece, 1, n, f) != n) return false;
        at += n;
    }
    return true;
}

// *error gets errno of the step that failed.
bool WriteDurably(const std::string& path, const std::string& bytes, const uint16_t* units, size_t count, int* error) {
    ReplaceFile file;
    // Cleared first so that a step failing without setting errno reports 0, not a value left over
    // from earlier calls.
    errno = 0;
    if (!BeginReplace(path, &file)) {
        *error = errno;
        return false;
    }
    const bool written = units ? PutLowBytes(file.file, units, count)
                               : std::fwrite(bytes.data(), 1, bytes.size(), file.file) == bytes.size();
    if (!written) {
        *error = errno;
        // A failed write abandons the replacement instead of committing it, so the partial bytes
        // never take the file's place.
        AbandonReplace(&file);
        return false;
    }
    const bool ok = CommitReplace(&file, true);
    if (!ok) *error = errno;
    return ok;
}

}  // namespace

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock so Run's wait sees it; Run returns only once the queue is empty, so
        // jobs still waiting are done before join returns.
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void BackgroundWriter::Write(const std::string& path, std::string bytes) {
    Add({path, std::move(bytes), nullptr, 0, false});
}

void BackgroundWriter::WriteUnits(const std::string& path, const uint16_t* units, size_t count) {
    Add({path, std::string(), units, count, false});
}

void BackgroundWriter::Remove(const std::string& path) { Add({path, std::string(), nullptr, 0, true}); }

void BackgroundWriter::Add(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Earlier writes of this path still waiting are dropped and removals are kept: with [write
        // A] waiting, a new write of A leaves [write A(new)] and a removal of A leaves [remove A];
        // a job Run has already taken is no longer in the queue.
        for (auto it = jobs.begin(); it != jobs.end();)
            it = !it->remove && it->path == job.path ? jobs.erase(it) : it + 1;
        jobs.push_back(std::move(job));
        // The thread starts with the first job, under the lock, so two callers cannot both start
        // it.
        if (!thread.joinable()) thread = std::thread(&BackgroundWriter::Run, this);
    }
    wake.notify_one();
}

bool BackgroundWriter::Idle() {
    std::lock_guard<std::mutex> lock(mutex);
    return jobs.empty() && !busy;
}

void BackgroundWriter::Finish() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
}

int BackgroundWriter::Failures(int* error) {
    std::lock_guard<std::mutex> lock(mutex);
    const int n = failures;
    failures = 0;
    if (error) *error = lastError;
    return n;
}

void BackgroundWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;  // stopping, with every job done
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // busy covers the time after the job has left the queue, so Idle and Finish do not report
        // done while it is still being written.
        busy = true;
        lock.unlock();
        int error = 0;
        // Removing a file that is already gone counts as done; only failed writes add to failures.
        const bool ok = job.remove ? unlink(job.path.c_str()) == 0 || errno == ENOENT
                                   : WriteDurably(job.path, job.bytes, job.units, job.count, &error);
        lock.lock();
        busy = false;
        if (!ok && !job.remove) {
            failures += 1;
            lastError = error;
        }
        idle.notify_all();
    }
}
