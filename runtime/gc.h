// gc.h: collected objects and the incremental mark-and-sweep collector.
//
// Every application-level object derives from gc_object and is created with a
// plain `new`; the class's operator new is the collector's allocator and users
// never delete. Marking and sweeping run only in CollectGarbage, between host
// events, so objects held only by locals survive the event that made them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct gc_static_t {};
// Tag for objects that live in static storage (the empty arrays): colour 3,
// never listed, never marked, never reclaimed.
constexpr gc_static_t gc_static{};

struct gc_object {
    gc_object* succ;  // next object on the list this object is on
    gc_object* pred;  // previous object on that list
    int flags;        // bits 3..: allocation size in bytes (multiple of 8); bits 0..1: colour

    gc_object();
    explicit gc_object(gc_static_t);
    gc_object(const gc_object&) = delete;
    gc_object& operator=(const gc_object&) = delete;
    virtual ~gc_object();
    // Marks the collected objects this one refers to (MarkObject on each field).
    virtual void Mark() {}

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::size_t extra);  // variable-sized objects
    static void operator delete(void* p);
    static void operator delete(void* p, std::size_t extra);

    int AllocSize() const { return flags & ~7; }
};

// Collector state; read by tests and benchmarks, written only by gc.cpp.
struct GcCounters {
    int32_t newBytes = 0;        // allocated since the last full collection (objects + string reps)
    std::atomic<int32_t> externalBytes{0};  // loader buffers since the last full collection
    int32_t allocatedBytes = 0;  // objects on the white, gray and black lists
    int32_t markedBytes = 0;     // objects marked in this cycle
    int32_t garbageBytes = 0;    // objects waiting on the garbage list
    int markBit = 1;             // colour value meaning "white" in this cycle
};
extern GcCounters gcCounters;

// Full collection threshold: 8 MiB of new and external bytes.
constexpr int32_t kGcTriggerBytes = 0x800000;

void* AllocateObject(std::size_t size);
void ReleaseObjectMemory(void* object, int size);
void MarkObject(gc_object* object);
void MarkNow(gc_object* object);
void MarkRoots();
void MarkStep(int32_t limit);
void Sweep();
void CollectGarbage(gc_object* hostDelegate);
void AddExternalBytes(int32_t n);
// String representations count toward the collector's trigger.
inline void AddNewBytes(int32_t n) { gcCounters.newBytes += n; }

// The host installs the function that marks its root globals in order.
void SetRootMarker(void (*marker)());
// Makes the four object lists empty (start-up).
void ResetObjectLists();

// Inspection for tests: number of objects on each list.
enum class GcList { White, Gray, Black, Garbage };
int CountObjects(GcList list);
bool IsOnList(const gc_object* object, GcList list);
