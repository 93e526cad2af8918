// qh_fuzz_seeds DIR: writes small valid inputs for the fuzz targets into DIR/<target>/, so each
// run starts from files the program really reads: a module with notes, effects and a sample (in
// both layouts), WAV
// files in the shapes users import, an 8SVX file, configuration texts in one and in several lines, the user's
// settings file.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "runtime/error.h"
#include "tracker/app/my_app.h"
#include "tracker/song/sample_files.h"

namespace {

std::string dir;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    mkdir((dir + "/" + target).c_str(), 0755);
    if (FILE* f = std::fopen((dir + "/" + target + "/seed-" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

std::string Le(unsigned v, int bytes) {
    std::string s;
    for (int k = 0; k < bytes; ++k) s += char(v >> (8 * k) & 0xFF);
    return s;
}
std::string Chunk(const std::string& id, const std::string& body) { return id + Le(unsigned(body.size()), 4) + body; }
std::string Riff(const std::string& chunks) { return "RIFF" + Le(unsigned(4 + chunks.size()), 4) + "WAVE" + chunks; }
std::string FmtBody(int channels, int bits, int tag) {
    const unsigned block = unsigned(channels * bits / 8);
    return Le(unsigned(tag), 2) + Le(unsigned(channels), 2) + Le(8363, 4) + Le(8363 * block, 4) + Le(block, 2) +
           Le(unsigned(bits), 2);
}
std::string Frames(int channels, int bits, int frames) {
    std::string d;
    for (unsigned i = 0; i < unsigned(channels * bits / 8 * frames); ++i) d += char((i * 37) & 0xFF);
    return d;
}
std::string Wav(int channels, int bits, int frames, int tag = 1) {
    return Riff(Chunk("fmt ", FmtBody(channels, bits, tag)) + Chunk("data", Frames(channels, bits, frames)));
}

// The shapes ordinary files have: chunks before the format, odd chunks with their pad byte,
// the extensible format, a data chunk cut short, wide integers and floats.
std::vector<std::pair<const char*, std::string>> WavSeeds() {
    const std::string pcmGuid("\x01\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16);
    std::string cut = Wav(1, 16, 16);
    cut.resize(cut.size() - 7);
    return {
        {"mono8", Wav(1, 8, 32)},
        {"stereo16", Wav(2, 16, 16)},
        {"mono16", Wav(1, 16, 8)},
        {"empty", Wav(1, 8, 0)},
        {"mono24", Wav(1, 24, 8)},
        {"stereo32", Wav(2, 32, 8)},
        {"float32", Wav(1, 32, 8, 3)},
        {"float64", Wav(2, 64, 4, 3)},
        {"list-before-format", Riff(Chunk("LIST", "INFOISFT") + Chunk("fmt ", FmtBody(1, 8, 1)) + Chunk("data", Frames(1, 8, 9)))},
        {"odd-junk-and-pad", Riff(Chunk("JUNK", "abc") + std::string(1, '\0') + Chunk("fmt ", FmtBody(2, 16, 1)) +
                                  Chunk("bext", std::string(16, '\0')) + Chunk("data", Frames(2, 16, 5)))},
        {"extensible-pcm", Riff(Chunk("fmt ", FmtBody(2, 16, 0xFFFE) + Le(22, 2) + Le(16, 2) + Le(3, 4) + pcmGuid) +
                                Chunk("data", Frames(2, 16, 6)))},
        {"data-cut-short", cut},
    };
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qh_fuzz_seeds DIR\n");
        return 2;
    }
    dir = argv[1];
    mkdir(dir.c_str(), 0755);
    SetConsoleSink([](const char*) {});

    c_MyApp* app = new c_MyApp();
    app->ClearSamples();
    app->ClearPatterns();
    app->songTitle = "seed song___________";
    app->songLength = 2;
    app->orderList[1] = 1;
    StringBuilder pcm(64);
    for (int i = 0; i < 64; ++i) pcm.Append((i * 8) & 255);
    app->sampleData[1] = pcm.ToString();
    app->sampleLength[1] = 64;
    app->sampleRepeatStart[1] = 16;
    app->sampleRepeatLength[1] = 32;
    app->chan1Note[0] = 25; app->chan1Sample[0] = 1;
    app->chan2Note[64 + 3] = 48; app->chan2Sample[64 + 3] = 1; app->chan2Effect[64 + 3] = 12; app->chan2Param[64 + 3] = 32;
    app->chan4Effect[5] = 15; app->chan4Param[5] = 3;
    app->BuildModule(String(), 0);
    std::string module = app->moduleOut.ToBytes();
    Put("mod_reader_fuzz", "module", module);
    // The same song in the old 15-sample layout: 15 headers, song length, tempo byte, order
    // table, no signature. Its title starts with "c" (99 % 5 == 4), which the target reads
    // as "keep the input's own bytes at the signature offset".
    std::string old = "cold seed song______" + module.substr(20, 15 * 30) + module.substr(950, 1) + "\x78" +
                      module.substr(952, 128) + module.substr(1084);
    Put("mod_reader_fuzz", "old-module", old);

    for (const auto& [name, wav] : WavSeeds()) {
        Put("wav_reader_fuzz", name, wav);
        Put("wav_import_fuzz", name, wav);
        Put("sample_file_fuzz", name, wav);
    }
    Put("sample_file_fuzz", "8svx", sample_files::EightSvxBytes(*app, 1).ToBytes());
    Put("config_fuzz", "one-line", "2;176,208,240;60,78,104;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;255,170,70");
    Put("config_fuzz", "lines", "3 ;\r\n 255, 0, 16;\n1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21\n");
    Put("config_fuzz", "short", "2;1,2,3");
    // The user's file as the program writes it, one the user wrote with tabs, and one with only a scale.
    Put("user_settings_fuzz", "saved",
        "3;\n1,2,3;\n;\n;\n;\n;\n;\n;\n;\n2;\n/home/u/My%20Songs;\n/home/u/caf%C3%A9%3Bsamples\n");
    Put("user_settings_fuzz", "tabs", "\t4\t;\t255,\t0,\t16\t;;;;;;;;1");
    Put("user_settings_fuzz", "scale", "3");
    return 0;
}
