// stack.h: c_Stack, a growable collected list of object references.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"

// T is a collected class. The capacity is data's length; it grows to
// 2 * length + 10 when full, so a new stack holds 10, then 30, then 70.
template <class T>
class c_Stack : public Object {
public:
    Array<T*> data;
    int length = 0;

    void Mark() override { MarkObject(data); }

    int Push(T* object) {
        if (length == data.Length()) data = data.Resize(length * 2 + 10);
        data[length] = object;
        length += 1;
        return length;
    }

    int Length() const { return length; }
    T* Get(int i) const { return data[i]; }

    // Exactly the pushed elements, in push order; empty gives the static empty array.
    Array<T*> ToArray() const { return data.Slice(0, length); }
};
