// sound_file.cpp: sound files decoded by libsndfile through its virtual I/O over a ByteSource:
// the decoder asks for the parts it needs by position, so a file of any size is read only as
// far as the frames wanted, and no temporary file is needed.
#include "platform/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The source as the decoder's stream. Reads stop at the end; seeks outside are refused.
struct Stream {
    ByteSource& file;
    sf_count_t size;
    sf_count_t at;
};

sf_count_t Length(void* user) { return static_cast<Stream*>(user)->size; }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    Stream* f = static_cast<Stream*>(user);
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
    Stream* f = static_cast<Stream*>(user);
    if (count <= 0) return 0;
    const sf_count_t n = std::min(count, f->size - f->at);
    if (n <= 0) return 0;
    const sf_count_t got = sf_count_t(f->file.ReadAt(uint64_t(f->at), out, size_t(n)));
    f->at += got;
    return got;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }  // opened for reading only

sf_count_t Tell(void* user) { return static_cast<Stream*>(user)->at; }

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

SoundFileVerdict DecodeSoundFile(ByteSource& file, const std::function<size_t(int rate)>& framesWanted, MonoFrames& sink,
                                 SoundFileInfo* info) {
    const uint64_t size = file.Size();
    Stream stream{file, sf_count_t(size > uint64_t(INT64_MAX) ? INT64_MAX : size), 0};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO sfInfo;
    std::memset(&sfInfo, 0, sizeof sfInfo);
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &sfInfo, &stream);
    if (!sf) return VerdictOf(sf_error(nullptr));
    if (sfInfo.channels <= 0 || sfInfo.samplerate <= 0) {
        sf_close(sf);
        return SoundFileVerdict::kDamaged;
    }
    // Lossy and float files decode past full scale; clipped, not wrapped round.
    sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const size_t wanted = framesWanted(sfInfo.samplerate);
    SoundFileInfo got;
    got.channels = sfInfo.channels;
    got.rate = sfInfo.samplerate;
    // Files that do not know their length (a stream, a cut Ogg) say SF_COUNT_MAX.
    got.fileFrames = sfInfo.frames >= 0 && sfInfo.frames < SF_COUNT_MAX ? sfInfo.frames : -1;
    std::vector<int32_t> chunk(size_t(kChunkFrames) * size_t(sfInfo.channels));
    std::vector<int32_t> mono(static_cast<size_t>(kChunkFrames));
    while (got.framesRead < wanted) {
        const sf_count_t ask = sf_count_t(std::min<size_t>(size_t(kChunkFrames), wanted - got.framesRead));
        const sf_count_t n = sf_readf_int(sf, chunk.data(), ask);
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) {
            int64_t sum = 0;
            for (int c = 0; c < sfInfo.channels; ++c) sum += chunk[size_t(i) * size_t(sfInfo.channels) + size_t(c)];
            mono[size_t(i)] = int32_t(sum / sfInfo.channels);
        }
        sink.Take(mono.data(), size_t(n));
        got.framesRead += size_t(n);
    }
    // One frame more tells whether the recording went on past what was wanted.
    if (got.framesRead >= wanted) got.more = sf_readf_int(sf, chunk.data(), 1) > 0;
    // A decoder that recognised the file but stumbled in its data says so; what was read counts.
    const int error = sf_error(sf);
    sf_close(sf);
    if (error != SF_ERR_NO_ERROR && got.framesRead == 0) return SoundFileVerdict::kDamaged;
    *info = got;
    return SoundFileVerdict::kRead;
}
