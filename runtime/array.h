// array.h: Array<T>, a fixed-length array held in a collected Rep.
//
// Arrays are shared by reference and never copied implicitly. Element types:
// int, float, bool, String and pointers to collected classes. Pointer elements
// are stored as Ref<U>, so writing an element runs the write barrier, and a
// Rep of pointers marks its elements at once when it is scanned. Length 0 is
// always the type's static empty Rep (colour 3: never listed or collected).
// Element access does no bounds test.
#pragma once

#include <new>
#include <type_traits>

#include "runtime/gc.h"
#include "runtime/ref.h"
#include "runtime/string.h"

template <class T>
struct ArrayElement {
    using Stored = T;
    static void MarkAll(Stored*, int) {}
};

template <class U>
struct ArrayElement<U*> {
    using Stored = Ref<U>;
    static void MarkAll(Stored* data, int n) {
        for (int i = 0; i < n; ++i) MarkNow(static_cast<gc_object*>(data[i].get()));
    }
};

template <class T>
class Array {
public:
    using Stored = typename ArrayElement<T>::Stored;

    struct Rep : gc_object {
        int length;

        explicit Rep(int n) : length(n) {
            for (int i = 0; i < n; ++i) new (Data() + i) Stored();
        }
        explicit Rep(gc_static_t) : gc_object(gc_static), length(0) {}
        ~Rep() override {
            for (int i = 0; i < length; ++i) Data()[i].~Stored();
        }
        void Mark() override { ArrayElement<T>::MarkAll(Data(), length); }
        // The elements follow the header; it is a multiple of 8 bytes long.
        Stored* Data() { return reinterpret_cast<Stored*>(this + 1); }

        static Rep* Empty() {
            static Rep empty(gc_static);
            return &empty;
        }
        static Rep* New(int n) {
            if (n <= 0) return Empty();
            return new (sizeof(Stored) * static_cast<std::size_t>(n)) Rep(n);
        }
    };
    static_assert(sizeof(Rep) % 8 == 0, "elements must start 8-byte aligned");

    Array() : rep_(Rep::Empty()) {}
    explicit Array(int n) : rep_(Rep::New(n)) {}
    Array(const Array& other) : rep_(other.rep_) {}
    // Assignment is how arrays are stored into fields and globals: write barrier.
    Array& operator=(const Array& other) {
        MarkObject(other.rep_);
        rep_ = other.rep_;
        return *this;
    }

    int Length() const { return rep_->length; }
    Stored& operator[](int i) const { return rep_->Data()[i]; }
    Stored* begin() const { return rep_->Data(); }
    Stored* end() const { return rep_->Data() + rep_->length; }

    // A new array of n elements: the first min(n, Length()) copied, the rest zero.
    Array Resize(int n) const {
        Array out(n);
        int k = n < Length() ? n : Length();
        for (int i = 0; i < k; ++i) out[i] = (*this)[i];
        return out;
    }

    // A new array of elements from..to-1, the bounds clamped as for strings.
    Array Slice(int from, int to) const {
        int length = Length();
        from = ClampSliceIndex(from, length);
        to = ClampSliceIndex(to, length);
        if (to <= from) return Array();
        Array out(to - from);
        for (int i = from; i < to; ++i) out[i - from] = (*this)[i];
        return out;
    }
    Array Slice(int from) const { return Slice(from, Length()); }

    Rep* GetRep() const { return rep_; }
    bool SameAs(const Array& other) const { return rep_ == other.rep_; }

private:
    Rep* rep_;
};

template <class T>
inline void MarkObject(const Array<T>& array) { MarkObject(static_cast<gc_object*>(array.GetRep())); }
template <class T>
inline void MarkNow(const Array<T>& array) { MarkNow(static_cast<gc_object*>(array.GetRep())); }
