// LOAD SMP of big and long sample files, the way the panel loads them (the chooser answered):
// WAVs of hundreds of megabytes to gigabytes at the rates recordings are made at (sparse files:
// the sound the load reads is written, the rest is on the disk's books only), and long FLAC,
// Ogg Vorbis and MP3 recordings. Each load reads only what a slot can hold and brings it to C-2's
// rate; the limit is one second of clock time for any file (a 635 MB WAV once took 3.8 s and
// 2.4 GB of memory, a 2.2 GB one killed the program). Prints, for each, the clock and CPU time and
// how far the process's peak memory rose, then the verdicts.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "platform/dialogs.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"

namespace {

const double kPi = 3.14159265358979323846;
std::string folder;
std::string answer;

std::string Le16(int v) { return {char(v & 255), char(v >> 8 & 255)}; }
std::string Le32(uint32_t v) { return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16)); }

double Tone(double t) { return 0.5 * std::sin(2 * kPi * 440 * t) + 0.2 * std::sin(2 * kPi * 1320 * t); }

struct BigFile {
    const char* name;     // also the benchmark's
    const char* what;
    uint64_t bytes;       // on the disk's books (WAVs); 0 for the encoded files
    int channels, bits, rate;
    int format;           // libsndfile's, for the encoded files; 0 for a WAV written here
    double seconds;       // of the encoded files
};

const BigFile kFiles[] = {
    {"BM_Wav635MB_44k", "635 MB WAV, 16-bit stereo, 44.1 kHz", 635000000, 2, 16, 44100, 0, 0},
    {"BM_Wav1100MB_48k", "1.1 GB WAV, 16-bit stereo, 48 kHz", 1100000000, 2, 16, 48000, 0, 0},
    {"BM_Wav2200MB_44k", "2.2 GB WAV, 16-bit stereo, 44.1 kHz", 2200000000, 2, 16, 44100, 0, 0},
    {"BM_Wav1100MB_8363", "1.1 GB WAV, 8-bit mono, 8363 Hz (frame for frame)", 1100000000, 1, 8, 8363, 0, 0},
    {"BM_Wav1000MB_96k", "1 GB WAV, 24-bit stereo, 96 kHz", 1000000000, 2, 24, 96000, 0, 0},
    {"BM_Wav2000MB_192k", "2 GB WAV, 24-bit stereo, 192 kHz", 2000000000, 2, 24, 192000, 0, 0},
    {"BM_Wav4000MB_768k", "4 GB WAV, 16-bit stereo, 768 kHz", 4000000000u, 2, 16, 768000, 0, 0},
    {"BM_Flac60s_48k", "FLAC, 16-bit stereo, 48 kHz, 60 s", 0, 2, 16, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 60},
    {"BM_Ogg60s_44k", "Ogg Vorbis stereo, 44.1 kHz, 60 s", 0, 2, 16, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 60},
    {"BM_Mp360s_44k", "MP3 stereo, 44.1 kHz, 60 s", 0, 2, 16, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 60},
};

// A WAV of `bytes` on the books: its header and the sound a load reads (what a slot takes at
// C-2's rate and a margin), the rest a hole.
bool WriteSparseWav(const std::string& path, const BigFile& f) {
    const int block = f.channels * f.bits / 8;
    const uint32_t data = uint32_t(f.bytes - 44 < 0xFFFFFFFEu ? f.bytes - 44 : 0xFFFFFFFEu);
    std::string head = "RIFF" + Le32(data + 36) + "WAVE" + "fmt " + Le32(16) + Le16(1) + Le16(f.channels) + Le32(uint32_t(f.rate)) +
                       Le32(uint32_t(f.rate * block)) + Le16(block) + Le16(f.bits) + "data" + Le32(data);
    const double read = (131070.0 + 4096) * (f.rate > 16726 ? f.rate / 8363.0 : 1.0) * 1.1;
    std::ofstream out(path, std::ios::binary);
    out << head;
    std::vector<char> frame(static_cast<size_t>(block));
    for (long i = 0; i < long(read); ++i) {
        const long v = std::lround(Tone(double(i) / f.rate) * ((1L << (f.bits - 1)) - 1));
        for (int c = 0; c < f.channels; ++c)
            for (int b = 0; b < block / f.channels; ++b)
                frame[size_t(c * (block / f.channels) + b)] = f.bits == 8 ? char(v + 128) : char(v >> (8 * b) & 255);
        out.write(frame.data(), block);
    }
    out.close();
    return out && truncate(path.c_str(), off_t(f.bytes)) == 0;
}

bool WriteEncoded(const std::string& path, const BigFile& f) {
    SF_INFO info{};
    info.samplerate = f.rate;
    info.channels = f.channels;
    info.format = f.format;
    SNDFILE* s = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!s) return false;
    const int piece = 4096;
    std::vector<float> frames(size_t(piece) * size_t(f.channels));
    const long total = long(f.seconds * f.rate);
    for (long at = 0; at < total; at += piece) {
        for (int i = 0; i < piece; ++i)
            for (int c = 0; c < f.channels; ++c) frames[size_t(i * f.channels + c)] = float(Tone(double(at + i) / f.rate));
        sf_writef_float(s, frames.data(), piece);
    }
    sf_close(s);
    return true;
}

long StatusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.compare(0, std::strlen(field), field) == 0 && line[std::strlen(field)] == ':')
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

void ResetPeakMemory() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

std::map<std::string, double> cpuMs, peakMb;
std::map<std::string, std::string> outcome;

void BM_LoadSample(benchmark::State& state, const BigFile* f) {
    const std::string path = folder + "/" + f->name + (f->format == 0 ? ".wav" : f->format & SF_FORMAT_FLAC ? ".flac"
                                                                         : f->format & SF_FORMAT_OGG  ? ".ogg"
                                                                                                      : ".mp3");
    answer = path;
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        c_MyApp* app = new c_MyApp();
        app->ClearSamples();
        app->ClearPatterns();
        app->currentSample = 1;
        const long before = StatusKb("VmRSS");
        ResetPeakMemory();
        const std::clock_t c0 = std::clock();
        app->LoadSample();
        cpu = 1000.0 * double(std::clock() - c0) / CLOCKS_PER_SEC;
        peak = (StatusKb("VmHWM") - before) / 1024.0;
        outcome[f->name] = app->statusText.EncodeUtf8() + ", " + std::to_string(app->sampleLength[1]) + " bytes";
    }
    cpuMs[f->name] = cpu;
    peakMb[f->name] = peak;
}

}  // namespace

int main(int argc, char** argv) {
    SetConsoleSink([](const char*) {});
    char pattern[] = "/tmp/qh_sample_load_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    folder = pattern;
    static const DialogBackend backend{[](const FileRequest&) { return answer; },
                                       [](const std::string&, const std::string&, int) { return 0; }};
    SetDialogBackend(&backend);
    std::printf("writing the files into %s ...\n", folder.c_str());
    for (const BigFile& f : kFiles) {
        const std::string path = folder + "/" + f.name + (f.format == 0 ? ".wav" : f.format & SF_FORMAT_FLAC ? ".flac"
                                                                           : f.format & SF_FORMAT_OGG  ? ".ogg"
                                                                                                       : ".mp3");
        if (!(f.format == 0 ? WriteSparseWav(path, f) : WriteEncoded(path, f))) std::printf("cannot write %s\n", path.c_str());
        benchmark::RegisterBenchmark(f.name, BM_LoadSample, &f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly();
    }
    benchmark::Initialize(&argc, argv);
    FigureRecorder medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    bool all = true;
    for (const BigFile& f : kFiles) {
        if (!medians.Has(f.name)) continue;
        const double ms = medians.ms[f.name];
        all = all && ms < 1000;
        std::printf("%-50s %7.1f ms (CPU %6.1f ms), peak memory +%5.1f MB, %s (limit 1000 ms): %s\n", f.what, ms,
                    cpuMs[f.name], peakMb[f.name], outcome[f.name].c_str(), ms < 1000 ? "ok" : "TOO SLOW");
    }
    double load[3];
    if (getloadavg(load, 3) > 0) std::printf("load average %.2f on %ld cores\n", load[0], sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("every load within a second: %s\n", all ? "ok" : "NO");
    std::string remove = "rm -rf '" + folder + "'";
    if (system(remove.c_str()) != 0) std::printf("could not remove %s\n", folder.c_str());
    return 0;
}
