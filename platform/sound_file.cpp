// sound_file.cpp: sound files decoded by libsndfile straight from memory, through its virtual
// I/O: the bytes were read once, carefully, by the caller, and no temporary file is needed.
#include "platform/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The file's bytes as the decoder's stream. Reads stop at the end; seeks outside are refused.
struct MemoryFile {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t at;
};

sf_count_t Length(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const sf_count_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->size : 0;
    // Both within range first, so the sum cannot overflow.
    if (offset < -f->size || offset > f->size) return -1;
    const sf_count_t to = base + offset;
    if (to < 0 || to > f->size) return -1;
    f->at = to;
    return to;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    if (count <= 0) return 0;
    const sf_count_t n = std::min(count, f->size - f->at);
    std::memcpy(out, f->bytes + f->at, size_t(n));
    f->at += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }  // opened for reading only

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

// The library reports an encoding it cannot decode (a compressed 8SVX, an AIFC of a foreign
// codec) under numbers of its own beyond the public few; its messages say so in words.
bool SaysUnsupported(int error) {
    std::string text = sf_error_number(error);
    for (char& c : text) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text.find("unsupported") != std::string::npos || text.find("unimplemented") != std::string::npos;
}

SoundFileVerdict VerdictOf(int error) {
    if (error == SF_ERR_UNRECOGNISED_FORMAT) return SoundFileVerdict::kUnknown;
    if (error == SF_ERR_UNSUPPORTED_ENCODING || SaysUnsupported(error)) return SoundFileVerdict::kUnsupported;
    return SoundFileVerdict::kDamaged;
}

const sf_count_t kChunkFrames = 4096;

}  // namespace

SoundFileVerdict DecodeSoundFile(const uint8_t* bytes, size_t size, const std::function<size_t(int rate)>& framesWanted,
                                 SoundFileAudio* out) {
    MemoryFile file{bytes, sf_count_t(size), 0};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) return VerdictOf(sf_error(nullptr));
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(sf);
        return SoundFileVerdict::kDamaged;
    }
    // Lossy and float files decode past full scale; clipped, not wrapped round.
    sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const size_t wanted = framesWanted(info.samplerate);
    SoundFileAudio audio;
    audio.channels = info.channels;
    audio.rate = info.samplerate;
    std::vector<int32_t> chunk(size_t(kChunkFrames) * size_t(info.channels));
    while (audio.mono.size() < wanted) {
        const sf_count_t ask = sf_count_t(std::min<size_t>(size_t(kChunkFrames), wanted - audio.mono.size()));
        const sf_count_t got = sf_readf_int(sf, chunk.data(), ask);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            int64_t sum = 0;
            for (int c = 0; c < info.channels; ++c) sum += chunk[size_t(i) * size_t(info.channels) + size_t(c)];
            audio.mono.push_back(int32_t(sum / info.channels));
        }
    }
    // A decoder that recognised the file but stumbled in its data says so; what was read counts.
    const int error = sf_error(sf);
    sf_close(sf);
    if (error != SF_ERR_NO_ERROR && audio.mono.empty()) return SoundFileVerdict::kDamaged;
    *out = std::move(audio);
    return SoundFileVerdict::kRead;
}
