// song_changes.cpp: what each history record keeps of the song (a run of one channel's cells,
// an order-list range with the song length, a sample slot with its objects, the title) and how
// undo and redo swap it with the song's current value.
#include <vector>

#include "tracker/song/history.h"
#include "tracker/song/song.h"

namespace {

const int kClearedCells = 8193;  // the cells of each track that ClearPatterns zeroes

// The fields in one word: every value a cell can hold fits a byte (the note signed), the
// kept period its 12 bits.
uint64_t Pack(const Cell& c) {
    return uint64_t(uint8_t(c.note)) | uint64_t(c.sample & 255) << 8 | uint64_t(c.effect & 255) << 16 |
           uint64_t(c.param & 255) << 24 | uint64_t(c.period & 4095) << 32;
}

Cell Unpack(uint64_t v) {
    return {int(int8_t(v & 255)), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24 & 255), int(v >> 32 & 4095)};
}

void SwapObject(SlotObjects* objects, int i, int k, gc_object*& kept) {
    if (!objects) return;
    gc_object* now = objects->SlotObject(i, k);
    objects->SetSlotObject(i, k, kept);
    kept = now;
    MarkObject(kept);  // now held here, outside any scanned field
}

}  // namespace

void SongHistory::Cells(::Song& song, const char* label, int channel, int index, int count, bool fresh) {
    if (count <= 0) return;
    Change* c = Add(song, label, kCells, channel, index, count, fresh);
    if (!c) return;
    if (count == 1) {
        c->cell = Pack(song.GetCell(channel, index));
    } else {
        c->payload.reset(new Payload);
        c->payload->cells.resize(count);
        for (int k = 0; k < count; ++k) c->payload->cells[k] = Pack(song.GetCell(channel, index + k));
    }
    Account(c);
}

void SongHistory::Order(::Song& song, const char* label, int from, int count, bool fresh) {
    if (count > song.orderList.Length() - from) count = song.orderList.Length() - from;
    if (count < 0) count = 0;
    Change* c = Add(song, label, kOrder, 0, from, count, fresh);
    if (!c) return;
    c->payload.reset(new Payload);
    std::vector<int>& v = c->payload->ints;
    v.reserve(count + 3);
    for (int k = 0; k < count; ++k) v.push_back(song.orderList[from + k]);
    v.push_back(song.songLength);
    v.push_back(song.restartPosition);
    v.push_back(song.signature);  // a cleared song is a new one; undoing the clear brings the file's back
    Account(c);
}

void SongHistory::Slot(::Song& song, const char* label, int i, bool fresh) {
    Change* c = Add(song, label, kSlot, 0, i, 1, fresh);
    if (!c) return;
    c->payload.reset(new Payload);
    Payload& p = *c->payload;
    p.ints = {song.sampleLength[i], song.sampleFinetune[i], song.sampleVolume[i], song.sampleRepeatStart[i],
              song.sampleRepeatLength[i]};
    p.text = song.sampleNames[i];
    p.data = song.sampleData[i];
    if (slotObjects) {
        p.preview = slotObjects->SlotObject(i, 0);
        p.loop = slotObjects->SlotObject(i, 1);
    }
    MarkObject(p.preview);
    MarkObject(p.loop);
    Account(c);
}

void SongHistory::Title(::Song& song, const char* label, bool fresh) {
    Change* c = Add(song, label, kTitle, 0, 0, 1, fresh);
    if (!c) return;
    c->payload.reset(new Payload);
    c->payload->text = song.songTitle;
    Account(c);
}

void SongHistory::Samples(::Song& song, const char* label, bool fresh) {
    if (fresh) Seal();
    for (int i = 1; i <= 31; ++i) Slot(song, label, i);
}

// Cells past the last one in use are empty before and after a clear: only the rest is kept.
void SongHistory::Song(::Song& song, const char* label, bool fresh) {
    if (fresh) Seal();
    for (int ch = 0; ch < 4; ++ch) {
        int last = kClearedCells - 1;
        while (last >= 0 && Pack(song.GetCell(ch, last)) == 0) --last;
        Cells(song, label, ch, 0, last + 1);
    }
    Order(song, label, 0, song.orderList.Length());
    Title(song, label);
}

void SongHistory::Swap(::Song& song, Change& c) {
    switch (c.kind) {
        case kCells:
            Touch(c.index, c.index + c.count - 1);
            if (!c.payload) {
                uint64_t now = Pack(song.GetCell(c.channel, c.index));
                song.SetCell(c.channel, c.index, Unpack(c.cell));
                c.cell = now;
                break;
            }
            for (int k = 0; k < c.count; ++k) {
                uint64_t& kept = c.payload->cells[k];
                uint64_t now = Pack(song.GetCell(c.channel, c.index + k));
                song.SetCell(c.channel, c.index + k, Unpack(kept));
                kept = now;
            }
            break;
        case kOrder: {
            std::vector<int>& v = c.payload->ints;
            int n = c.count;
            if (n > song.orderList.Length() - c.index) n = song.orderList.Length() - c.index;
            for (int k = 0; k < n; ++k) std::swap(song.orderList[c.index + k], v[k]);
            std::swap(song.songLength, v[c.count]);
            std::swap(song.restartPosition, v[c.count + 1]);
            std::swap(song.signature, v[c.count + 2]);
            break;
        }
        case kSlot: {
            Payload& p = *c.payload;
            const int i = c.index;
            std::swap(song.sampleLength[i], p.ints[0]);
            std::swap(song.sampleFinetune[i], p.ints[1]);
            std::swap(song.sampleVolume[i], p.ints[2]);
            std::swap(song.sampleRepeatStart[i], p.ints[3]);
            std::swap(song.sampleRepeatLength[i], p.ints[4]);
            String name = song.sampleNames[i], data = song.sampleData[i];
            song.sampleNames[i] = p.text;
            song.sampleData[i] = p.data;
            p.text = name;
            p.data = data;
            SwapObject(slotObjects, i, 0, p.preview);
            SwapObject(slotObjects, i, 1, p.loop);
            break;
        }
        case kTitle: {
            String now = song.songTitle;
            song.songTitle = c.payload->text;
            c.payload->text = now;
            break;
        }
    }
}

bool SongHistory::Unchanged(::Song& song, const Change& c) const {
    switch (c.kind) {
        case kCells:
            if (!c.payload) return c.cell == Pack(song.GetCell(c.channel, c.index));
            for (int k = 0; k < c.count; ++k)
                if (c.payload->cells[k] != Pack(song.GetCell(c.channel, c.index + k))) return false;
            return true;
        case kOrder: {
            const std::vector<int>& v = c.payload->ints;
            int n = c.count;
            if (n > song.orderList.Length() - c.index) n = song.orderList.Length() - c.index;
            for (int k = 0; k < n; ++k)
                if (v[k] != song.orderList[c.index + k]) return false;
            return v[c.count] == song.songLength && v[c.count + 1] == song.restartPosition;
        }
        case kSlot: {
            const Payload& p = *c.payload;
            const int i = c.index;
            return p.ints[0] == song.sampleLength[i] && p.ints[1] == song.sampleFinetune[i] &&
                   p.ints[2] == song.sampleVolume[i] && p.ints[3] == song.sampleRepeatStart[i] &&
                   p.ints[4] == song.sampleRepeatLength[i] && p.text == song.sampleNames[i] &&
                   p.data == song.sampleData[i];
        }
        case kTitle:
            return c.payload->text == song.songTitle;
    }
    return false;
}

// A slot record swaps strings of other lengths in: the count follows.
void SongHistory::SwapCounted(::Song& song, Step& s, Change& c) {
    size_t before = PayloadBytes(c);
    Swap(song, c);
    size_t after = PayloadBytes(c);
    s.bytes = static_cast<uint32_t>(s.bytes + after - before);
    bytes = bytes + after - before;
}

const char* SongHistory::Undo(::Song& song) {
    Settle(song);
    cutSteps.clear();  // an undo or redo seals the last step: what it cut off is gone for good
    cutChanges.clear();
    if (applied == 0) return nullptr;
    open = false;
    Step& s = steps[applied - 1];
    for (size_t k = s.count; k > 0; --k) SwapCounted(song, s, changes[s.first - changeBase + k - 1]);
    applied -= 1;
    revision += 1;
    return s.label;
}

const char* SongHistory::Redo(::Song& song) {
    Settle(song);
    cutSteps.clear();  // an undo or redo seals the last step: what it cut off is gone for good
    cutChanges.clear();
    if (applied == steps.size()) return nullptr;
    open = false;
    Step& s = steps[applied];
    for (size_t k = 0; k < s.count; ++k) SwapCounted(song, s, changes[s.first - changeBase + k]);
    applied += 1;
    revision += 1;
    return s.label;
}

