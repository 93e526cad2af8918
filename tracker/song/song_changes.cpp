// song_changes.cpp: what each history record keeps of the song (a run of one channel's cells,
// an order-list range with the song length, a sample slot with its sounds, the title) and how
// undo and redo swap it with the song's current value.
#include <vector>

#include "tracker/song/history.h"
#include "tracker/song/my_app.h"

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

template <class T>
void SwapSound(Array<c_Sound*>& sounds, int i, T*& kept) {
    T* now = sounds[i];
    sounds[i] = kept;
    kept = now;
    MarkObject(static_cast<gc_object*>(kept));  // now held here, outside any scanned field
}

}  // namespace

void SongHistory::Cells(c_MyApp& app, const char* label, int channel, int index, int count, bool fresh) {
    if (count <= 0) return;
    Change* c = Add(label, kCells, channel, index, count, fresh);
    if (!c) return;
    if (count == 1) {
        c->cell = Pack(app.GetCell(channel, index));
    } else {
        c->payload.reset(new Payload);
        c->payload->cells.resize(count);
        for (int k = 0; k < count; ++k) c->payload->cells[k] = Pack(app.GetCell(channel, index + k));
    }
    Account(c);
}

void SongHistory::Order(c_MyApp& app, const char* label, int from, int count, bool fresh) {
    if (count > app.orderList.Length() - from) count = app.orderList.Length() - from;
    if (count < 0) count = 0;
    Change* c = Add(label, kOrder, 0, from, count, fresh);
    if (!c) return;
    c->payload.reset(new Payload);
    std::vector<int>& v = c->payload->ints;
    v.reserve(count + 3);
    for (int k = 0; k < count; ++k) v.push_back(app.orderList[from + k]);
    v.push_back(app.songLength);
    v.push_back(app.restartPosition);
    v.push_back(app.signature);  // a cleared song is a new one; undoing the clear brings the file's back
    Account(c);
}

void SongHistory::Slot(c_MyApp& app, const char* label, int i, bool fresh) {
    Change* c = Add(label, kSlot, 0, i, 1, fresh);
    if (!c) return;
    c->payload.reset(new Payload);
    Payload& p = *c->payload;
    p.ints = {app.sampleLength[i], app.sampleFinetune[i], app.sampleVolume[i], app.sampleRepeatStart[i],
              app.sampleRepeatLength[i]};
    p.text = app.sampleNames[i];
    p.data = app.sampleData[i];
    p.preview = app.previewSounds[i];
    p.loop = app.loopSounds[i];
    MarkObject(static_cast<gc_object*>(p.preview));
    MarkObject(static_cast<gc_object*>(p.loop));
    Account(c);
}

void SongHistory::Title(c_MyApp& app, const char* label, bool fresh) {
    Change* c = Add(label, kTitle, 0, 0, 1, fresh);
    if (!c) return;
    c->payload.reset(new Payload);
    c->payload->text = app.songTitle;
    Account(c);
}

void SongHistory::Samples(c_MyApp& app, const char* label, bool fresh) {
    if (fresh) Seal();
    for (int i = 1; i <= 31; ++i) Slot(app, label, i);
}

// Cells past the last one in use are empty before and after a clear: only the rest is kept.
void SongHistory::Song(c_MyApp& app, const char* label, bool fresh) {
    if (fresh) Seal();
    for (int ch = 0; ch < 4; ++ch) {
        int last = kClearedCells - 1;
        while (last >= 0 && Pack(app.GetCell(ch, last)) == 0) --last;
        Cells(app, label, ch, 0, last + 1);
    }
    Order(app, label, 0, app.orderList.Length());
    Title(app, label);
}

void SongHistory::Swap(c_MyApp& app, Change& c) {
    switch (c.kind) {
        case kCells:
            if (!c.payload) {
                uint64_t now = Pack(app.GetCell(c.channel, c.index));
                app.SetCell(c.channel, c.index, Unpack(c.cell));
                c.cell = now;
                break;
            }
            for (int k = 0; k < c.count; ++k) {
                uint64_t& kept = c.payload->cells[k];
                uint64_t now = Pack(app.GetCell(c.channel, c.index + k));
                app.SetCell(c.channel, c.index + k, Unpack(kept));
                kept = now;
            }
            break;
        case kOrder: {
            std::vector<int>& v = c.payload->ints;
            int n = c.count;
            if (n > app.orderList.Length() - c.index) n = app.orderList.Length() - c.index;
            for (int k = 0; k < n; ++k) std::swap(app.orderList[c.index + k], v[k]);
            std::swap(app.songLength, v[c.count]);
            std::swap(app.restartPosition, v[c.count + 1]);
            std::swap(app.signature, v[c.count + 2]);
            break;
        }
        case kSlot: {
            Payload& p = *c.payload;
            const int i = c.index;
            std::swap(app.sampleLength[i], p.ints[0]);
            std::swap(app.sampleFinetune[i], p.ints[1]);
            std::swap(app.sampleVolume[i], p.ints[2]);
            std::swap(app.sampleRepeatStart[i], p.ints[3]);
            std::swap(app.sampleRepeatLength[i], p.ints[4]);
            String name = app.sampleNames[i], data = app.sampleData[i];
            app.sampleNames[i] = p.text;
            app.sampleData[i] = p.data;
            p.text = name;
            p.data = data;
            SwapSound(app.previewSounds, i, p.preview);
            SwapSound(app.loopSounds, i, p.loop);
            break;
        }
        case kTitle: {
            String now = app.songTitle;
            app.songTitle = c.payload->text;
            c.payload->text = now;
            break;
        }
    }
}

// A slot record swaps strings of other lengths in: the count follows.
void SongHistory::SwapCounted(c_MyApp& app, Step& s, Change& c) {
    size_t before = PayloadBytes(c);
    Swap(app, c);
    size_t after = PayloadBytes(c);
    s.bytes = static_cast<uint32_t>(s.bytes + after - before);
    bytes = bytes + after - before;
}

const char* SongHistory::Undo(c_MyApp& app) {
    if (applied == 0) return nullptr;
    open = false;
    Step& s = steps[applied - 1];
    for (size_t k = s.count; k > 0; --k) SwapCounted(app, s, changes[s.first - changeBase + k - 1]);
    applied -= 1;
    revision += 1;
    return s.label;
}

const char* SongHistory::Redo(c_MyApp& app) {
    if (applied == steps.size()) return nullptr;
    open = false;
    Step& s = steps[applied];
    for (size_t k = 0; k < s.count; ++k) SwapCounted(app, s, changes[s.first - changeBase + k]);
    applied += 1;
    revision += 1;
    return s.label;
}

