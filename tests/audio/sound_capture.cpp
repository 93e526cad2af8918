// sound_capture.cpp: fixture bytes and captured-sound analysis for the audio tests.
#include "tests/audio/sound_capture.h"

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// Low byte first, then the next eight bits: 428 gives 0xAC then 0x01, and a negative value such as
// -1 gives two 0xFF bytes.
std::string Le16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }

std::string Le32(uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string Chunk(const std::string& id, const std::string& payload) {
    return id + Le32(uint32_t(payload.size())) + payload;
}

// align is bytes per frame and the fourth field is bytes per second, so mono 16-bit at 22050 gives
// align 2 and 44100; the six fields make the 16-byte body that Capture::Read parses.
std::string FmtBody(int channels, int bits, int rate, int tag) {
    const int align = channels * bits / 8;
    return Le16(tag) + Le16(channels) + Le32(uint32_t(rate)) + Le32(uint32_t(rate * align)) + Le16(align) +
           Le16(bits);
}

std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// The count truncates rate * seconds, so 22050 Hz for 0.3 s gives 6615 values; each is 16384 times
// the sine, which stays inside the 16-bit range.
std::string Sine16(int rate, double seconds, double hz) {
    std::string out;
    const int n = int(rate * seconds);
    for (int i = 0; i < n; ++i) out += Le16(int(16384 * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// mkdtemp rewrites the trailing XXXXXX in place, so the pattern is copied into a writable buffer
// ending in NUL; an empty string means no directory was made.
std::string MakeTempDir() {
    const char* base = std::getenv("QH_TEST_TMP");
    std::string pattern = std::string(base ? base : "/tmp") + "/qh-audio-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// Each byte is cast to uint8_t before shifting so that values of 0x80 and up do not sign-extend;
// the caller keeps at + 3 inside b.
static uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
static int U16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }

bool Capture::Read(const std::string& path, long fromFrame) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The RIFF size at bytes 4..7 is never read, so a file whose writer has not filled it in yet
    // still parses.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    size_t at = 12;
    int tag = 0, bits = 0;
    samples.clear();
    // Walks the chunks from byte 12, each behind an 8-byte header; fmt must come before data,
    // because a data chunk met while bits is still 0 gives frameBytes 0 and fails.
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        at += 8;
        if (id == "fmt ") {
            tag = U16(b, at);
            channels = U16(b, at + 2);
            rate = int(U32(b, at + 4));
            bits = U16(b, at + 14);
            if (tag == 0xFFFE) tag = U16(b, at + 24);  // extensible: the sub-format's first two bytes
        } else if (id == "data") {
            // A size that claims more bytes than the file holds is also cut to the file's end.
            size_t end = (size == 0 || size == 0xFFFFFFFFu || at + size > b.size()) ? b.size() : at + size;
            const size_t frameBytes = size_t(channels * bits / 8);
            if (frameBytes == 0) return false;
            // For stereo 16-bit, frameBytes is 4: 103 bytes after the header lose 3 and leave 25
            // whole frames.
            end -= (end - at) % frameBytes;  // a writer may be mid-frame
            // Starts fromFrame whole frames in and steps one sample at a time, which keeps the
            // channels interleaved; a fromFrame at or past the end reads nothing and still returns
            // true.
            for (size_t p = at + size_t(fromFrame) * frameBytes; p < end; p += bits / 8) {
                if (tag == 1 && bits == 16) {
                    samples.push_back(float(int16_t(U16(b, p))) / 32768.0f);
                } else if (tag == 3 && bits == 32) {
                    float f;
                    std::memcpy(&f, b.data() + p, 4);
                    samples.push_back(f);
                } else {
                    return false;
                }
            }
            return true;
        }
        at += size;
    }
    return false;
}

// to is cut to the frames held and an empty range gives 0; frames [10, 20) of a stereo capture sum
// samples 20..39 and divide by 20.
double Capture::Rms(long from, long to) const {
    if (to > Frames()) to = Frames();
    if (from >= to) return 0.0;
    double sum = 0;
    for (long i = from * channels; i < to * channels; ++i) sum += double(samples[size_t(i)]) * samples[size_t(i)];
    return std::sqrt(sum / double((to - from) * channels));
}

// A sample index becomes its frame by dividing by channels: in stereo, sample 7 is frame 3.
long Capture::FirstLoud(float threshold) const {
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold) return long(i) / channels;
    return -1;
}

long Capture::LastLoud(float threshold) const {
    for (size_t i = samples.size(); i-- > 0;)
        if (std::fabs(samples[i]) > threshold) return long(i) / channels;
    return -1;
}

static std::string Be16(int v) { return std::string{char((v >> 8) & 0xFF), char(v & 0xFF)}; }

// The bytes follow the four-channel module layout: a 20-byte title, 31 sample headers of 30 bytes,
// song length at 950, restart at 951, 128 orders from 952, the tag at 1080, the pattern from 1084,
// then sample data.
std::string TinyMod(const std::vector<int>& soundingChannels) {
    const int sampleWords = 512;  // 1024 bytes
    std::string m = std::string("tiny").append(16, '\0');               // title, 20 bytes
    for (int s = 1; s <= 31; ++s) {
        m += std::string(22, '\0');                                     // sample name
        const bool used = s == 1;
        m += Be16(used ? sampleWords : 0);                              // length in words
        m += char(0);                                                   // finetune
        m += char(used ? 64 : 0);                                       // volume
        m += Be16(0);                                                   // loop start, words
        // Slot 1 loops over its whole length so the note sounds until stopped; empty slots still
        // store a loop length of 1 word.
        m += Be16(used ? sampleWords : 1);                              // loop length, words
    }
    m += char(2);                                                       // song length
    m += char(127);                                                     // restart byte
    m += std::string(128, '\0');                                        // orders: pattern 0 twice
    m += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    const int period = 428;                                             // C-2
    for (int c : soundingChannels) {
        char* cell = &pattern[size_t(c) * 4];                           // row 0
        // Period 428 is 0x1AC, so byte 0 gets 0x01 and byte 1 gets 0xAC.
        cell[0] = char(period >> 8);                                    // sample high nibble 0
        cell[1] = char(period & 0xFF);
        cell[2] = char(1 << 4);                                         // sample 1, no effect
    }
    m += pattern;
    // The sign flips every 32 bytes, so the 1024 bytes hold 16 cycles of a square wave at plus and
    // minus 100.
    for (int i = 0; i < sampleWords * 2; ++i) m += char((i / 32) % 2 ? -100 : 100);
    return m;
}

int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

std::string BuildMod(const std::vector<ModSample>& samples, const std::vector<int>& orders,
                     const std::vector<ModCell>& cells) {
    std::string m = std::string("built").append(15, '\0');             // title, 20 bytes
    for (int s = 0; s < 31; ++s) {
        const ModSample* x = s < int(samples.size()) ? &samples[size_t(s)] : nullptr;
        m += std::string(22, '\0');                                     // sample name
        m += Be16(x ? int(x->data.size() / 2) : 0);                     // length in words
        m += char(0);                                                   // finetune
        m += char(x ? x->volume : 0);                                   // volume
        m += Be16(x ? x->loopStart / 2 : 0);                            // loop start, words
        // A loop of 2 bytes or less is stored as 1 word, the same as no loop.
        m += Be16(x && x->loopLength > 2 ? x->loopLength / 2 : 1);      // loop length, words
    }
    m += char(orders.size());                                           // song length
    m += char(127);                                                     // restart byte
    int patterns = 1;
    std::string orderList(128, '\0');
    for (size_t i = 0; i < orders.size() && i < 128; ++i) {
        orderList[i] = char(orders[i]);
        // The stored patterns run from 0 to the highest order: orders {0, 2} store three patterns,
        // with pattern 1 all zeros.
        if (orders[i] + 1 > patterns) patterns = orders[i] + 1;
    }
    m += orderList + "M.K.";
    std::string pattern(size_t(patterns) * 64 * 16, '\0');
    for (const ModCell& c : cells) {
        char* cell = &pattern[size_t(c.pattern * 1024 + c.row * 16 + c.channel * 4)];
        // Sample 17 (0x11) with period 428 puts 0x11 in byte 0 and 0x10 plus the effect in byte 2.
        cell[0] = char((c.sample & 0x10) | (c.period >> 8));
        cell[1] = char(c.period & 0xFF);
        cell[2] = char(((c.sample & 0x0F) << 4) | c.effect);
        cell[3] = char(c.parameter);
    }
    m += pattern;
    for (const ModSample& x : samples) m += x.data;
    return m;
}
