// device_hooks.h: how the delegate makes and drives the drawing and sound
// devices. The devices live in lower libraries; the program installs their
// constructors and frame calls here, and tests install recording fakes.
#pragma once

#include "runtime/object.h"

using GraphicsDevice = Object;
using AudioDevice = Object;

struct DeviceHooks {
    GraphicsDevice* (*createGraphics)();          // reads the current window size
    void (*loadDefaultFont)();                    // makes the default font current
    AudioDevice* (*createAudio)();
    void (*beginFrame)(GraphicsDevice* graphics); // device frame set-up, then the drawing context's
    void (*endFrame)(GraphicsDevice* graphics);   // ends the context's frame, flushes the batch
    void (*suspendAudio)(AudioDevice* audio);
    void (*resumeAudio)(AudioDevice* audio);
    void (*discardGraphics)(GraphicsDevice* graphics);
};

// All null until installed: a null hook is skipped.
extern DeviceHooks deviceHooks;
