// app.h: the application layer over the host: the application base c_App,
// the delegate that receives every host event and owns the devices, and the
// application-level globals through which the program reaches the devices.
// The collected globals are the collector's roots.
#pragma once

#include "audio/audio_device.h"
#include "graphics/graphics_context.h"
#include "graphics/gxtk_graphics.h"
#include "host/device_hooks.h"
#include "host/game.h"
#include "host/input.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"

class c_App : public Object {
public:
    c_App();
    // Each returns a value nobody reads; the base versions do nothing.
    virtual int OnCreate();
    virtual int OnUpdate();
    virtual int OnRender();
    // The window's close button or the quit key: 1 ends the program at once (the base does),
    // 0 leaves it to the application.
    virtual int OnCloseRequest();
};

// The application's name for the host's display mode: one class, so the start-up list keeps
// the host's objects instead of copying them.
using c_DisplayMode = BBDisplayMode;

class c_GameDelegate : public BBGameDelegate {
public:
    void Mark() override;

    void Start() override;
    void Suspend() override;
    void Resume() override;
    void Update() override;
    void Render() override;
    void KeyEvent(int kind, int code) override;
    void MouseEvent(int kind, int button, float x, float y, float wheel) override;
    void TouchEvent(int kind, int finger, float x, float y) override;
    void MotionEvent(int kind, int data, float x, float y, float z) override;
    void DiscardGraphics() override;

    Ref<gxtkGraphics> graphics;    // drawing device, made by Start
    Ref<gxtkAudio> audio;          // sample-audio device, made by Start
    Ref<c_InputDevice> input;      // keyboard, mouse and joysticks, made by Start
};

// >> Application-level globals (collected ones are roots, marked by MarkAppRoots;
// audioDevice belongs to the audio library; graphicsDevice, graphicsContext, renderDevice,
// deviceWidth and deviceHeight to the drawing layer)
extern Ref<c_App> currentApp;
extern Ref<c_GameDelegate> currentDelegate;
extern Ref<c_InputDevice> inputDevice;
extern Array<c_DisplayMode*> displayModes;  // distinct modes of the primary monitor, in its order
extern Ref<c_DisplayMode> desktopDisplayMode;

// Start-up: every global to its initial value, and the root marker installed.
void InitAppGlobals();
// Marks the root globals, in their fixed order (installed with SetRootMarker).
void MarkAppRoots();
// Makes app the application and attaches a new delegate to the host;
// a second registration is a runtime error.
void RegisterApp(c_App* app);
// The delegate's joystick poll: the host fills the port's state.
bool PollHostJoystick(int port, c_JoyState* state);
// Takes the host's window size into deviceWidth/deviceHeight; the application
// calls it after opening a new window.
void RefreshDeviceSize();
