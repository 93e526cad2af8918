// history.h: undo and redo of song changes.
//
// Operations call a record function just before they write: it keeps the part of the song
// about to change (a run of one channel's cells, a range of the order list with the song
// length, one sample slot, the title), never a copy of the song. Records gather into steps,
// one per user action: a record opens a new step when the last one was sealed or carries
// another label, so a held arrow's repeats or a typed name stay one step until something
// else happens. Undoing a step swaps each kept value with the song's current one, newest
// first, so the same records then redo it.
//
// The history keeps at most a memory budget (64 MB unless set), dropping the oldest steps.
// It remembers which step the last save left, so undoing back to it counts as saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runtime/string.h"

class c_MyApp;
class c_Sound;

class SongHistory {
public:
    static const size_t kDefaultBudget = size_t(64) << 20;

    SongHistory();
    ~SongHistory();
    SongHistory(const SongHistory&) = delete;
    SongHistory& operator=(const SongHistory&) = delete;

    // >> Records, called before the change. `fresh` seals the open step first, so a one-shot
    // action (a typed note, a paste) is a step of its own.
    void Cells(c_MyApp& app, const char* label, int channel, int index, int count, bool fresh = false);
    void Order(c_MyApp& app, const char* label, int from, int count, bool fresh = false);  // and length, restart, signature
    void Slot(c_MyApp& app, const char* label, int slot, bool fresh = false);  // fields, data, sounds
    void Title(c_MyApp& app, const char* label, bool fresh = false);
    void Samples(c_MyApp& app, const char* label, bool fresh = false);  // slots 1..31
    // Every pattern cell up to the last one in use, the whole order list, the length and the title.
    void Song(c_MyApp& app, const char* label, bool fresh = false);
    void Seal() { open = false; }

    // The label of the step undone or redone; null when there is none.
    const char* Undo(c_MyApp& app);
    const char* Redo(c_MyApp& app);

    // A new song: no steps, and its start counts as saved.
    void Clear();
    void MarkSaved();    // the song as it is now is on disk
    void MarkUnsaved();  // nothing in the history reaches the state on disk
    bool Saved() const;

    int Revision() const { return revision; }  // moves with every record, undo, redo and clear
    size_t Bytes() const { return bytes; }  // what the steps keep, bookkeeping included
    size_t StepCount() const { return steps.size(); }
    size_t UndoCount() const { return applied; }
    void SetBudget(size_t limit) { budget = limit; }
    void Mark();  // the sounds kept by slot records

private:
    enum Kind : uint8_t { kCells = 1, kOrder, kSlot, kTitle };
    struct Payload {
        std::vector<uint64_t> cells;  // kCells with more than one cell
        std::vector<int> ints;        // kOrder: the entries, songLength, restartPosition, signature; kSlot: the five numbers
        String text;                  // kSlot: name; kTitle: title
        String data;                  // kSlot: sample data
        c_Sound* preview = nullptr;   // kSlot: the slot's sounds, so undo needs no rebuild
        c_Sound* loop = nullptr;
    };
    struct Change {
        uint8_t kind = 0;
        uint8_t channel = 0;
        int index = 0;
        int count = 0;
        uint64_t cell = 0;                 // one packed cell, kept inline
        std::unique_ptr<Payload> payload;  // anything larger
    };
    struct Step {
        const char* label;
        uint64_t id;
        size_t first;  // absolute number of its first change
        uint32_t count;
        uint32_t bytes;
    };

    Change* Add(const char* label, int kind, int channel, int index, int count, bool fresh);
    void Account(Change* c);
    void Swap(c_MyApp& app, Change& c);
    void SwapCounted(c_MyApp& app, Step& s, Change& c);
    size_t PayloadBytes(const Change& c) const;
    uint64_t CurrentId() const;
    void DropOldest();

    std::deque<Step> steps;      // oldest first; steps[0..applied) are applied
    std::deque<Change> changes;  // every step's changes, in step order
    size_t changeBase = 0;       // absolute number of changes[0]
    size_t applied = 0;
    bool open = false;           // the last applied step takes more records
    uint64_t nextId = 1;
    uint64_t baseId = 0;         // the state before steps[0]
    uint64_t savedId = 0;        // the state on disk; kNever when no step reaches it
    size_t bytes = 0;
    int revision = 0;
    size_t budget = kDefaultBudget;
};
