// gc.cpp: the allocator, the four object lists and the incremental collector.
//
// Lists are circular and doubly linked through succ/pred with a static
// sentinel each. Destruction is lazy: each allocation first destroys at least
// as many bytes of garbage as it asks for, so no pause ever frees everything.
#include "runtime/gc.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

GcCounters gcCounters;

namespace {

struct Sentinel : gc_object {
    Sentinel() : gc_object(gc_static) { succ = pred = this; }
};

struct Lists {
    Sentinel white, gray, black, garbage;
};

Lists& L() {
    static Lists lists;
    return lists;
}

// Free lists for sizes 8..56, linked through succ; index size/8.
// Returned blocks hold no live object any more (the destructor has run), so the
// free lists link them as plain memory, not through gc_object members.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeLists[8];

void (*rootMarker)() = nullptr;

// operator new hands the block's size to the gc_object constructor through this
// stack: between the two, a new-expression may evaluate its arguments and
// allocate other objects, so a single "last size" slot would be overwritten.
struct Pending {
    void* block;
    int size;
};
Pending pending[256];
int pendingCount = 0;

// Size of the object whose deleting destructor is running (set by ~gc_object).
int releasingSize = 0;

void Unlink(gc_object* o) {
    o->pred->succ = o->succ;
    o->succ->pred = o->pred;
}

void Append(gc_object* list, gc_object* o) {
    o->succ = list;
    o->pred = list->pred;
    list->pred->succ = o;
    list->pred = o;
}

bool IsEmpty(gc_object* list) { return list->succ == list; }

// Moves every object of `from` to the end of `to`; `from` becomes empty.
void SpliceAll(gc_object* from, gc_object* to) {
    if (IsEmpty(from)) return;
    gc_object* first = from->succ;
    gc_object* last = from->pred;
    first->pred = to->pred;
    to->pred->succ = first;
    last->succ = to;
    to->pred = last;
    from->succ = from->pred = from;
}

gc_object* ListOf(GcList which) {
    switch (which) {
        case GcList::White: return &L().white;
        case GcList::Gray: return &L().gray;
        case GcList::Black: return &L().black;
        case GcList::Garbage: return &L().garbage;
    }
    return nullptr;
}

}  // namespace

gc_object::gc_object() {
    int size = 0;
    for (int i = pendingCount - 1; i >= 0; --i) {
        if (pending[i].block == this) {
            size = pending[i].size;
            pending[i] = pending[--pendingCount];
            break;
        }
    }
    if (size == 0) {
        std::fputs("collected object constructed outside the collector's allocator\n", stderr);
        std::abort();
    }
    flags = size | gcCounters.markBit;
    Append(&L().white, this);
    gcCounters.allocatedBytes += size;
}

gc_object::gc_object(gc_static_t) : succ(nullptr), pred(nullptr), flags(3) {}

gc_object::~gc_object() { releasingSize = flags & ~7; }

void* gc_object::operator new(std::size_t size) { return AllocateObject(size); }
void* gc_object::operator new(std::size_t size, std::size_t extra) { return AllocateObject(size + extra); }
void gc_object::operator delete(void* p) { ReleaseObjectMemory(p, releasingSize); }
void gc_object::operator delete(void* p, std::size_t) { ReleaseObjectMemory(p, releasingSize); }

void* AllocateObject(std::size_t n) {
    int size = static_cast<int>((n + 7) & ~static_cast<std::size_t>(7));
    gcCounters.newBytes += size;
    int32_t newBytes = gcCounters.newBytes;

    gc_object* garbage = &L().garbage;
    int32_t limit = std::max(gcCounters.garbageBytes - size, 0);
    while (gcCounters.garbageBytes > limit && !IsEmpty(garbage)) {
        gc_object* o = garbage->succ;
        Unlink(o);
        delete o;
    }
    // Strings released by those destructors must not delay the next collection.
    gcCounters.newBytes = newBytes;

    void* block;
    if (size <= 56 && freeLists[size / 8]) {
        FreeBlock* b = freeLists[size / 8];
        freeLists[size / 8] = b->next;
        block = b;
    } else {
        block = std::malloc(size);
    }
    if (pendingCount == static_cast<int>(sizeof pending / sizeof pending[0])) {
        std::fputs("collected object allocations nested too deeply\n", stderr);
        std::abort();
    }
    pending[pendingCount++] = {block, size};
    return block;
}

void ReleaseObjectMemory(void* object, int size) {
    gcCounters.garbageBytes -= size;
    if (size <= 56) {
        FreeBlock* b = static_cast<FreeBlock*>(object);
        b->next = freeLists[size / 8];
        freeLists[size / 8] = b;
    } else {
        std::free(object);
    }
}

void MarkObject(gc_object* o) {
    if (!o || (o->flags & 3) != gcCounters.markBit) return;
    o->flags ^= 1;
    Unlink(o);
    Append(&L().gray, o);
}

void MarkNow(gc_object* o) {
    if (!o || (o->flags & 3) != gcCounters.markBit) return;
    o->flags ^= 1;
    gcCounters.markedBytes += o->AllocSize();
    Unlink(o);
    Append(&L().black, o);
    o->Mark();
}

void SetRootMarker(void (*marker)()) { rootMarker = marker; }

void MarkRoots() {
    if (rootMarker) rootMarker();
}

void MarkStep(int32_t limit) {
    gc_object* gray = &L().gray;
    while (gcCounters.markedBytes < limit && !IsEmpty(gray)) {
        gc_object* o = gray->succ;
        Unlink(o);
        Append(&L().black, o);
        gcCounters.markedBytes += o->AllocSize();
        o->Mark();
    }
}

void Sweep() {
    Lists& l = L();
    if (gcCounters.allocatedBytes != gcCounters.markedBytes) {
        SpliceAll(&l.white, &l.garbage);
        gcCounters.garbageBytes += gcCounters.allocatedBytes - gcCounters.markedBytes;
    }
    SpliceAll(&l.black, &l.white);
    gcCounters.allocatedBytes = gcCounters.markedBytes;
    gcCounters.markedBytes = 0;
    gcCounters.markBit = 1 - gcCounters.markBit;
}

void CollectGarbage(gc_object* hostDelegate) {
    MarkNow(hostDelegate);
    int32_t external = gcCounters.externalBytes.load();
    if (gcCounters.newBytes + external > kGcTriggerBytes) {
        gcCounters.externalBytes.fetch_sub(external);
        MarkStep(INT32_MAX);
        Sweep();
        MarkRoots();
        gcCounters.newBytes = 0;
    } else {
        int64_t n = gcCounters.newBytes;
        int64_t limit = n + n * (static_cast<int64_t>(gcCounters.allocatedBytes) - n) / kGcTriggerBytes;
        MarkStep(static_cast<int32_t>(std::clamp<int64_t>(limit, INT32_MIN, INT32_MAX)));
    }
}

void AddExternalBytes(int32_t n) { gcCounters.externalBytes.fetch_add(n); }

void ResetObjectLists() {
    Lists& l = L();
    for (gc_object* s : {static_cast<gc_object*>(&l.white), static_cast<gc_object*>(&l.gray),
                         static_cast<gc_object*>(&l.black), static_cast<gc_object*>(&l.garbage)}) {
        s->succ = s->pred = s;
    }
}

int CountObjects(GcList which) {
    gc_object* list = ListOf(which);
    int n = 0;
    for (gc_object* o = list->succ; o != list; o = o->succ) ++n;
    return n;
}

bool IsOnList(const gc_object* object, GcList which) {
    gc_object* list = ListOf(which);
    for (gc_object* o = list->succ; o != list; o = o->succ)
        if (o == object) return true;
    return false;
}
