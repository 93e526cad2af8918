// midi_bench.cpp: from a MIDI note-on's arrival to the first sample of its audition reaching the
// device, through the program's own path: a private JACK server (dummy backend), a keyboard that
// is a JACK client of this program, the tracker's RtMidi input, its update at 50 a second as the
// host runs it, the preview on an OpenAL Soft device (the null output unless ALSOFT_DRIVERS says
// otherwise). Notes come at random moments between two updates, as a player's do.
//
// Arrival is the input's own stamp. The mixer's first sample is found by polling the source's
// offset (with its output latency, AL_SOFT_source_latency, where the device has it) until the
// mixer has taken samples from it: the mix that did is when the first one left the mixer; the
// device's latency, as it reports it, comes on top. The median must stay under 30 ms and the
// worst under 50 ms; both parts are printed.
#include <AL/al.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <mikmod.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_device.h"
#include "audio/mod_player.h"
#include "bench/figures.h"
#include "host/app.h"
#include "host/input.h"
#include "runtime/error.h"
#include "tests/support/jack_keyboard.h"
#include "tracker/app/tracker.h"

namespace {

using Clock = std::chrono::steady_clock;

// The system's input, passing every message on and keeping the last note-on's arrival stamp.
class StampKeeper : public MidiInput {
public:
    explicit StampKeeper(std::unique_ptr<MidiInput> in) : in(std::move(in)) {}
    bool Open(const std::string& onlyPort) override { return in->Open(onlyPort); }
    std::vector<MidiPortChange> Rescan() override { return in->Rescan(); }
    void Poll(std::vector<MidiEvent>* events) override {
        const size_t from = events->size();
        in->Poll(events);
        for (size_t i = from; i < events->size(); ++i)
            if (((*events)[i].status & 0xF0) == 0x90 && (*events)[i].data2 > 0) lastNoteOnNs = (*events)[i].arrivalNs;
    }
    void Close() override { in->Close(); }
    std::string SystemName() const override { return in->SystemName(); }
    int64_t lastNoteOnNs = 0;

private:
    std::unique_ptr<MidiInput> in;
};

struct Rig {
    JackServer jack{"qhbench", 48000, 128};  // a short cycle: the keyboard adds little of its own
    std::unique_ptr<JackKeyboard> keys;
    c_Tracker* app = nullptr;
    c_InputDevice* input = nullptr;
    StampKeeper* stamps = nullptr;
    LPALGETSOURCEI64VSOFT getSourcei64 = nullptr;
    Clock::time_point nextUpdate;
    std::string problem;

    Rig() {
        if (!jack.up) {
            problem = "jackd did not come up";
            return;
        }
        keys = std::make_unique<JackKeyboard>("qhbenchkeys");
        if (!keys->Ok()) {
            problem = "no keyboard client";
            return;
        }
        MikMod_RegisterAllDrivers();
        md_device = UWORD(MikMod_DriverFromAlias(const_cast<char*>("nosound")));
        InitSoundSystem();
        input = new c_InputDevice();
        inputDevice = input;
        app = new c_Tracker();
        app->ClearSamples();
        app->ClearPatterns();
        app->moduleName = "default.dat";
        // Slot 1: two seconds of a tone, so the audition is sounding whenever it is looked at.
        std::string tone;
        for (int i = 0; i < 16000; ++i) tone += char(int(100 * std::sin(i * 0.3)) & 0xFF);
        app->sampleLength[1] = int(tone.size());
        app->sampleVolume[1] = 64;
        app->sampleData[1] = String::FromFileName(tone);
        app->Sounds().MakeSampleSounds(1);
        app->currentSample = 1;
        stamps = new StampKeeper(MakeMidiInput());
        app->UseMidiInput(std::unique_ptr<MidiInput>(stamps));
        app->OpenMidi();
        if (alIsExtensionPresent("AL_SOFT_source_latency"))
            getSourcei64 = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
        nextUpdate = Clock::now();
        // The keyboard's port is found by the first listing; a few updates let it connect.
        for (int k = 0; k < 10; ++k) Update();
        if (app->midiOn != 1) problem = "MIDI did not open";
    }

    // One update on the host's 20 ms grid, when it is due; true when one ran.
    bool Update() {
        const Clock::time_point now = Clock::now();
        if (now < nextUpdate) return false;
        app->OnUpdate();
        input->EndUpdate();
        nextUpdate += std::chrono::milliseconds(20);
        if (nextUpdate < now) nextUpdate = now + std::chrono::milliseconds(20);  // a late pass drops its backlog
        return true;
    }

    // The note-off, and updates until the program has taken it: a note still held would make the
    // next note a chord's second, on another channel.
    void LetGo() {
        keys->Send({0x80, 60, 0});
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
        while (app->midiKeys.Holding() && Clock::now() < giveUp) {
            Update();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // Samples the mixer has taken from channel 0's source, and the output's latency in ns.
    double MixedSamples(double* latencyNs) const {
        const ALuint source = audioDevice->channels[0].source;
        *latencyNs = 0;
        if (!source) return 0;
        if (getSourcei64) {
            ALint64SOFT v[2] = {0, 0};
            getSourcei64(source, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
            *latencyNs = double(v[1]);
            return double(v[0]) / 4294967296.0;  // 32.32 fixed point
        }
        ALfloat offset = 0;
        alGetSourcef(source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }
};

Rig* rig = nullptr;
std::vector<double> toMixerMs, deviceMs, toDeviceMs;  // each note

void BM_MidiNoteToMixer(benchmark::State& state) {
    if (!rig->problem.empty()) {
        state.SkipWithError(rig->problem.c_str());
        return;
    }
    static std::mt19937 random(7);
    for (auto _ : state) {
        // A note at a random moment between two updates.
        while (!rig->Update()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        rig->stamps->lastNoteOnNs = 0;
        rig->keys->Send({0x90, 60, 100});
        double latencyNs = 0, mixed = 0;
        int64_t mixedAt = 0;
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < giveUp) {
            rig->Update();
            if (rig->stamps->lastNoteOnNs != 0 && (mixed = rig->MixedSamples(&latencyNs)) > 0) {
                mixedAt = MidiClockNs();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (mixedAt == 0) {
            rig->LetGo();
            state.SkipWithError("the audition never reached the mixer");
            break;
        }
        const double mixerMs = double(mixedAt - rig->stamps->lastNoteOnNs) / 1e6;
        toMixerMs.push_back(mixerMs);
        deviceMs.push_back(latencyNs / 1e6);
        toDeviceMs.push_back(mixerMs + latencyNs / 1e6);
        state.SetIterationTime(toDeviceMs.back() / 1000);
        rig->LetGo();
    }
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

BENCHMARK(BM_MidiNoteToMixer)->UseManualTime()->Iterations(1)->Repetitions(41)->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);
    SetConsoleSink([](const char*) {});
    new gxtkAudio();
    if (!audioDevice || !audioDevice->alDevice) {
        std::printf("no OpenAL device: nothing to measure\n");
        return 1;
    }
    rig = new Rig();
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    if (!rig->problem.empty()) std::printf("MIDI note to mixer: not measured (%s)\n", rig->problem.c_str());
    if (!toDeviceMs.empty()) {
        const double median = Median(toDeviceMs);
        const double worst = *std::max_element(toDeviceMs.begin(), toDeviceMs.end());
        std::printf("MIDI note-on arrival to the audition's first sample at the device: median %.1f ms, worst %.1f ms "
                    "(medians: to the mixer %.1f + device %.1f; device latency %s) (limits: median 30, worst 50): %s\n",
                    median, worst, Median(toMixerMs), Median(deviceMs),
                    rig->getSourcei64 ? "from AL_SOFT_source_latency" : "unknown: not counted",
                    median < 30 && worst < 50 ? "ok" : "TOO SLOW");
    }
    rig->app->UseMidiInput(nullptr);  // its JACK clients closed before the server ends
    delete rig;
    return 0;
}
