// wav_export.cpp: rendering the song into a WAV file through the module player's silent
// output, a small piece at a time so the end of the song is found within a few milliseconds.
#include "tracker/play/wav_export.h"

#include <cstdio>
#include <cstring>

#include "audio/mod_player.h"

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

bool SongExport::Begin(Song& song, const RenderSettings& mix, const String& wavPath, std::string* error) {
    Cancel();
    if (!BeginReplace(wavPath.ToFileName(), &file)) {
        *error = "cannot write " + wavPath.ToFileName();
        return false;
    }
    unsigned char header[kHeaderBytes] = {};
    writeFailed = std::fwrite(header, 1, kHeaderBytes, file.file) != kHeaderBytes;

    song.BuildModule();  // in memory: an export needs no scratch folder
    if (!BeginRenderImage(song.moduleOut.ToBytes(), mix, error)) {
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

bool SongExport::Step(double seconds) {
    if (!running) return false;
    short buffer[2 * kPiece];
    unsigned char bytes[4 * kPiece];
    for (long goal = frames + static_cast<long>(seconds * kRate); frames < goal;) {
        if (frames >= kMaxFrames) return false;
        RenderFrames(buffer, kPiece);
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
        for (int k = 0; k < 2 * kPiece; ++k) PutLe(bytes + 2 * k, static_cast<unsigned short>(buffer[k]), 2);
        if (std::fwrite(bytes, 1, sizeof bytes, file.file) != sizeof bytes) writeFailed = true;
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
    unsigned char header[kHeaderBytes];
    WavHeader(header, frames);
    if (writeFailed || std::fseek(file.file, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, kHeaderBytes, file.file) != kHeaderBytes) {
        AbandonReplace(&file);
        *error = "the WAV file could not be written";
        return false;
    }
    if (!CommitReplace(&file)) {
        *error = "the WAV file could not be written";
        return false;
    }
    return true;
}

void SongExport::Cancel() {
    if (!running) return;
    running = false;
    EndRender();
    AbandonReplace(&file);
}
