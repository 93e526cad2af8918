// history.cpp: the steps of the undo history: how records gather into steps, the saved
// state, and the memory budget. How each record reads and swaps the song is song_changes.cpp.
#include "tracker/song/history.h"

#include <cstring>

#include "audio/audio_device.h"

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

void SongHistory::Clear() {
    steps.clear();
    changes.clear();
    changeBase = 0;
    applied = 0;
    open = false;
    revision += 1;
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

SongHistory::Change* SongHistory::Add(const char* label, int kind, int channel, int index, int count, bool fresh) {
    revision += 1;
    if (fresh) open = false;
    if (open && std::strcmp(steps.back().label, label) == 0) {
        // The open step already holds the older value of the same place.
        const Step& s = steps.back();
        for (size_t k = s.first - changeBase; k < s.first - changeBase + s.count; ++k) {
            const Change& c = changes[k];
            if (c.kind == kind && c.channel == channel && c.index == index && c.count == count) return nullptr;
        }
    } else {
        // A new action after undoing: the undone steps cannot be redone any more.
        while (steps.size() > applied) {
            const Step& s = steps.back();
            if (s.id == savedId) savedId = kNever;
            bytes -= s.bytes;
            changes.resize(changes.size() - s.count);
            steps.pop_back();
        }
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
    for (const Change& c : changes) {
        if (c.kind != kSlot) continue;
        MarkObject(static_cast<gc_object*>(c.payload->preview));
        MarkObject(static_cast<gc_object*>(c.payload->loop));
    }
}
