// sound_file_writer.cpp: libsndfile writing through its virtual I/O onto a FILE, so the bytes
// go where the caller's temporary file is.
//
// The lossy kinds are handed floats: Debian 12's libsndfile 1.2.0 loses half of every MP3
// frame written from 16-bit stereo values (its copy of the caller's block counts values as
// bytes), and floats take the same way into both encoders.
#include "platform/sound_file_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <vector>

// The writer is libsndfile's virtual I/O user pointer, so every callback reaches the caller's FILE
// and the `failed` flag through it; it must outlive `sf` until sf_close.
struct SoundFileWriter {
    FILE* file = nullptr;
    SNDFILE* sf = nullptr;
    int kind = kSoundWav;
    // Set by the Write callback on any short fwrite; from then on, every write and the close
    // report false, even when libsndfile counted the frames as written.
    bool failed = false;
    std::vector<float> floats;  // a block on its way to a lossy encoder
    std::vector<int> ints;      // a block of 24-bit values, left-justified for libsndfile
};

namespace {

// Measures the file by seeking to its end, then returns to the position libsndfile was at.
sf_count_t Length(void* user) {
    FILE* f = static_cast<SoundFileWriter*>(user)->file;
    const long at = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return end;
}
// Returns the new position, or -1 when fseek fails, as libsndfile's virtual seek expects.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    FILE* f = static_cast<SoundFileWriter*>(user)->file;
    if (std::fseek(f, long(offset), whence) != 0) return -1;
    return std::ftell(f);
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    return sf_count_t(std::fread(ptr, 1, size_t(count), static_cast<SoundFileWriter*>(user)->file));
}
sf_count_t Write(const void* ptr, sf_count_t count, void* user) {
    SoundFileWriter* w = static_cast<SoundFileWriter*>(user);
    const size_t n = std::fwrite(ptr, 1, size_t(count), w->file);
    if (n != size_t(count)) w->failed = true;
    return sf_count_t(n);
}
sf_count_t Tell(void* user) { return std::ftell(static_cast<SoundFileWriter*>(user)->file); }

// Lowers only the path's characters, so `ending` must be lower case: "a.FLAC" ends with ".flac",
// but no path ends with ".FLAC".
bool EndsWith(const std::string& s, const char* ending) {
    const std::string e = ending;
    if (s.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + i])) != e[i]) return false;
    return true;
}

bool Lossy(int kind) { return kind == kSoundOgg || kind == kSoundMp3; }

// `count` frames are 2 × count floats, since every file is opened stereo.
bool WriteFloats(SoundFileWriter* w, long count) {
    return sf_writef_float(w->sf, w->floats.data(), count) == count && !w->failed;
}

}  // namespace

int SoundFileKindOf(const std::string& path) {
    if (EndsWith(path, ".flac")) return kSoundFlac;
    if (EndsWith(path, ".ogg") || EndsWith(path, ".oga")) return kSoundOgg;
    if (EndsWith(path, ".mp3")) return kSoundMp3;
    return kSoundWav;
}

const char* SoundFileEnding(int kind) {
    const char* const endings[4] = {".wav", ".flac", ".ogg", ".mp3"};
    // A kind outside 0..3 falls back to ".wav", so the result is never null.
    return kind >= 0 && kind < 4 ? endings[kind] : ".wav";
}

SoundFileWriter* OpenSoundFileWriter(FILE* file, int kind, int bits, int rate, const std::string& title,
                                     std::string* error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    // Only 24 selects 24-bit samples; any other value writes 16-bit, and the lossy kinds ignore
    // it.
    const int pcm = bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
    switch (kind) {
        case kSoundFlac: info.format = SF_FORMAT_FLAC | pcm; break;
        case kSoundOgg: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
        case kSoundMp3: info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III; break;
        default: info.format = SF_FORMAT_WAV | pcm; break;
    }
    if (!sf_format_check(&info)) {
        *error = std::string("this system's libsndfile cannot write ") + (SoundFileEnding(kind) + 1) + " files";
        return nullptr;
    }
    SoundFileWriter* w = new SoundFileWriter;
    w->file = file;
    w->kind = kind;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // When the open fails, sf_strerror(nullptr) gives that failure's reason; the FILE stays with
    // the caller either way.
    w->sf = sf_open_virtual(&io, SFM_WRITE, &info, w);
    if (!w->sf) {
        *error = std::string("libsndfile: ") + sf_strerror(nullptr);
        delete w;
        return nullptr;
    }
    if (kind == kSoundOgg) {
        double level = kOggCompressionLevel;
        sf_command(w->sf, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    } else if (kind == kSoundMp3) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        double level = 0.0;  // the highest bit rate, 320 kbit/s
        sf_command(w->sf, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        sf_command(w->sf, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    if (!title.empty()) sf_set_string(w->sf, SF_STR_TITLE, title.c_str());
    return w;
}

bool WriteSoundFrames16(SoundFileWriter* w, const int16_t* frames, long count) {
    if (!Lossy(w->kind)) return sf_writef_short(w->sf, frames, count) == count && !w->failed;
    w->floats.resize(size_t(count) * 2);
    // Scales to [-1, 1): -32768 becomes -1.0 and 32767 becomes about 0.99997.
    for (size_t i = 0; i < w->floats.size(); ++i) w->floats[i] = float(frames[i]) / 32768.0f;
    return WriteFloats(w, count);
}

bool WriteSoundFrames24(SoundFileWriter* w, const int32_t* frames, long count) {
    if (Lossy(w->kind)) {
        w->floats.resize(size_t(count) * 2);
        // 8388608 is 2^23, the 24-bit full scale, so -8388608 becomes -1.0.
        for (size_t i = 0; i < w->floats.size(); ++i) w->floats[i] = float(frames[i]) / 8388608.0f;
        return WriteFloats(w, count);
    }
    w->ints.resize(size_t(count) * 2);
    // libsndfile's int samples are at full 32-bit scale, so each value moves to the top 24 bits:
    // 0x7FFFFF becomes 0x7FFFFF00 and -1 becomes -256; the unsigned shift avoids shifting a
    // negative int.
    for (size_t i = 0; i < w->ints.size(); ++i) w->ints[i] = int(uint32_t(frames[i]) << 8);
    return sf_writef_int(w->sf, w->ints.data(), count) == count && !w->failed;
}

bool CloseSoundFileWriter(SoundFileWriter* w) {
    if (!w) return false;
    // sf_close flushes the encoder and writes the header through the callbacks, so `failed` is
    // read only afterwards, and the writer is deleted last because those callbacks still use it.
    const bool closed = sf_close(w->sf) == 0;
    const bool ok = closed && !w->failed;
    delete w;
    return ok;
}
