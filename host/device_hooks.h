// device_hooks.h: how the delegate makes and drives its devices. The program
// uses the real constructors; tests that run without a display or sound card
// swap in their own (or none: a null hook is skipped).
#pragma once

#include "runtime/object.h"

class gxtkAudio;
class gxtkGraphics;

struct DeviceHooks {
    gxtkGraphics* (*createGraphics)();          // reads the current window size
    void (*loadDefaultFont)();                  // makes the default font current
    gxtkAudio* (*createAudio)();                // the OpenAL sample device
    void (*beginFrame)(gxtkGraphics* graphics); // device frame set-up, then the drawing context's
    void (*endFrame)(gxtkGraphics* graphics);   // flushes what is still batched
};

extern DeviceHooks deviceHooks;
