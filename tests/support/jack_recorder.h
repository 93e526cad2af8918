// jack_recorder.h: a JACK client of the test with one audio input port, which counts the
// process cycles that carried sound: where a program's sound arrives once routed there.
#pragma once

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "tests/support/jack_keyboard.h"

// A JACK client with one audio input; counts the cycles that carried sound.
class JackRecorder {
public:
    JackRecorder() {
        jack_status_t status;
        client = jack_client_open("recorder", JackNoStartServer, &status);
        if (!client) return;
        port = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, Process, this);
        if (!port || jack_activate(client) != 0) {
            jack_client_close(client);
            client = nullptr;
        }
    }
    ~JackRecorder() {
        if (client) jack_client_close(client);
    }
    bool Ok() const { return client != nullptr; }
    bool Connect(const char* from) { return jack_connect(client, from, jack_port_name(port)) == 0; }
    bool Connected() const { return jack_port_connected(port) > 0; }
    std::atomic<long> loudCycles{0};

private:
    static int Process(jack_nframes_t n, void* self) {
        auto* r = static_cast<JackRecorder*>(self);
        const float* in = static_cast<const float*>(jack_port_get_buffer(r->port, n));
        float peak = 0;
        for (jack_nframes_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(in[i]));
        if (peak > 0.02f) r->loudCycles.fetch_add(1);
        return 0;
    }
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
};

