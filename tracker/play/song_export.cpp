// song_export.cpp: rendering the song into a sound file through the module player's silent
// output, a small piece at a time so the end of the song is found within a few milliseconds.
// A 16-bit WAV is written by the program itself (a plain 44-byte header, as it always was);
// every other kind goes through libsndfile.
#include "tracker/play/song_export.h"

#include <cstdio>
#include <cstring>

#include "audio/mod_player.h"
#include "audio/post_mix.h"

namespace {

const int kPiece = 128;      // frames mixed between two looks at the song position
const int kHeaderBytes = 44;
const int kLoopEffect = 14;  // E: extended effects; E6x repeats rows
const int kMaxVisits = 17;   // a row played more often than any E6x loop allows: the song loops

void PutLe(unsigned char* p, unsigned v, int n) {
    for (int k = 0; k < n; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}

// Canonical PCM header for `frames` frames of 16-bit stereo.
void WavHeader(unsigned char* h, long frames) {
    const unsigned data = static_cast<unsigned>(frames * 4);
    std::memcpy(h, "RIFF", 4), PutLe(h + 4, 36 + data, 4), std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe(h + 16, 16, 4), PutLe(h + 20, 1, 2), PutLe(h + 22, 2, 2), PutLe(h + 24, SongExport::kRate, 4);
    PutLe(h + 28, SongExport::kRate * 4, 4), PutLe(h + 32, 4, 2), PutLe(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4), PutLe(h + 40, data, 4);
}

}  // namespace

SongExport::~SongExport() {
    if (!running) return;
    CloseSoundFileWriter(writer);
    AbandonReplace(&file);
}

RenderSettings SongExport::Mix(int stereoSeparation, const int muted[4], int interpolation, int filterModel) {
    RenderSettings settings;
    const int separations[3] = {0, 64, 128};
    settings.separation = separations[stereoSeparation >= 0 && stereoSeparation <= 2 ? stereoSeparation : 0];
    for (int c = 0; c < 4; ++c) settings.muted[c] = muted[c] != 0;
    settings.interpolation = interpolation == 1;
    settings.filterModel = filterModel;
    return settings;
}

RenderSettings SongExport::MixOf(const PlayState& play) {
    const int muted[4] = {play.channel[0].chanMuted, play.channel[1].chanMuted, play.channel[2].chanMuted,
                          play.channel[3].chanMuted};
    return Mix(play.stereoSeparation, muted, play.interpolation, play.filterModel);
}

std::string SongExport::TagTitle(const String& songTitle) {
    std::string title;
    for (int i = 0; i < songTitle.Length() && songTitle[i] != 0; ++i)
        title += songTitle[i] >= 32 && songTitle[i] < 127 ? char(songTitle[i]) : '?';
    while (!title.empty() && (title.back() == '_' || title.back() == ' ')) title.pop_back();
    return title;
}

bool SongExport::Begin(Song& song, const RenderSettings& mix, const String& path, std::string* error, int wantedKind,
                       int wantedBits) {
    Cancel();
    kind = wantedKind == kByEnding ? SoundFileKindOf(path.ToFileName()) : wantedKind;
    bits = wantedBits == 24 ? 24 : 16;
    if (!BeginReplace(path.ToFileName(), &file)) {
        *error = "cannot write " + path.ToFileName();
        return false;
    }
    writeFailed = false;
    writer = nullptr;
    if (kind == kSoundWav && bits == 16) {
        unsigned char header[kHeaderBytes] = {};
        writeFailed = std::fwrite(header, 1, kHeaderBytes, file.file) != kHeaderBytes;
    } else if (!(writer = OpenSoundFileWriter(file.file, kind, bits, kRate, TagTitle(song.songTitle), error))) {
        AbandonReplace(&file);
        return false;
    }

    song.BuildModule();  // in memory: an export needs no scratch folder
    if (!BeginRenderImage(song.moduleOut.ToBytes(), mix, error)) {
        CloseSoundFileWriter(writer);
        writer = nullptr;
        AbandonReplace(&file);
        return false;
    }

    songLength = song.songLength >= 1 && song.songLength <= 128 ? song.songLength : 1;
    loopsInPattern.assign(128, false);
    for (int pos = 0; pos < 128; ++pos)
        for (int r = 0; r < Song::kRows; ++r)
            for (int c = 0; c < 4; ++c) {
                Cell cell = song.GetCell(c, (song.orderList[pos] & 255) * Song::kRows + r);
                if (cell.effect == kLoopEffect && (cell.param >> 4) == 6) loopsInPattern[pos] = true;
            }
    visits.assign(256 * 64, 0);
    frames = 0;
    lastPosition = lastRow = furthest = lastTick = 0;
    jumpedBack = false;
    visits[0] = 1;
    running = true;
    return true;
}

// The render has come back to where it was: over the end of the order list, a jump
// backwards, or a row replayed more often than a row loop (E6x) can.
bool SongExport::Ended(int position, int row) {
    if (position < 0 || position > 255 || row < 0 || row > 63) return true;
    if (position == lastPosition && row == lastRow) return false;
    bool back = position < lastPosition || (position == lastPosition && row < lastRow && !loopsInPattern[position & 127]);
    lastPosition = position, lastRow = row;
    if (back) return true;
    if (position * 64 + row > furthest) furthest = position * 64 + row;
    return ++visits[position * 64 + row] > kMaxVisits;
}

// One piece into the file: 16-bit frames, or 24-bit ones when pcm24 is given.
bool SongExport::WritePiece(const short* pcm, const int32_t* pcm24, int n) {
    if (writer) return pcm24 ? WriteSoundFrames24(writer, pcm24, n) : WriteSoundFrames16(writer, pcm, n);
    unsigned char bytes[4 * kPiece];
    for (int k = 0; k < 2 * n; ++k) PutLe(bytes + 2 * k, static_cast<unsigned short>(pcm[k]), 2);
    return std::fwrite(bytes, 1, size_t(4 * n), file.file) == size_t(4 * n);
}

bool SongExport::Step(double seconds) {
    if (!running) return false;
    short buffer[2 * kPiece];
    float floats[2 * kPiece];
    int32_t buffer24[2 * kPiece];
    for (long goal = frames + static_cast<long>(seconds * kRate); frames < goal;) {
        if (frames >= kMaxFrames) return false;
        if (bits == 24) {
            RenderFloatFrames(floats, kPiece);
            PostMix24(floats, buffer24, kPiece);
        } else {
            RenderFrames(buffer, kPiece);
        }
        int position = 0, row = 0, tick = 0;
        const bool active = RenderPosition(&position, &row, &tick);
        // A jump shows in the position as soon as its row starts, but that row still plays to
        // its end: the song ends when the next row begins, and the piece that holds the
        // beginning is left out.
        if (!active || (jumpedBack && tick < lastTick)) {
            furthest = songLength * 64 - 1;  // done, wherever the song ended
            return false;
        }
        if (!jumpedBack && Ended(position, row)) jumpedBack = true;
        lastTick = tick;
        if (!WritePiece(buffer, bits == 24 ? buffer24 : nullptr, kPiece)) writeFailed = true;
        frames += kPiece;
    }
    return true;
}

int SongExport::Percent() const {
    int p = 100 * (furthest + 1) / (songLength * 64);
    return p < 0 ? 0 : p > 100 ? 100 : p;
}

bool SongExport::Finish(std::string* error) {
    if (!running) {
        *error = "no export is running";
        return false;
    }
    running = false;
    EndRender();
    const std::string what = std::string("the ") + (SoundFileEnding(kind) + 1) + " file could not be written";
    bool written = !writeFailed;
    if (writer) {
        written = CloseSoundFileWriter(writer) && written;
        writer = nullptr;
    } else {
        unsigned char header[kHeaderBytes];
        WavHeader(header, frames);
        written = written && std::fseek(file.file, 0, SEEK_SET) == 0 &&
                  std::fwrite(header, 1, kHeaderBytes, file.file) == kHeaderBytes;
    }
    if (!written) {
        AbandonReplace(&file);
        *error = what;
        return false;
    }
    if (!CommitReplace(&file)) {
        *error = what;
        return false;
    }
    return true;
}

void SongExport::Cancel() {
    if (!running) return;
    running = false;
    EndRender();
    CloseSoundFileWriter(writer);
    writer = nullptr;
    AbandonReplace(&file);
}

// >> Stems

String StemExport::StemPath(const String& path, int channel) {
    const std::string p = path.ToFileName();
    const size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    const bool ending = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string base = ending ? p.substr(0, dot) : p;
    const std::string tail = ending ? p.substr(dot) : std::string();
    return String::FromFileName(base + "-" + std::to_string(channel) + tail);
}

bool StemExport::StartChannel(std::string* error) {
    RenderSettings alone = mix;
    for (int c = 0; c < 4; ++c) alone.muted[c] = mix.muted[c] || c != channel - 1;
    // The lossless kinds keep 24 bits, so the four sum to the 16-bit mix within one of its steps.
    return part.Begin(*song, alone, StemPath(path, channel), error, kind, 24);
}

bool StemExport::Begin(Song& s, const RenderSettings& m, const String& p, std::string* error, int wantedKind) {
    Cancel();
    song = &s;
    mix = m;
    path = p;
    kind = wantedKind == SongExport::kByEnding ? SoundFileKindOf(p.ToFileName()) : wantedKind;
    channel = 1;
    failure.clear();
    if (!StartChannel(error)) return false;
    running = true;
    return true;
}

bool StemExport::Step(double seconds) {
    if (!running) return false;
    if (part.Step(seconds)) return true;
    if (!part.Finish(&failure)) return false;
    if (channel == 4) return false;
    ++channel;
    return StartChannel(&failure);
}

bool StemExport::Finish(std::string* error) {
    if (!running) {
        *error = "no export is running";
        return false;
    }
    running = false;
    if (!failure.empty()) {
        part.Cancel();
        *error = "channel " + std::to_string(channel) + ": " + failure;
        return false;
    }
    return true;
}

void StemExport::Cancel() {
    if (!running) return;
    running = false;
    part.Cancel();
}

int StemExport::Percent() const {
    const int done = (channel - 1) * 100 + (part.Running() ? part.Percent() : 100);
    return done / 4;
}
