// history.cpp: the steps of the undo history: how records gather into steps, the saved
// state, and the memory budget. How each record reads and swaps the song is song_changes.cpp.
#include "tracker/song/history.h"

#include <algorithm>
#include <cstring>

namespace {

const uint64_t kNever = ~uint64_t(0);

}  // namespace

SongHistory::SongHistory() = default;
SongHistory::~SongHistory() = default;

uint64_t SongHistory::CurrentId() const { return applied > 0 ? steps[applied - 1].id : baseId; }

bool SongHistory::Saved() const { return savedId != kNever && CurrentId() == savedId; }

void SongHistory::MarkSaved() {
    open = false;  // later records must not join the step that is on disk
    savedId = CurrentId();
}

void SongHistory::MarkUnsaved() { savedId = kNever; }

void SongHistory::Touch(int low, int high) {
    if (touchedLow > touchedHigh) touchedLow = low, touchedHigh = high;
    touchedLow = std::min(touchedLow, low);
    touchedHigh = std::max(touchedHigh, high);
}

void SongHistory::TakeTouchedCells(int* low, int* high) {
    *low = touchedLow;
    *high = touchedHigh;
    touchedLow = 1, touchedHigh = 0;
}

void SongHistory::Clear() {
    steps.clear();
    changes.clear();
    cutSteps.clear();
    cutChanges.clear();
    unsettled = false;
    changeBase = 0;
    applied = 0;
    open = false;
    revision += 1;
    Touch(0, kLastCell);
    baseId = nextId++;
    savedId = baseId;
    bytes = 0;
}

size_t SongHistory::PayloadBytes(const Change& c) const {
    if (!c.payload) return 0;
    const Payload& p = *c.payload;
    return sizeof(Payload) + p.cells.capacity() * sizeof(uint64_t) + p.ints.capacity() * sizeof(int) +
           2 * size_t(p.text.Length() + p.data.Length());
}

SongHistory::Change* SongHistory::Add(::Song& song, const char* label, int kind, int channel, int index, int count,
                                      bool fresh) {
    revision += 1;
    if (kind == kCells) Touch(index, index + count - 1);
    if (fresh) open = false;
    if (open && std::strcmp(steps.back().label, label) == 0) {
        unsettled = true;
        // The open step already holds the older value of the same place.
        const Step& s = steps.back();
        for (size_t k = s.first - changeBase; k < s.first - changeBase + s.count; ++k) {
            const Change& c = changes[k];
            if (c.kind == kind && c.channel == channel && c.index == index && c.count == count) return nullptr;
        }
    } else {
        Settle(song);
        // A new action after undoing: the undone steps cannot be redone any more, unless the
        // action turns out to change nothing. A saved state among them is never current again.
        cutSteps.clear();
        cutChanges.clear();
        while (steps.size() > applied) {
            const Step& s = steps.back();
            bytes -= s.bytes;
            for (size_t k = 0; k < s.count; ++k) {
                cutChanges.push_front(std::move(changes.back()));
                changes.pop_back();
            }
            cutSteps.push_front(s);
            steps.pop_back();
        }
        unsettled = true;
        steps.push_back({label, nextId++, changeBase + changes.size(), 0, sizeof(Step)});
        bytes += sizeof(Step);
        applied = steps.size();
        open = true;
    }
    changes.emplace_back();
    Change& c = changes.back();
    c.kind = static_cast<uint8_t>(kind);
    c.channel = static_cast<uint8_t>(channel);
    c.index = index;
    c.count = count;
    steps.back().count += 1;
    return &c;
}

void SongHistory::Settle(::Song& song) {
    if (!unsettled) return;
    unsettled = false;
    const Step& s = steps.back();
    // Changed, it keeps what it cut off while it stays open: a name typed and rubbed out again
    // over several updates may still turn out to change nothing.
    for (size_t k = s.first - changeBase; k < s.first - changeBase + s.count; ++k)
        if (!Unchanged(song, changes[k])) return;
    const uint64_t id = s.id;
    bytes -= s.bytes;
    changes.resize(changes.size() - s.count);
    steps.pop_back();
    applied -= 1;
    open = false;
    revision += 1;
    if (savedId == id) savedId = CurrentId();  // saved in between: the same song is on disk
    for (Step& cut : cutSteps) {
        bytes += cut.bytes;
        steps.push_back(cut);
    }
    for (Change& cut : cutChanges) changes.push_back(std::move(cut));
    cutSteps.clear();
    cutChanges.clear();
}

void SongHistory::DropOldest() {
    const Step& s = steps.front();
    changes.erase(changes.begin(), changes.begin() + s.count);
    changeBase += s.count;
    baseId = s.id;
    bytes -= s.bytes;
    steps.pop_front();
    applied -= 1;
}

// Called once a change is filled: counts it and keeps the history within its budget.
void SongHistory::Account(Change* c) {
    size_t n = sizeof(Change) + PayloadBytes(*c);
    steps.back().bytes += static_cast<uint32_t>(n);
    bytes += n;
    while (bytes > budget && applied > 1) DropOldest();
}

void SongHistory::Mark() {
    for (const std::deque<Change>* list : {&changes, &cutChanges}) {
        for (const Change& c : *list) {
            if (c.kind != kSlot) continue;
            MarkObject(c.payload->preview);
            MarkObject(c.payload->loop);
        }
    }
}
