// compat_check.h: how the song will sound elsewhere. A MOD is played by the oldest players of
// the format and by today's module libraries, and they disagree on a known set of things: the
// check finds each place in the song where they do, with its song position, row and channel
// (or its sample slot), so the musician hears of it before a listener does.
//
// The check keeps what it found per pattern and sees each pattern once, at the first song
// position that plays it: a pattern played at ten positions is one thing to mend, not ten.
// Patterns the song does not play are not looked at. After an edit only the patterns whose cells
// changed are looked at again (and those whose starting speed the edit changed), so it can run
// after every update.
#pragma once

#include <cstdint>
#include <vector>

#include "tracker/song/song.h"

// What a finding is about. README lists each with what differs between players.
enum CompatRule : int {
    kRuleZeroSlide,       // 100, 200, A00: the last non-zero value again, or nothing
    kRuleZeroVolumeSlide, // 500, 600: no volume slide, or the last one again
    kRuleTempo,           // F21..FFF: a tempo on most players, a speed on the oldest
    kRuleF20,             // F20: speed 32 or tempo 32, depending on the player
    kRuleSpeedAndTempo,   // a speed and a tempo on one row (the oldest read both as speeds)
    kRuleBreakAndJump,    // Bxx and Dxx on one row
    kRuleLoopAndBreak,    // E6x on a row with Bxx or Dxx
    kRuleRetrigZero,      // E90
    kRuleInvertLoop,      // EFx
    kRulePanning,         // 8xx
    kRuleFinePanning,     // E8x
    kRuleEmptySample,     // a note naming a slot without sample data
    kRuleNoteRange,       // a note's period outside the three octaves
    kRuleSlideRange,      // a slide that leaves the three octaves
    kRuleLongSample,      // a sample over 65,534 bytes
    kRuleLoopPastEnd,     // a loop that runs past its sample's end
    kRuleShortLoop,       // a loop shorter than 4 bytes
    kRuleLoudSample,      // a volume above 64
    kRuleCount
};

struct CompatFinding {
    int rule = 0;
    int position = -1;  // song position 0..127; -1 for a sample slot's finding
    int row = -1;       // 0..63; -1 for a slot
    int channel = -1;   // 0..3; -1 for a slot
    int slot = 0;       // 1..31 for a slot's finding, else 0
    int effect = 0;     // the cell's effect and parameter, as the status text shows them
    int param = 0;
    bool operator==(const CompatFinding& o) const {
        return rule == o.rule && position == o.position && row == o.row && channel == o.channel && slot == o.slot &&
               effect == o.effect && param == o.param;
    }
};

class CompatCheck {
public:
    // The periods of the three octaves, C-1 (856) to B-3 (113): the oldest players hold a slide
    // there, others go on.
    static constexpr int kLowestPeriod = 113, kHighestPeriod = 856;
    static constexpr int kLongestSample = 65534;  // bytes
    static constexpr int kPatterns = 256;         // pattern numbers an order entry can hold

    CompatCheck();
    static bool SlotRule(int rule) { return rule >= kRuleLongSample; }  // a slot's, not a cell's

    // The whole song looked at again.
    void Run(const Song& song);
    // After the song changed: the patterns holding cells low..high (pattern * 64 + row, any
    // channel; none when low > high) are looked at again; the order list and the slots are
    // compared with what the last look saw. The first call runs the whole check.
    void Refresh(const Song& song, int low, int high);

    int Count() const { return count; }
    // Finding k of Count(), in song order (position, row, channel), then the slots' in slot order.
    CompatFinding At(int k) const;
    // The finding after (step 1) or before (step -1) the place (position, row, channel) in song
    // order, wrapping around; `last` is the index of the finding stepped to before, which counts
    // as the place while it is still there (several findings on one cell, and the slots', which
    // have no place). -1 when there is none.
    int Step(int position, int row, int channel, int last, int step) const;

private:
    // A slide (or a speed) of a pattern's played rows, in the order players meet them.
    enum : int8_t { kSpeedEvent, kCoarseSlide, kFineSlide };
    struct SlideEvent {
        int16_t row;
        int8_t channel;  // -1 for a speed
        int8_t kind;
        int start;       // period the slide starts from: 0 unknown, -1 where the last one left it
        int amount;      // period units a tick (coarse) or once (fine), up negative; a speed's value
        int effect, param;
    };
    struct PatternFindings {
        std::vector<CompatFinding> local;  // what does not depend on the speed, by row and channel
        std::vector<SlideEvent> events;
        std::vector<CompatFinding> found;  // local and the slides' merged; position left -1: At fills it in
        int entrySpeed = -1;               // the speed it was looked at with; -1 not looked at
        int speedOut = -1;                 // speed its played rows leave set; -1 none, 0 unknown
        bool speedMatters = false;         // it slides by the speed: another starting speed, another look
        bool dirty = true;
    };
    void LookAtCells(const Song& song, int pattern);
    void FollowSlides(int pattern, int entrySpeed);
    void LookAtSlots(const Song& song);
    void Relink(const Song& song);
    bool SlotsAsSeen(const Song& song) const;
    bool OrderAsSeen(const Song& song) const;  // the song length and the positions Relink read

    std::vector<PatternFindings> patterns;  // by pattern number
    std::vector<int> firstPatterns;         // pattern first played at each position; -1 when seen earlier
    std::vector<int> before;                // findings before each position's, for At
    std::vector<CompatFinding> slotFindings;
    std::vector<CompatFinding> slides;      // FollowSlides' own, kept for its memory
    std::vector<int> slotsSeen;             // per slot: length, loop start, loop length, volume
    std::vector<int> orderSeen;             // the song length, then the pattern of each position read
    uint32_t emptySlots = 0;                // bit i: slot i holds no sample data
    bool emptyNumber[256];                  // a cell's sample number names no sample data (0: no number)
    int count = 0;
    bool ran = false;
};

// The status line's text of a finding (messages.h): "P03 R12 C2 F20?", "S05 SHORT LOOP".
String CompatText(const CompatFinding& f);
