// bounce.cpp: the rows rendered through the export's player, mixed to mono, converted to the
// slot's rate and rounded to 8 bits; then put into the slot as one undo step.
#include "tracker/play/bounce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/mod_player.h"
#include "platform/dialogs.h"
#include "platform/resampler.h"
#include "runtime/error.h"
#include "tracker/song/messages.h"
#include "tracker/song/sample_files.h"

namespace {

const int kRenderRate = 44100;  // the export's, so a bounce and an export of the rows are alike
const int kPiece = 128;         // frames between two looks at the row being rendered
// Frames at the render's rate that fill the longest slot, and a piece more for the converter.
const long kMostFrames =
    long(double(Song::kMaxSampleBytes) * kRenderRate / Song::kC2Rate) + 2 * kPiece;

bool Inside(const BounceArea& a, int position, int row) {
    return position == a.position && row >= a.firstRow && row <= a.lastRow;
}

}  // namespace

bool RenderBounce(Song& song, const PlayState& play, const BounceArea& area, BounceSound* out, std::string* error) {
    *out = BounceSound{};
    RenderSettings mix;
    mix.separation = 0;  // one channel: the mixer's mono
    mix.interpolation = play.interpolation == 1;
    mix.filterModel = play.filterModel;
    for (int c = 0; c < 4; ++c)
        mix.muted[c] = play.channel[c].chanMuted == 1 || c < area.firstChannel || c > area.lastChannel;
    mix.fromPosition = area.position;
    mix.fromRow = area.firstRow;
    song.BuildModule();
    if (!BeginRenderImage(song.moduleOut.ToBytes(), mix, error)) return false;

    // Rendered until the song leaves the rows: the frame where the first row outside them
    // begins, or where the song ends.
    std::vector<float> stereo(size_t(kPiece) * 2);
    std::vector<float> mono;
    mono.reserve(size_t(kRenderRate) * 8);
    long end = -1;
    while (end < 0 && long(mono.size()) < kMostFrames) {
        RenderFloatFrames(stereo.data(), kPiece);
        for (int f = 0; f < kPiece; ++f) mono.push_back(0.5f * (stereo[size_t(f) * 2] + stereo[size_t(f) * 2 + 1]));
        int position = 0, row = 0, tick = 0;
        int64_t rowFrame = 0;
        if (RenderRowStart(&position, &row, &rowFrame) && !Inside(area, position, row)) end = long(rowFrame);
        else if (!RenderPosition(&position, &row, &tick)) end = long(mono.size());
    }
    EndRender();
    out->cut = end < 0;
    if (end >= 0) mono.resize(size_t(std::min<long>(end, long(mono.size()))));

    // The slot's rate, to an even count of bytes.
    const double ratio = double(Song::kC2Rate) / kRenderRate;
    long bytes = 2 * std::lround(double(mono.size()) * ratio / 2);
    if (bytes > Song::kMaxSampleBytes) {
        bytes = Song::kMaxSampleBytes;
        out->cut = true;
    }
    std::vector<float> slot;
    if (!mono.empty() && !ResampleFast(mono, ratio, size_t(bytes), &slot)) {
        *error = "the rows could not be converted to the slot's rate";
        return false;
    }
    // As loud as the rows when that fits 8 bits; else turned down until the loudest point does.
    double gain = 128.0 / kChannelFullScale;
    float peak = 0;
    for (float v : slot) peak = std::max(peak, std::fabs(v));
    if (peak * gain > 127.0) {
        const double fit = 127.0 / peak;
        out->quieterDb = int(std::lround(20.0 * std::log10(gain / fit)));
        gain = fit;
    }
    out->bytes.resize(slot.size());
    for (size_t i = 0; i < slot.size(); ++i) {
        const long v = std::lround(slot[i] * gain);
        out->bytes[i] = char(std::max(-128L, std::min(127L, v)));
    }
    return true;
}

String BounceName(int pattern, const BounceArea& area) {
    char name[32];
    std::snprintf(name, sizeof name, "BOUNCE P%02d R%02X-%02X C%d", pattern % 100, area.firstRow & 0x3F,
                  area.lastRow & 0x3F, area.firstChannel + 1);
    std::string s = name;
    if (area.lastChannel != area.firstChannel) s += "-" + std::to_string(area.lastChannel + 1);
    s.resize(22, '_');
    return String(s.c_str());
}

int BounceControl::Bounce(const BounceArea& area, int slot) {
    Song& song = control.song;
    if (slot < 1 || slot > 31) return 0;
    control.StopAll();  // the render takes the player, as an export does
    if (song.sampleLength[slot] > 0 &&
        !Confirm("Bounce into Sample!", "The sample holds data. Replace it with the bounce?", true))
        return 0;
    BounceSound sound;
    std::string error;
    if (!RenderBounce(song, control.play, area, &sound, &error)) {
        Print(String("Bounce failed: ") + String(error.c_str()));
        control.status.statusText = msg::kBounceFailed;
        return 0;
    }
    control.history.Slot(song, msg::kStepBounce, slot, true);
    song.sampleData[slot] = String::FromBytes(sound.bytes.data(), sound.bytes.size());
    song.sampleLength[slot] = int(sound.bytes.size());
    song.sampleRepeatStart[slot] = 0;
    song.sampleRepeatLength[slot] = 2;  // no loop
    song.sampleFinetune[slot] = 0;
    song.sampleVolume[slot] = 64;
    song.sampleNames[slot] = BounceName(song.orderList[area.position], area);
    control.history.Seal();
    sounds.MakeSampleSounds(slot);
    song.BuildModule();
    control.status.statusText = sound.cut ? String(msg::kTooLongCut) : msg::Bounced(sound.quieterDb);
    return 1;
}
