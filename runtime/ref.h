// ref.h: the one way to hold an object reference in a field or a global.
// Assigning to a Ref runs the write barrier, so a new object stored into an
// already-scanned (black) object is turned gray and survives the sweep.
#pragma once

#include "runtime/gc.h"

template <class T>
class Ref {
public:
    Ref() : ptr_(nullptr) {}
    Ref(T* p) : ptr_(p) {}  // construction: the owner is new (white) and not yet scanned
    Ref(const Ref& other) : ptr_(other.ptr_) {}
    Ref& operator=(T* p) {
        MarkObject(p);
        ptr_ = p;
        return *this;
    }
    Ref& operator=(const Ref& other) { return *this = other.ptr_; }

    operator T*() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    T* get() const { return ptr_; }

private:
    T* ptr_;
};

template <class T>
inline void MarkObject(const Ref<T>& ref) { MarkObject(static_cast<gc_object*>(ref.get())); }
template <class T>
inline void MarkNow(const Ref<T>& ref) { MarkNow(static_cast<gc_object*>(ref.get())); }
