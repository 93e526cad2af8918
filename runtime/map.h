// map.h: int-keyed red-black trees of collected values.
//
// c_Map keeps nodes ordered by its Compare operation; c_IntMap compares keys
// as plain ints. The value class V is supplied by the user (glyphs, display
// modes), so the containers are templates: c_IntMap<V> with c_Node<V>.
#pragma once

#include "runtime/object.h"
#include "runtime/ref.h"

template <class V>
class c_Node : public Object {
public:
    static constexpr int kRed = -1;
    static constexpr int kBlack = 1;

    int key;
    Ref<c_Node> right;
    Ref<c_Node> left;
    Ref<V> value;
    int color;
    Ref<c_Node> parent;

    c_Node(int key, V* value, int color, c_Node* parent)
        : key(key), right(nullptr), left(nullptr), value(value), color(color), parent(parent) {}

    void Mark() override {
        MarkObject(right);
        MarkObject(left);
        MarkObject(value);
        MarkObject(parent);
    }
};

template <class V>
class c_Map : public Object {
public:
    using Node = c_Node<V>;
    Ref<Node> root;

    c_Map() : root(nullptr) {}
    void Mark() override { MarkObject(root); }

    using Object::Compare;
    virtual int Compare(int a, int b) = 0;

    // False (and nothing changes) when the key is already present.
    bool Add(int key, V* value) {
        Node* parent = nullptr;
        int cmp = 0;
        for (Node* node = root; node;) {
            parent = node;
            cmp = Compare(key, node->key);
            if (cmp > 0) {
                node = node->right;
            } else if (cmp < 0) {
                node = node->left;
            } else {
                return false;
            }
        }
        Node* node = new Node(key, value, Node::kRed, parent);
        if (!parent) {
            root = node;
        } else if (cmp > 0) {
            parent->right = node;
        } else {
            parent->left = node;
        }
        InsertFixup(node);
        return true;
    }

    Node* FindNode(int key) {
        Node* node = root;
        while (node) {
            int cmp = Compare(key, node->key);
            if (cmp > 0) {
                node = node->right;
            } else if (cmp < 0) {
                node = node->left;
            } else {
                return node;
            }
        }
        return nullptr;
    }
    bool Contains(int key) { return FindNode(key) != nullptr; }
    // The value stored under key, or null.
    V* Get(int key) {
        Node* node = FindNode(key);
        return node ? static_cast<V*>(node->value) : nullptr;
    }

private:
    static bool IsRed(Node* n) { return n && n->color == Node::kRed; }

    void RotateLeft(Node* x) {
        Node* y = x->right;
        x->right = y->left;
        if (y->left) y->left->parent = x;
        y->parent = x->parent;
        Node* p = x->parent;
        if (!p) {
            root = y;
        } else if (p->left == x) {
            p->left = y;
        } else {
            p->right = y;
        }
        y->left = x;
        x->parent = y;
    }

    void RotateRight(Node* x) {
        Node* y = x->left;
        x->left = y->right;
        if (y->right) y->right->parent = x;
        y->parent = x->parent;
        Node* p = x->parent;
        if (!p) {
            root = y;
        } else if (p->right == x) {
            p->right = y;
        } else {
            p->left = y;
        }
        y->right = x;
        x->parent = y;
    }

    void InsertFixup(Node* node) {
        while (IsRed(node->parent)) {
            Node* parent = node->parent;
            Node* grand = parent->parent;  // exists: a red node is never the root
            if (parent == grand->left) {
                Node* uncle = grand->right;
                if (IsRed(uncle)) {
                    parent->color = Node::kBlack;
                    uncle->color = Node::kBlack;
                    grand->color = Node::kRed;
                    node = grand;
                } else {
                    if (node == parent->right) {
                        node = parent;
                        RotateLeft(node);
                        parent = node->parent;
                    }
                    parent->color = Node::kBlack;
                    grand->color = Node::kRed;
                    RotateRight(grand);
                }
            } else {
                Node* uncle = grand->left;
                if (IsRed(uncle)) {
                    parent->color = Node::kBlack;
                    uncle->color = Node::kBlack;
                    grand->color = Node::kRed;
                    node = grand;
                } else {
                    if (node == parent->left) {
                        node = parent;
                        RotateRight(node);
                        parent = node->parent;
                    }
                    parent->color = Node::kBlack;
                    grand->color = Node::kRed;
                    RotateLeft(grand);
                }
            }
        }
        root->color = Node::kBlack;
    }
};

// Keys compared as a - b in int arithmetic (wrapping like the 32-bit machine does).
template <class V>
class c_IntMap : public c_Map<V> {
public:
    int Compare(int a, int b) override {
        return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
    }
};

// Second names for a second value type (the two maps of the program hold glyphs
// and display modes); the same templates serve both.
template <class V>
using c_Node2 = c_Node<V>;
template <class V>
using c_Map2 = c_Map<V>;
template <class V>
using c_IntMap2 = c_IntMap<V>;
