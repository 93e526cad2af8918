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
// A step whose places all hold again what it kept (Delete on an empty cell, the same note typed
// over itself, a name typed and rubbed out) changed nothing: Settle takes it back, with the
// redo steps it cut off and the saved state as they were.
//
// The history keeps at most a memory budget (64 MB unless set), dropping the oldest steps.
// It remembers which step the last save left, so undoing back to it counts as saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runtime/gc.h"
#include "runtime/string.h"

struct Song;

// The objects the application builds from a slot's data (its two sounds, k = 0 and 1). Slot
// records keep them with the data, so undo puts back what was there without building it again.
class SlotObjects {
public:
    virtual gc_object* SlotObject(int slot, int k) = 0;
    virtual void SetSlotObject(int slot, int k, gc_object* object) = 0;

protected:
    ~SlotObjects() = default;
};

class SongHistory {
public:
    static const size_t kDefaultBudget = size_t(64) << 20;

    SongHistory();
    ~SongHistory();
    SongHistory(const SongHistory&) = delete;
    SongHistory& operator=(const SongHistory&) = delete;

    // What slot records keep beside a slot's data; none (a song without an application): the data only.
    void KeepWithSlots(SlotObjects* objects) { slotObjects = objects; }

    // >> Records, called before the change. `fresh` seals the open step first, so a one-shot
    // action (a typed note, a paste) is a step of its own.
    void Cells(::Song& song, const char* label, int channel, int index, int count, bool fresh = false);
    void Order(::Song& song, const char* label, int from, int count, bool fresh = false);  // and length, restart, signature
    void Slot(::Song& song, const char* label, int slot, bool fresh = false);  // fields, data, slot objects
    void Title(::Song& song, const char* label, bool fresh = false);
    void Samples(::Song& song, const char* label, bool fresh = false);  // slots 1..31
    // Every pattern cell up to the last one in use, the whole order list, the length and the title.
    void Song(::Song& song, const char* label, bool fresh = false);
    void Seal() { open = false; }
    // The newest step taken back when it changed nothing. Runs before a new step begins and
    // before undo and redo; the program runs it after each update's input, and before the
    // saved state is asked.
    void Settle(::Song& song);

    // The label of the step undone or redone; null when there is none.
    const char* Undo(::Song& song);
    const char* Redo(::Song& song);

    // A new song: no steps, and its start counts as saved.
    void Clear();
    void MarkSaved();    // the song as it is now is on disk
    void MarkUnsaved();  // nothing in the history reaches the state on disk
    bool Saved() const;

    int Revision() const { return revision; }  // moves with every record, undo, redo and clear
    // The pattern cells that records, undo and redo reached since the last call, as the lowest and
    // highest cell index (pattern * 64 + row, any channel); *low > *high when none. A clear (a new
    // song) counts as reaching every cell. For whatever keeps a result per pattern.
    void TakeTouchedCells(int* low, int* high);
    size_t Bytes() const { return bytes; }  // what the steps keep, bookkeeping included
    size_t StepCount() const { return steps.size(); }
    size_t UndoCount() const { return applied; }
    void SetBudget(size_t limit) { budget = limit; }
    size_t Budget() const { return budget; }
    void Mark();  // the slot objects kept by slot records

private:
    enum Kind : uint8_t { kCells = 1, kOrder, kSlot, kTitle };
    struct Payload {
        std::vector<uint64_t> cells;  // kCells with more than one cell
        std::vector<int> ints;        // kOrder: the entries, songLength, restartPosition, signature; kSlot: the five numbers
        String text;                  // kSlot: name; kTitle: title
        String data;                  // kSlot: sample data
        gc_object* preview = nullptr;  // kSlot: the slot's objects (SlotObjects 0 and 1)
        gc_object* loop = nullptr;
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

    Change* Add(::Song& song, const char* label, int kind, int channel, int index, int count, bool fresh);
    bool Unchanged(::Song& song, const Change& c) const;  // the place holds what the change kept
    void Account(Change* c);
    void Swap(::Song& song, Change& c);
    void SwapCounted(::Song& song, Step& s, Change& c);
    size_t PayloadBytes(const Change& c) const;
    uint64_t CurrentId() const;
    void DropOldest();
    void Touch(int low, int high);  // cells low..high reached

    std::deque<Step> steps;      // oldest first; steps[0..applied) are applied
    std::deque<Change> changes;  // every step's changes, in step order
    size_t changeBase = 0;       // absolute number of changes[0]
    size_t applied = 0;
    bool open = false;           // the last applied step takes more records
    bool unsettled = false;      // the last step took records since it was last settled
    std::deque<Step> cutSteps;   // redo steps the last step cut off, kept until it is sealed; oldest first
    std::deque<Change> cutChanges;  // their changes
    uint64_t nextId = 1;
    uint64_t baseId = 0;         // the state before steps[0]
    uint64_t savedId = 0;        // the state on disk; kNever when no step reaches it
    size_t bytes = 0;
    int revision = 0;
    static constexpr int kLastCell = 1 << 30;  // past any cell: a clear reaches them all
    int touchedLow = 0, touchedHigh = kLastCell;  // TakeTouchedCells; the first call: every cell
    size_t budget = kDefaultBudget;
    SlotObjects* slotObjects = nullptr;  // the application's, when it keeps objects per slot
};
