// object.h: Object, the base of every application-level collected class.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/ref.h"
#include "runtime/string.h"

class Object : public gc_object {
public:
    virtual bool Equals(Object* other) { return this == other; }
    // The difference of the two addresses, cut to an int.
    virtual int Compare(Object* other) {
        return static_cast<int>(reinterpret_cast<intptr_t>(this) - reinterpret_cast<intptr_t>(other));
    }
    // The text a debugger shows for this object.
    virtual String DebugText() { return String("+Object\n"); }
};
