// compat_check.cpp: the rules, one pass over a pattern's cells, one over the slots.
//
// Slides are followed in song order from a note to where they leave the three octaves, at the
// speed the song has reached when the pattern first plays. Where the players themselves would
// not agree on the period (a zero parameter, a tone portamento, a speed read two ways, a row
// repeated by a loop or a delay) the period counts as unknown until the next note, so a slide
// finding is only made where every player sees the same slide.
#include "tracker/song/compat_check.h"

#include <algorithm>
#include <iterator>

#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"

static_assert(std::size(msg::kFindingCodes) == kRuleCount, "a status code for every rule");

namespace {

const int kOldestSpeed = 6;  // every player starts a song at speed 6

// The periods any finetune row of the table holds: a stored period outside them is no note of
// the three octaves on any player.
const int kTableLowest = 108, kTableHighest = 907;

// The four tracks of a channel read straight from their arrays.
struct Track {
    const int* note;
    const int* sample;
    const int* effect;
    const int* param;
    const int* kept;
};

Track TrackOf(const Song& song, int channel) {
    return {song.Track(channel, Song::kNoteTrack).begin(), song.Track(channel, Song::kSampleTrack).begin(),
            song.Track(channel, Song::kEffectTrack).begin(), song.Track(channel, Song::kParamTrack).begin(),
            song.keptPeriods.begin() + channel * Song::kTrackCells};
}

// The rule a zero parameter of each effect breaks; -1 none.
const int8_t kZeroRules[16] = {-1, kRuleZeroSlide, kRuleZeroSlide, -1, -1, kRuleZeroVolumeSlide, kRuleZeroVolumeSlide,
                               -1, -1, -1, kRuleZeroSlide, -1, -1, -1, -1, -1};
// Looked at one by one.
const unsigned kRareEffects = 1u << kEffectPanning | 1u << kEffectExtended | 1u << kEffectSetSpeed;

// Words, as a file stores them.
int LengthWords(int bytes) { return bytes <= 0 ? 0 : bytes / 2 + (bytes & 1); }

}  // namespace

CompatCheck::CompatCheck() : patterns(kPatterns) {
    for (int n = 0; n < 256; ++n) emptyNumber[n] = n > 31;  // numbers past the slots; 1..31 by their slots
}

void CompatCheck::Run(const Song& song) {
    for (PatternFindings& p : patterns) p.dirty = true;
    LookAtSlots(song);
    Relink(song);
    ran = true;
}

void CompatCheck::Refresh(const Song& song, int low, int high) {
    if (!ran) return Run(song);
    if (low > high && OrderAsSeen(song) && SlotsAsSeen(song)) return;  // most updates change nothing
    if (low <= high) {
        const int first = std::max(low / Song::kRows, 0), last = std::min(high / Song::kRows, kPatterns - 1);
        for (int p = first; p <= last; ++p) patterns[p].dirty = true;
    }
    if (!SlotsAsSeen(song)) {
        const uint32_t wasEmpty = emptySlots;
        LookAtSlots(song);
        if (emptySlots != wasEmpty)
            for (PatternFindings& p : patterns) p.dirty = true;
    }
    Relink(song);
}

bool CompatCheck::OrderAsSeen(const Song& song) const {
    const int positions = static_cast<int>(orderSeen.size()) - 1;
    if (positions < 0 || orderSeen[0] != song.songLength) return false;
    for (int k = 0; k < positions; ++k)
        if (orderSeen[k + 1] != song.orderList[k]) return false;
    return true;
}

bool CompatCheck::SlotsAsSeen(const Song& song) const {
    for (int i = 1; i <= 31; ++i) {
        const int* seen = &slotsSeen[4 * i];
        if (seen[0] != song.sampleLength[i] || seen[1] != song.sampleRepeatStart[i] ||
            seen[2] != song.sampleRepeatLength[i] || seen[3] != song.sampleVolume[i])
            return false;
    }
    return true;
}

void CompatCheck::LookAtSlots(const Song& song) {
    slotFindings.clear();
    slotsSeen.assign(4 * 32, 0);
    emptySlots = 1;  // slot 0: no sample
    for (int i = 1; i <= 31; ++i) {
        const int length = song.sampleLength[i], start = song.sampleRepeatStart[i];
        const int loop = song.sampleRepeatLength[i], volume = song.sampleVolume[i];
        int* seen = &slotsSeen[4 * i];
        seen[0] = length, seen[1] = start, seen[2] = loop, seen[3] = volume;
        if (length <= 0) emptySlots |= uint32_t(1) << i;
        emptyNumber[i] = length <= 0;
        auto add = [&](int rule) {
            CompatFinding f;
            f.rule = rule;
            f.slot = i;
            slotFindings.push_back(f);
        };
        if (length > kLongestSample) add(kRuleLongSample);
        // As the file holds them: a loop of one word at the start is the mark of no loop.
        const int startWords = start / 2, loopWords = loop / 2;
        if (loopWords == 0 || (loopWords == 1 && startWords > 0)) add(kRuleShortLoop);
        else if (loopWords > 1 && startWords + loopWords > LengthWords(length)) add(kRuleLoopPastEnd);
        if (volume > 64) add(kRuleLoudSample);
    }
}

// Everything in a pattern that does not depend on the speed it starts at: the cells' and rows'
// findings, and the slides as events for FollowSlides.
void CompatCheck::LookAtCells(const Song& song, int pattern) {
    PatternFindings& result = patterns[pattern];
    result.local.clear();
    result.events.clear();
    result.dirty = false;
    result.speedOut = -1;
    result.speedMatters = false;

    Track tracks[4];
    for (int c = 0; c < 4; ++c) tracks[c] = TrackOf(song, c);
    // Where the next slide of each channel starts: a period, 0 unknown, -1 where the last ended.
    int nextStart[4] = {0, 0, 0, 0};
    bool playing = true;  // rows after a break or jump are not played
    const int base = pattern * Song::kRows;
    int periodOfNote[64] = {};  // 0 for a number that is no note
    for (int n = 13; n <= 48; ++n) periodOfNote[n] = song.periodTable[48 - n];

    auto add = [&](int rule, int row, int channel, int effect, int param) {
        CompatFinding f;
        f.rule = rule;
        f.row = row;
        f.channel = channel;
        f.effect = effect;
        f.param = param;
        result.local.push_back(f);
    };
    auto event = [&](int kind, int row, int channel, int amount, int effect, int param) {
        result.events.push_back({static_cast<int16_t>(row), static_cast<int8_t>(channel), static_cast<int8_t>(kind),
                                 channel >= 0 ? nextStart[channel] : -1, amount, effect, param});
        if (channel >= 0) nextStart[channel] = -1;
    };

    for (int row = 0; row < Song::kRows; ++row) {
        const int k = base + row;
        int speedChannel = -1, tempoChannel = -1, breakChannel = -1, jumpChannel = -1, loopChannel = -1;
        bool repeated = false;  // the row plays more than once: a loop or a delay
        const size_t rowStart = result.local.size();

        // A speed holds from its row's first tick, so this row's slides go at it: its event goes
        // before theirs once the row is read.
        const size_t rowEvents = result.events.size();
        int rowSpeed = -1;

        // Most cells are notes and the common effects: those take no branch they could mispredict
        // beyond the note's own, so a whole check stays cheap on any song.
        for (int c = 0; c < 4; ++c) {
            const Track& t = tracks[c];
            const int e = t.effect[k] & 15, x = t.param[k];
            if (x == 0 && kZeroRules[e] >= 0) add(kZeroRules[e], row, c, e, x);
            jumpChannel = e == kEffectPositionJump ? c : jumpChannel;
            breakChannel = e == kEffectPatternBreak ? c : breakChannel;
            if (kRareEffects >> e & 1) {
                switch (e) {
                    case kEffectPanning: add(kRulePanning, row, c, e, x); break;
                    case kEffectExtended:
                        switch (x >> 4) {
                            case kExtendedPatternLoop: loopChannel = c; repeated = repeated || (x & 15) != 0; break;
                            case kExtendedFinePanning: add(kRuleFinePanning, row, c, e, x); break;
                            case kExtendedRetrigger: if ((x & 15) == 0) add(kRuleRetrigZero, row, c, e, x); break;
                            case kExtendedPatternDelay: repeated = repeated || (x & 15) != 0; break;
                            case kExtendedInvertLoop: add(kRuleInvertLoop, row, c, e, x); break;
                        }
                        break;
                    case kEffectSetSpeed:
                        if (x == 0x20) add(kRuleF20, row, c, e, x);
                        else if (x > 0x20) add(kRuleTempo, row, c, e, x);
                        if (x > 0 && x < 0x20) speedChannel = c;
                        if (x >= 0x20) tempoChannel = c;
                        // F00 stops the song; F20 is speed 32 or none: the speed is no longer known.
                        if (x <= 0x20) rowSpeed = x > 0 && x < 0x20 ? x : 0;
                        break;
                }
            }
            const int note = t.note[k], kept = t.kept[k];
            const bool portamento = e == kEffectPortamento || e == kEffectPortaVolume;
            if ((note | kept) != 0) {
                const int notePeriod = kept != 0 ? kept : periodOfNote[note & 63];
                const bool inTable = notePeriod >= kTableLowest && notePeriod <= kTableHighest;
                if (!inTable) add(kRuleNoteRange, row, c, e, x);
                if (emptyNumber[t.sample[k] & 255]) add(kRuleEmptySample, row, c, e, x);
                if (playing) nextStart[c] = portamento || !inTable ? 0 : notePeriod;
            } else if (portamento && playing) {
                nextStart[c] = 0;
            }

            if (!playing) continue;
            if (e == kEffectSlideUp || e == kEffectSlideDown) {
                result.speedMatters = true;
                if (x == 0) nextStart[c] = 0;  // players disagree on what it slides by
                else event(kCoarseSlide, row, c, e == kEffectSlideUp ? -x : x, e, x);
            } else if (e == kEffectExtended && ((x >> 4) == kExtendedFineSlideUp || (x >> 4) == kExtendedFineSlideDown) &&
                       (x & 15) != 0) {
                event(kFineSlide, row, c, (x >> 4) == kExtendedFineSlideUp ? -(x & 15) : x & 15, e, x);
            }
        }

        if (playing && rowSpeed >= 0) {
            const SlideEvent speedEvent{static_cast<int16_t>(row), -1, kSpeedEvent, -1, rowSpeed, kEffectSetSpeed, 0};
            result.events.insert(result.events.begin() + static_cast<std::ptrdiff_t>(rowEvents), speedEvent);
            result.speedOut = rowSpeed;
        }

        // Row findings stand at the channel whose effect meets the other's.
        if (speedChannel >= 0 && tempoChannel >= 0) {
            const int c = std::max(speedChannel, tempoChannel);
            add(kRuleSpeedAndTempo, row, c, kEffectSetSpeed, tracks[c].param[k]);
        }
        if (breakChannel >= 0 && jumpChannel >= 0) {
            const int c = std::max(breakChannel, jumpChannel);
            add(kRuleBreakAndJump, row, c, tracks[c].effect[k], tracks[c].param[k]);
        }
        if (loopChannel >= 0 && (breakChannel >= 0 || jumpChannel >= 0))
            add(kRuleLoopAndBreak, row, loopChannel, kEffectExtended, tracks[loopChannel].param[k]);
        // In channel order within the row; the row's own came last.
        for (size_t i = rowStart + 1; i < result.local.size(); ++i)
            for (size_t j = i; j > rowStart && result.local[j].channel < result.local[j - 1].channel; --j)
                std::swap(result.local[j], result.local[j - 1]);

        if (playing && repeated) std::fill(nextStart, nextStart + 4, 0);
        if (breakChannel >= 0 || jumpChannel >= 0) playing = false;
    }
}

// The pattern's slides at the speed it starts at, merged with its other findings in row and
// channel order.
void CompatCheck::FollowSlides(int pattern, int entrySpeed) {
    PatternFindings& result = patterns[pattern];
    result.entrySpeed = entrySpeed;
    slides.clear();
    int period[4] = {0, 0, 0, 0};  // 0: not known to every player alike
    int speed = entrySpeed;        // 0: unknown
    for (const SlideEvent& ev : result.events) {
        if (ev.kind == kSpeedEvent) {
            speed = ev.amount;
            continue;
        }
        int& p = period[ev.channel];
        if (ev.start >= 0) p = ev.start;
        if (p == 0) continue;
        if (ev.kind == kCoarseSlide && speed == 0) {
            p = 0;
            continue;
        }
        const int moved = p + ev.amount * (ev.kind == kCoarseSlide ? speed - 1 : 1);
        if (moved < kLowestPeriod || moved > kHighestPeriod) {
            CompatFinding f;
            f.rule = kRuleSlideRange;
            f.row = ev.row;
            f.channel = ev.channel;
            f.effect = ev.effect;
            f.param = ev.param;
            slides.push_back(f);
            p = 0;
        } else {
            p = moved;
        }
    }
    result.found.clear();
    std::merge(result.local.begin(), result.local.end(), slides.begin(), slides.end(), std::back_inserter(result.found),
               [](const CompatFinding& a, const CompatFinding& b) {
                   return a.row != b.row ? a.row < b.row : a.channel < b.channel;
               });
}

// Each position's pattern, the speed it starts at, and the findings before it.
void CompatCheck::Relink(const Song& song) {
    const int positions = std::max(0, std::min(song.songLength, std::min(128, song.orderList.Length())));
    firstPatterns.assign(positions, -1);
    before.assign(positions + 1, 0);
    std::vector<bool> seen(kPatterns, false);
    orderSeen.assign(1, song.songLength);
    int speed = kOldestSpeed, total = 0;
    for (int k = 0; k < positions; ++k) {
        const int p = song.orderList[k];
        orderSeen.push_back(p);
        before[k] = total;
        if (p < 0 || p >= kPatterns) continue;
        PatternFindings& r = patterns[p];
        if (!seen[p]) {
            seen[p] = true;
            firstPatterns[k] = p;
            if (r.dirty) {
                LookAtCells(song, p);
                FollowSlides(p, speed);
            } else if (r.entrySpeed != speed) {
                if (r.speedMatters) FollowSlides(p, speed);
                else r.entrySpeed = speed;  // nothing in it goes by the speed
            }
            total += static_cast<int>(r.found.size());
        }
        if (r.speedOut >= 0) speed = r.speedOut;
    }
    before[positions] = total;
    count = total + static_cast<int>(slotFindings.size());
}

CompatFinding CompatCheck::At(int k) const {
    const int cells = before.empty() ? 0 : before.back();
    if (k < 0 || k >= count) return CompatFinding();
    if (k >= cells) return slotFindings[k - cells];
    // The last position whose findings start at or before k.
    int position = static_cast<int>(std::upper_bound(before.begin(), before.end() - 1, k) - before.begin()) - 1;
    while (firstPatterns[position] < 0 || k - before[position] >= int(patterns[firstPatterns[position]].found.size()))
        --position;
    CompatFinding f = patterns[firstPatterns[position]].found[k - before[position]];
    f.position = position;
    return f;
}

int CompatCheck::Step(int position, int row, int channel, int last, int step) const {
    if (count == 0) return -1;
    const int cells = before.empty() ? 0 : before.back();
    if (last >= 0 && last < count) {
        const CompatFinding f = At(last);
        const bool stillHere = f.slot != 0 || (f.position == position && f.row == row && f.channel == channel);
        if (stillHere) return ((last + step) % count + count) % count;
    }
    // The first finding past the place (or the last one before it), by the cell's order.
    auto key = [](int p, int r, int c) { return (p * 64 + r) * 4 + c; };
    const int here = key(position, row, channel);
    if (step > 0) {
        for (int k = 0; k < cells; ++k) {
            const CompatFinding f = At(k);
            if (key(f.position, f.row, f.channel) > here) return k;
        }
        return cells < count ? cells : 0;  // the slots' come after the last cell's
    }
    for (int k = cells - 1; k >= 0; --k) {
        const CompatFinding f = At(k);
        if (key(f.position, f.row, f.channel) < here) return k;
    }
    return count - 1;
}

String CompatText(const CompatFinding& f) {
    if (f.slot != 0) return msg::SlotFinding(f.rule, f.slot);
    return msg::CellFinding(f.rule, f.position, f.row, f.channel, f.effect, f.param);
}
