// jack_keyboard.h: a JACK server of the test's own and a MIDI keyboard that is a JACK client of
// the test, for tests of MIDI input through JACK.
//
// The server runs the dummy backend without realtime rights (jackd -r -d dummy) under a name of
// this process's own, which JACK_DEFAULT_SERVER hands to every client started afterwards, so
// parallel runs and a user's own server stay apart.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The server, up (`up`) once a client could connect, within ten seconds; ended with the object.
class JackServer {
public:
    // `rate` and `period` are the dummy backend's frames a second and frames a cycle.
    explicit JackServer(const std::string& prefix = "qhtest", int rate = 44100, int period = 256)
        : name(prefix + std::to_string(getpid())) {
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            const std::string r = std::to_string(rate), p = std::to_string(period);
            execlp("jackd", "jackd", "-r", "-n", name.c_str(), "-d", "dummy", "-r", r.c_str(), "-p", p.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int waited = 0; waited < 10000 && !up; waited += 100) {
            jack_status_t status;
            if (jack_client_t* probe = jack_client_open("qhprobe", JackNoStartServer, &status)) {
                jack_client_close(probe);
                up = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    ~JackServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    const std::string name;
    bool up = false;

private:
    pid_t pid = -1;
};

// A MIDI keyboard: a JACK client with one MIDI output port; Send queues messages that the next
// process cycle puts out.
class JackKeyboard {
public:
    explicit JackKeyboard(const std::string& clientName) {
        jack_status_t status;
        client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
        if (!client) return;
        port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client, Process, this);
        if (!port || jack_activate(client) != 0) Close();
    }
    ~JackKeyboard() { Close(); }
    bool Ok() const { return client != nullptr; }
    void Close() {
        if (!client) return;
        jack_client_close(client);  // its port disappears with it
        client = nullptr;
    }
    void Send(std::vector<uint8_t> message) {
        std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(std::move(message));
    }
    void NoteOn(int note, int velocity = 100) { Send({0x90, uint8_t(note), uint8_t(velocity)}); }
    void NoteOff(int note) { Send({0x80, uint8_t(note), 0}); }

private:
    static int Process(jack_nframes_t frames, void* data) {
        auto* self = static_cast<JackKeyboard*>(data);
        void* buffer = jack_port_get_buffer(self->port, frames);
        jack_midi_clear_buffer(buffer);
        std::unique_lock<std::mutex> lock(self->mutex, std::try_to_lock);
        if (!lock.owns_lock()) return 0;  // the next cycle takes them
        for (const auto& m : self->pending) jack_midi_event_write(buffer, 0, m.data(), m.size());
        self->pending.clear();
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> pending;
};

