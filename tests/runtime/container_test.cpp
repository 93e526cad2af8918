// c_Stack and the int-keyed red-black maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/map.h"
#include "runtime/stack.h"

namespace {

// The id lets a test see which element came back from a container.
struct Item : Object {
    int id;
    explicit Item(int id) : id(id) {}
};

TEST(Stack, GrowsByTwiceTheLengthPlusTenAndKeepsPushOrder) {
    c_Stack<Item>* stack = new c_Stack<Item>;
    // Before any push, ToArray gives the same result as an empty Array.
    EXPECT_TRUE(stack->ToArray().SameAs(Array<Item*>()));
    std::vector<int> capacities;
    for (int i = 0; i < 71; ++i) {
        EXPECT_EQ(stack->Push(new Item(i)), i + 1);
        // Records each new capacity. Each growth is twice the old length plus 10: 2*10+10=30,
        // 2*30+10=70, 2*70+10=150. So 71 pushes stop at 150.
        if (capacities.empty() || capacities.back() != stack->data.Length()) capacities.push_back(stack->data.Length());
    }
    EXPECT_EQ(capacities, (std::vector<int>{10, 30, 70, 150}));
    Array<Item*> items = stack->ToArray();
    ASSERT_EQ(items.Length(), 71);
    for (int i = 0; i < 71; ++i) EXPECT_EQ(items[i]->id, i);
}

// Checks order, parent links, colours and equal black heights; returns the black height.
template <class V>
int CheckSubtree(c_Node<V>* n, c_Node<V>* parent, long lo, long hi) {
    // A null child counts as one black leaf. Keys must lie strictly between lo and hi, which
    // narrow on the way down. Color -1 is red and 1 is black, so the result adds one for each
    // black node.
    if (!n) return 1;
    EXPECT_EQ(static_cast<c_Node<V>*>(n->parent), parent);
    EXPECT_TRUE(n->key > lo && n->key < hi) << n->key;
    EXPECT_TRUE(n->color == -1 || n->color == 1);
    if (n->color == -1) {
        EXPECT_FALSE(n->left && n->left->color == -1) << "red " << n->key << " has a red child";
        EXPECT_FALSE(n->right && n->right->color == -1) << "red " << n->key << " has a red child";
    }
    int left = CheckSubtree<V>(n->left, n, lo, n->key);
    int right = CheckSubtree<V>(n->right, n, n->key, hi);
    EXPECT_EQ(left, right) << "black heights differ below " << n->key;
    return left + (n->color == 1 ? 1 : 0);
}

template <class V>
int CheckTree(c_Map<V>* map) {
    if (map->root) {
        EXPECT_EQ(map->root->color, 1);
    }
    // The root must be black. The bounds of ±2^40 lie outside any int key.
    return CheckSubtree<V>(map->root, nullptr, -(1L << 40), 1L << 40);
}

TEST(IntMap, InsertionOrdersKeepRedBlackInvariants) {
    const int n = 200;
    std::vector<std::vector<int>> orders(4);
    for (int i = 0; i < n; ++i) {
        orders[0].push_back(i);                                  // ascending
        orders[1].push_back(n - 1 - i);                          // descending
        // The order alternates ends, giving 0, 199, 1, 198 and so on.
        orders[2].push_back(i % 2 ? n - 1 - i / 2 : i / 2);      // zig-zag from both ends
    }
    orders[3] = orders[0];
    // The fixed seed keeps the shuffled order the same on every run.
    std::shuffle(orders[3].begin(), orders[3].end(), std::mt19937(12345));

    for (const std::vector<int>& order : orders) {
        c_IntMap<Item>* map = new c_IntMap<Item>;
        for (int key : order) {
            // The keys key*3-100 run from -100 to 497, negatives included. key*3-99 is never
            // stored, so Contains must answer false for it.
            ASSERT_TRUE(map->Add(key * 3 - 100, new Item(key)));
            CheckTree(map);
            // Stops at the first broken invariant, so the report is not flooded by the failures
            // that follow it.
            if (::testing::Test::HasFailure()) return;
        }
        // 200 keys: a red-black tree is at most 2*log2(201) deep, so black height >= 5.
        EXPECT_GE(CheckTree(map), 5);
        for (int key = 0; key < n; ++key) {
            Item* item = map->Get(key * 3 - 100);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->id, key);
            EXPECT_FALSE(map->Contains(key * 3 - 99));
        }
    }
}

TEST(IntMap, DuplicateKeyKeepsTheFirstValue) {
    c_IntMap2<Item>* map = new c_IntMap2<Item>;
    Item* first = new Item(1);
    EXPECT_TRUE(map->Add(65536 * 640 + 480, first));
    EXPECT_TRUE(map->Add(65536 * 800 + 600, new Item(2)));
    // Adding an existing key returns false and leaves the first value in place. An absent key
    // reads as null.
    EXPECT_FALSE(map->Add(65536 * 640 + 480, new Item(3)));
    EXPECT_EQ(map->Get(65536 * 640 + 480), first);
    EXPECT_EQ(map->Get(7), nullptr);
    EXPECT_TRUE(map->Add(0, nullptr));  // a null value is stored but reads as absent
    EXPECT_TRUE(map->Contains(0));
    EXPECT_EQ(map->Get(0), nullptr);
    // A null leaf counts as 1, so 2 means each path from the root meets exactly one black node.
    EXPECT_EQ(CheckTree(map), 2);
}

// A collection that reaches the containers keeps every element and node.
Ref<c_IntMap<Item>> mapRoot;
Ref<c_Stack<Item>> stackRoot;
// Registered with SetRootMarker so that each collection marks both global containers and what they
// reach.
void MarkContainerRoots() {
    MarkObject(mapRoot);
    MarkObject(stackRoot);
}

TEST(Containers, ElementsStayAliveThroughCollections) {
    SetRootMarker(MarkContainerRoots);
    mapRoot = new c_IntMap<Item>;
    stackRoot = new c_Stack<Item>;
    for (int i = 0; i < 50; ++i) {
        mapRoot->Add(i, new Item(i));
        stackRoot->Push(new Item(100 + i));
    }
    for (int round = 0; round < 3; ++round) {
        // External bytes past kGcTriggerBytes are counted before each collection. The churn array
        // then reuses freed memory, where a wrongly freed node would be overwritten.
        AddExternalBytes(kGcTriggerBytes + 1);
        CollectGarbage(nullptr);
        Array<int> churn(2000);  // reuses garbage memory: a lost node would be overwritten
        for (int i = 0; i < churn.Length(); ++i) churn[i] = -1;
    }
    for (int i = 0; i < 50; ++i) {
        ASSERT_NE(mapRoot->Get(i), nullptr);
        // Each surviving element is expected on the White list after the collections.
        EXPECT_TRUE(IsOnList(mapRoot->Get(i), GcList::White)) << i;
        EXPECT_EQ(stackRoot->Get(i)->id, 100 + i);
        EXPECT_TRUE(IsOnList(stackRoot->Get(i), GcList::White)) << i;
    }
    CheckTree<Item>(mapRoot);
    // Clearing the roots and the marker keeps later tests from marking these containers.
    mapRoot = nullptr;
    stackRoot = nullptr;
    SetRootMarker(nullptr);
}

}  // namespace
