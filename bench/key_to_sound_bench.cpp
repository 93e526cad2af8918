// From a key to its sound at the device: a note key (the keyboard preview through OpenAL), play
// row and play from the cursor (the song through the program's output) on the largest song the
// editor makes. Each press arrives at a random moment of the 20 ms update grid and waits for the
// next update, as a key does in the program's loop; the update then runs the operation the key
// starts. Then, for a preview, the time until its first sample has left OpenAL's mixer (the
// source's offset has moved) and the device's own latency after that (AL_SOFT_source_latency);
// for the song, the time until the mixer has mixed the first note, then until the device's mixer
// has taken it from the queue (the frames queued ahead of it and the device's period), and the
// device's latency. Prints each part and the verdicts.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/mod_player.h"
#include "audio/song_output.h"
#include "bench/figures.h"
#include "bench/largest_song.h"
#include "platform/scratch_folder.h"
#include "runtime/error.h"
#include "runtime/gc.h"
#include "tracker/app/editor.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const int kUpdateMs = 20;           // the loop's update period
const int kPresses = 40;

// One press, in its parts (ms).
struct Press {
    double loop = 0;    // waiting for the next update
    double update = 0;  // the update's own work for the key
    double mixer = 0;   // from the update's end until the first sample has left the mixer
    double queued = 0;  // then until the device's mixer took it: the song's queue ahead of it and its period
    double device = 0;  // what the device adds after that, by its own report
    double Total() const { return loop + update + mixer + queued + device; }
};

struct Series {
    std::vector<Press> presses;
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Median(double Press::*part) const {
        std::vector<double> v;
        for (const Press& p : presses) v.push_back(p.*part);
        return Median(v);
    }
    double MedianTotal() const {
        std::vector<double> v;
        for (const Press& p : presses) v.push_back(p.Total());
        return Median(v);
    }
    double WorstTotal() const {
        double w = 0;
        for (const Press& p : presses) w = std::max(w, p.Total());
        return w;
    }
};

std::mt19937 randomPhase(12345);

// The key arrives somewhere in the update period and waits for the next update.
Clock::time_point WaitForUpdate(Press* p) {
    const Clock::time_point key = Clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(randomPhase() % (kUpdateMs * 1000)));
    const Clock::time_point update = Clock::now();
    p->loop = Ms(update - key);
    return update;
}

c_Editor* App() {
    static c_Editor* app = [] {
        c_Editor* a = new c_Editor();
        FillLargestSong(a);
        // "RIFF", a size, "WAVE", an 8-bit mono 8400 Hz format chunk and the "data" tag.
        const unsigned char h[40] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                     1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a'};
        a->wavHeaderTemplate = String::FromBytes(reinterpret_cast<const char*>(h), sizeof h);
        a->sampleRepeatLength[1] = 2;  // the preview plays the slot's sample once
        a->Sounds().MakeSampleSounds(1);
        a->moduleName = "largest";
        return a;
    }();
    return app;
}

Series NoteKeys() {
    Series s;
    c_Editor* app = App();
    const ALuint* source = nullptr;
    for (int i = 0; i < kPresses; ++i) {
        Press p;
        const Clock::time_point update = WaitForUpdate(&p);
        app->PreviewNote(25);
        const Clock::time_point done = Clock::now();
        p.update = Ms(done - update);
        source = &audioDevice->channels[0].source;
        ALint offset = 0;
        while (offset == 0 && Ms(Clock::now() - done) < 500) {
            alGetSourcei(*source, AL_SAMPLE_OFFSET, &offset);
            if (offset == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        p.mixer = Ms(Clock::now() - done);
        if (alIsExtensionPresent("AL_SOFT_source_latency")) {
            auto getSource = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
            ALint64SOFT v[2] = {0, 0};
            if (getSource) getSource(*source, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
            p.device = double(v[1]) / 1e6;
        }
        s.presses.push_back(p);
        app->StopSampleChannels();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return s;
}

// Play row (1) or play from the cursor (0) at a row in the middle of the song, each press after
// `pauseMs` without a song, the program's updates running meanwhile (the output's queue has run
// empty and its thread sleeps; the stopped player has loaded the song ahead of the next start).
Series PlayerKeys(int oneRow, int pauseMs = 200) {
    Series s;
    c_Editor* app = App();
    for (int i = 0; i < kPresses / 2; ++i) {
        app->songPosition = 50;
        app->currentRow = 32;
        Press p;
        const Clock::time_point update = WaitForUpdate(&p);
        if (oneRow) app->PlayRow();
        else app->PlayFromCursor();
        const Clock::time_point done = Clock::now();
        p.update = Ms(done - update);
        int64_t note = -1;
        while ((note = FirstNoteFrame()) < 0 && Ms(Clock::now() - done) < 1000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const Clock::time_point mixed = Clock::now();
        p.mixer = Ms(mixed - done);
        // Then until the device's mixer has taken the note's frame from the queue: the frames
        // queued ahead of it and the wait for the device's next period.
        while (PlayedFrames() <= note && Ms(Clock::now() - mixed) < 1000)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        p.queued = Ms(Clock::now() - mixed);
        p.device = 1000.0 * double(DeviceLatencyFrames()) / SongOutputRate();
        s.presses.push_back(p);
        app->Stop();
        for (int waited = 0; waited < pauseMs; waited += kUpdateMs) {
            app->PlaybackStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(kUpdateMs));
        }
    }
    return s;
}

void Report(const char* what, const Series& s, double medianLimit, double worstLimit) {
    std::printf("%s: median %.1f ms, worst %.1f ms (medians: loop %.1f + update %.1f + mixer %.1f + queued %.1f + "
                "device %.1f)",
                what, s.MedianTotal(), s.WorstTotal(), s.Median(&Press::loop), s.Median(&Press::update),
                s.Median(&Press::mixer), s.Median(&Press::queued), s.Median(&Press::device));
    const bool ok = s.MedianTotal() < medianLimit && (worstLimit <= 0 || s.WorstTotal() < worstLimit);
    if (worstLimit > 0)
        std::printf(" (limits: median %.0f, worst %.0f): %s\n", medianLimit, worstLimit, ok ? "ok" : "TOO SLOW");
    else
        std::printf(" (limit: median %.0f): %s\n", medianLimit, ok ? "ok" : "TOO SLOW");
}

// Each benchmark presses its key kPresses times; its time is the median press, and its series
// is kept for the verdicts.
std::map<std::string, Series> measured;

void Measure(benchmark::State& state, const char* name, Series (*presses)()) {
    for (auto _ : state) {
        Series s = presses();
        state.SetIterationTime(s.MedianTotal() / 1000);
        state.counters["worst_ms"] = s.WorstTotal();
        state.counters["loop_ms"] = s.Median(&Press::loop);
        state.counters["update_ms"] = s.Median(&Press::update);
        state.counters["mixer_ms"] = s.Median(&Press::mixer);
        state.counters["queued_ms"] = s.Median(&Press::queued);
        state.counters["device_ms"] = s.Median(&Press::device);
        measured[name] = s;
    }
}

Series PlayRows() { return PlayerKeys(1); }
Series PlaysFromCursor() { return PlayerKeys(0); }
Series PlaysFromCursorAfterAPause() { return PlayerKeys(0, 1000); }

void BM_NoteKey(benchmark::State& state) { Measure(state, "BM_NoteKey", NoteKeys); }
void BM_PlayRowLargest(benchmark::State& state) { Measure(state, "BM_PlayRowLargest", PlayRows); }
void BM_PlayFromCursorLargest(benchmark::State& state) { Measure(state, "BM_PlayFromCursorLargest", PlaysFromCursor); }
void BM_PlayFromCursorAfterAPause(benchmark::State& state) {
    Measure(state, "BM_PlayFromCursorAfterAPause", PlaysFromCursorAfterAPause);
}
BENCHMARK(BM_NoteKey)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayRowLargest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFromCursorLargest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFromCursorAfterAPause)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A real device mixing in real time, no sound card needed.
    setenv("ALSOFT_DRIVERS", "null", 0);
    SetConsoleSink([](const char*) {});
    benchmark::Initialize(&argc, argv);
    new gxtkAudio();
    SetRootMarker([] { MarkObject(audioDevice); });
    if (!audioDevice || !audioDevice->alDevice) {
        std::printf("no OpenAL device: nothing to measure\n");
        return 1;
    }
    InitSoundSystem();
    TempFolder();
    ALCint refresh = 0, frequency = 0;
    alcGetIntegerv(audioDevice->alDevice, ALC_REFRESH, 1, &refresh);
    alcGetIntegerv(audioDevice->alDevice, ALC_FREQUENCY, 1, &frequency);
    if (alcIsExtensionPresent(audioDevice->alDevice, "ALC_SOFT_device_clock")) {
        auto getDevice = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(audioDevice->alDevice, "alcGetInteger64vSOFT"));
        ALCint64SOFT latency = 0;
        if (getDevice) getDevice(audioDevice->alDevice, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
        std::printf("OpenAL device: %d Hz, %d mixes a second (a period of %.1f ms), device latency %.1f ms; the song's "
                    "queue %.1f ms\n", frequency, refresh, refresh ? 1000.0 / refresh : 0.0, double(latency) / 1e6,
                    4 * 128 * 1000.0 / SongOutputRate());
    }
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    if (recorder.Has("BM_NoteKey"))
        Report("note key to the device", measured["BM_NoteKey"], 30, 50);
    if (recorder.Has("BM_PlayRowLargest"))
        Report("play row, largest song, to the device", measured["BM_PlayRowLargest"], 30, 50);
    if (recorder.Has("BM_PlayFromCursorLargest"))
        Report("play from the cursor, largest song, to the device", measured["BM_PlayFromCursorLargest"], 30, 50);
    if (recorder.Has("BM_PlayFromCursorAfterAPause"))
        Report("the same after a second without a song", measured["BM_PlayFromCursorAfterAPause"], 30, 50);
    return 0;
}
