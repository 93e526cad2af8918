// The collector's accounting and object lifetimes.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/object.h"
#include "runtime/ref.h"

namespace {

int destroyed = 0;

struct Cell : Object {
    Ref<Cell> next;
    Cell* unbarriered = nullptr;  // a field stored without the barrier, for contrast
    int tag;
    explicit Cell(int tag = 0) : next(nullptr), tag(tag) {}
    ~Cell() override { ++destroyed; }
    void Mark() override {
        MarkObject(next);
        MarkObject(unbarriered);
    }
};

Ref<Cell> root;  // the test's only root global
Ref<Cell> delegate;

void MarkTestRoots() { MarkObject(root); }

// Forces the full collection path of the host's step.
void FullCollection() {
    AddExternalBytes(kGcTriggerBytes + 1);
    CollectGarbage(delegate);
}

// Each test starts from an empty collector: no listed objects, no garbage,
// counters at zero.
class Collector : public ::testing::Test {
protected:
    void SetUp() override {
        SetRootMarker(MarkTestRoots);
        root = nullptr;
        delegate = nullptr;
        // The first collection finishes the cycle earlier tests started, the
        // second sends everything they left behind to the garbage list.
        FullCollection();
        FullCollection();
        ASSERT_EQ(CountObjects(GcList::White), 0);
        // One allocation larger than all garbage destroys it; the allocation
        // itself is then the only listed object and is taken off by hand.
        gc_object* drain = Array<int>(gcCounters.garbageBytes / 4 + 1).GetRep();
        ASSERT_EQ(CountObjects(GcList::Garbage), 0);
        ResetObjectLists();
        delete drain;
        gcCounters.newBytes = 0;
        gcCounters.externalBytes = 0;
        gcCounters.allocatedBytes = 0;
        gcCounters.markedBytes = 0;
        gcCounters.garbageBytes = 0;
        destroyed = 0;
    }
    void TearDown() override { SetRootMarker(nullptr); }
};

TEST_F(Collector, ObjectHeldOnlyByALocalSurvivesAllocationsInTheSameEvent) {
    Cell* local = new Cell(7);
    // Far more than the full-collection threshold, all inside one event.
    for (int i = 0; i < 3000; ++i) {
        Array<int> big(1000);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(IsOnList(local, GcList::White));
    EXPECT_EQ(local->tag, 7);
}

TEST_F(Collector, BarrierKeepsANewObjectStoredIntoABlackOne) {
    root = new Cell;
    FullCollection();      // the new cycle starts with the root gray
    MarkStep(INT32_MAX);   // ... and scans it: the root is black
    ASSERT_TRUE(IsOnList(root, GcList::Black));

    Cell* kept = new Cell(1);
    root->next = kept;  // barrier: turns it gray
    EXPECT_TRUE(IsOnList(kept, GcList::Gray));
    Cell* lost = new Cell(2);
    root->unbarriered = lost;  // the same store without the barrier

    FullCollection();
    EXPECT_TRUE(IsOnList(kept, GcList::White));
    EXPECT_TRUE(IsOnList(lost, GcList::Garbage));
    root->unbarriered = nullptr;
}

TEST_F(Collector, ObjectArrayElementStoresRunTheBarrier) {
    Array<Cell*> cells(2);
    root = new Cell;
    MarkObject(cells);  // the array is reached this cycle, as through a field
    MarkStep(INT32_MAX);
    ASSERT_TRUE(IsOnList(cells.GetRep(), GcList::Black));
    Cell* element = new Cell(3);
    cells[1] = element;
    EXPECT_TRUE(IsOnList(element, GcList::Gray));
}

TEST_F(Collector, UnreachableObjectIsDestroyedLazilyAfterTheCycleThatMissesIt) {
    Cell* a = new Cell(1);
    root = new Cell;
    root->next = a;
    FullCollection();
    MarkStep(INT32_MAX);  // this cycle has already reached a
    root->next = nullptr;

    FullCollection();  // a was marked in this cycle: it survives it
    EXPECT_TRUE(IsOnList(a, GcList::White));
    FullCollection();  // missed by this cycle's marking
    EXPECT_TRUE(IsOnList(a, GcList::Garbage));
    EXPECT_EQ(gcCounters.garbageBytes, a->AllocSize());
    EXPECT_EQ(destroyed, 0);

    new Cell;  // the next allocation destroys at least its own size of garbage
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(gcCounters.garbageBytes, 0);
}

TEST_F(Collector, AllocationDestroysOnlyAsMuchGarbageAsItNeedsAndReusesSmallBlocks) {
    Cell* first = new Cell(1);
    Cell* second = new Cell(2);
    new Cell(3);
    int cell = first->AllocSize();
    ASSERT_LE(cell, 56);  // small enough for the free lists
    FullCollection();
    ASSERT_EQ(gcCounters.garbageBytes, 3 * cell);

    // 40 bytes: destroying the first cell (in list order) is enough.
    Array<bool> small(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(gcCounters.garbageBytes, 2 * cell);
    // A cell-sized allocation destroys one more and takes its block straight back.
    Cell* again = new Cell;
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(again, second);
    EXPECT_EQ(gcCounters.garbageBytes, cell);
}

}  // namespace

namespace {

TEST_F(Collector, RequestsAreRoundedToEightBytes) {
    // An array's Rep is a 32-byte header plus its elements; bools take one byte,
    // so 25 of them make a 57-byte request, just past the free-list sizes.
    const std::pair<int, int> cases[] = {{1, 40}, {8, 40}, {9, 48}, {24, 56}, {25, 64}, {100, 136}};
    for (auto [n, size] : cases) {
        int before = gcCounters.newBytes, allocated = gcCounters.allocatedBytes;
        Array<bool> a(n);
        EXPECT_EQ(a.GetRep()->AllocSize(), size) << n;
        EXPECT_EQ(gcCounters.newBytes - before, size) << n;
        EXPECT_EQ(gcCounters.allocatedBytes - allocated, size) << n;
    }
}

TEST_F(Collector, StaticEmptyArraysAreNeverListedOrMarked) {
    Array<Cell*> empty;
    Array<int> zero(0);
    Array<String> strings(0);
    EXPECT_TRUE(Array<int>().SameAs(zero));
    for (gc_object* rep : {static_cast<gc_object*>(empty.GetRep()), static_cast<gc_object*>(zero.GetRep()),
                           static_cast<gc_object*>(strings.GetRep())}) {
        EXPECT_EQ(rep->flags & 3, 3);
        MarkObject(rep);
        MarkNow(rep);
        EXPECT_EQ(rep->succ, nullptr);
        EXPECT_EQ(rep->pred, nullptr);
    }
    root = new Cell;
    Array<Cell*> holder(1);
    holder[0] = root;
    holder = Array<Cell*>();  // assigning an empty array runs the barrier on the static Rep
    FullCollection();
    FullCollection();
    EXPECT_EQ(empty.GetRep()->succ, nullptr);
    EXPECT_EQ(zero.GetRep()->flags & 3, 3);
    for (GcList list : {GcList::White, GcList::Gray, GcList::Black, GcList::Garbage})
        EXPECT_FALSE(IsOnList(empty.GetRep(), list) || IsOnList(zero.GetRep(), list));
}

struct Holder : Object {
    Array<Cell*> cells;
    Ref<Cell> first;
    Holder() : first(nullptr) {}
    void Mark() override {
        MarkObject(cells);
        MarkObject(first);
    }
};

TEST_F(Collector, FullCollectionLeavesExactlyTheReachableBytes) {
    // Reachable: a chain of three cells from the root, a delegate holding an
    // array of two cells. Unreachable: a cycle of two cells and a lone array.
    int expected = 0;
    std::vector<gc_object*> reachable;
    auto keep = [&](gc_object* o) {
        expected += o->AllocSize();
        reachable.push_back(o);
    };
    root = new Cell;
    root->next = new Cell;
    root->next->next = new Cell;
    for (Cell* c = root; c; c = c->next) keep(c);

    Holder* d = new Holder;
    d->cells = Array<Cell*>(2);
    d->cells[0] = new Cell;
    d->cells[1] = new Cell;
    keep(d);
    keep(d->cells.GetRep());
    keep(d->cells[0]);
    keep(d->cells[1]);

    Cell* loop = new Cell;
    loop->next = new Cell;
    loop->next->next = loop;
    Array<int> lone(50);

    // The delegate is marked at every step, the roots at the start of each cycle.
    AddExternalBytes(kGcTriggerBytes + 1);
    CollectGarbage(d);
    AddExternalBytes(kGcTriggerBytes + 1);
    CollectGarbage(d);
    EXPECT_EQ(gcCounters.allocatedBytes, expected);
    // The next cycle has begun: the root is gray again, the rest white.
    EXPECT_TRUE(IsOnList(root, GcList::Gray));
    EXPECT_EQ(CountObjects(GcList::White) + CountObjects(GcList::Gray), static_cast<int>(reachable.size()));
    for (gc_object* o : reachable) EXPECT_TRUE(IsOnList(o, GcList::White) || IsOnList(o, GcList::Gray));
    EXPECT_TRUE(IsOnList(loop, GcList::Garbage));
    EXPECT_TRUE(IsOnList(lone.GetRep(), GcList::Garbage));
    EXPECT_EQ(gcCounters.garbageBytes, 2 * loop->AllocSize() + lone.GetRep()->AllocSize());
    EXPECT_EQ(gcCounters.newBytes, 0);
    EXPECT_EQ(gcCounters.externalBytes.load(), 0);
}

TEST_F(Collector, IncrementalStepsPaceMarkingByNewBytes) {
    root = new Cell;
    for (int i = 0; i < 10; ++i) {
        Cell* c = new Cell;
        c->next = root->next;
        root->next = c;
    }
    FullCollection();  // the root is gray, newBytes is 0
    ASSERT_EQ(CountObjects(GcList::Gray), 1);
    CollectGarbage(nullptr);  // nothing new allocated: no marking work
    EXPECT_EQ(CountObjects(GcList::Gray), 1);
    new Cell;  // one cell of new bytes allows about one cell of marking
    CollectGarbage(nullptr);
    EXPECT_EQ(CountObjects(GcList::Black), 1);
    EXPECT_EQ(CountObjects(GcList::Gray), 1);
}

}  // namespace
