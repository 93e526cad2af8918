// app.cpp: the delegate between the host and the application: device
// creation at start, the device size refresh, update and render framing,
// input forwarding and the close request.
#include "host/app.h"

#include <unordered_set>
#include <vector>

#include "host/game.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "runtime/gc.h"

namespace {

// Start stores the returned device both in the delegate's graphics field and in the graphicsDevice
// global.
gxtkGraphics* CreateGraphics() {
    gxtkGraphics* graphics = new gxtkGraphics();
    // The program's window shows the last frame until one differs: an idle panel costs no drawing.
    graphics->skipUnchangedFrames = true;
    graphics->copyChangedRegions = true;
    return graphics;
}
// Passing null selects the default font; Start calls this hook right after the graphics device
// exists.
void LoadDefaultFont() { SetFont(nullptr); }
gxtkAudio* CreateAudio() { return new gxtkAudio(); }
// Device set-up comes first, then the drawing context's, the order the beginFrame hook declares;
// Render calls this just before OnRender.
void BeginFrame(gxtkGraphics* graphics) {
    graphics->BeginRender();
    BeginContextRender();
}
// Render calls this after OnRender and after renderDevice has been cleared.
void EndFrame(gxtkGraphics* graphics) { graphics->EndRender(); }

}  // namespace

// The real hooks, in DeviceHooks' member order; Start and Render check each entry and skip a null
// one, so tests may clear or replace any of them.
DeviceHooks deviceHooks = {CreateGraphics, LoadDefaultFont, CreateAudio, BeginFrame, EndFrame};

Ref<c_App> currentApp;
Ref<c_GameDelegate> currentDelegate;
Ref<c_InputDevice> inputDevice;
Array<c_DisplayMode*> displayModes;
Ref<c_DisplayMode> desktopDisplayMode;

c_App::c_App() {}
int c_App::OnCreate() { return 0; }
int c_App::OnUpdate() { return 0; }
int c_App::OnRender() { return 0; }
int c_App::OnCloseRequest() { return 1; }

// Each collector step calls this through the marker InitAppGlobals installs; an object reachable
// only from a global left out here is not marked by this pass.
void MarkAppRoots() {
    MarkObject(currentApp);
    MarkObject(currentDelegate);
    MarkObject(graphicsDevice);
    MarkObject(graphicsContext);
    MarkObject(audioDevice);
    MarkObject(inputDevice);
    MarkObject(displayModes);
    MarkObject(desktopDisplayMode);
    MarkObject(renderDevice);
    MarkObject(scratchBuffer);
}

// Must run before RegisterApp, since it clears currentApp, whose non-null value RegisterApp treats
// as a second registration; only graphicsContext and a scratch buffer of size 4096 are made here,
// and every device stays null until Start.
void InitAppGlobals() {
    currentApp = nullptr;
    currentDelegate = nullptr;
    graphicsDevice = nullptr;
    graphicsContext = new c_GraphicsContext();
    renderDevice = nullptr;
    audioDevice = nullptr;
    inputDevice = nullptr;
    deviceWidth = 0;
    deviceHeight = 0;
    displayModes = Array<c_DisplayMode*>();
    desktopDisplayMode = nullptr;
    scratchBuffer = new c_DataBuffer(4096);
    SetRootMarker(MarkAppRoots);
}

// currentHost must already exist; the delegate is made here, but its devices only when the host
// starts it.
void RegisterApp(c_App* app) {
    if (currentApp) RuntimeError("App has already been created");
    currentApp = app;
    currentDelegate = new c_GameDelegate();
    currentHost->AttachDelegate(currentDelegate);
}

// The state's axis and button arrays go to the host, which writes into them; the base host leaves
// them untouched and returns false.
bool PollHostJoystick(int port, c_JoyState* state) {
    return currentHost->PollJoystick(port, state->joyX, state->joyY, state->joyZ, state->buttons);
}

// With the base host both sizes stay 0.
void RefreshDeviceSize() {
    int w = currentHost->WindowWidth();
    int h = currentHost->WindowHeight();
    if (w != deviceWidth || h != deviceHeight) {
        deviceWidth = w;
        deviceHeight = h;
    }
}

// The delegate keeps its three devices alive; the host passes the delegate to every collector
// step.
void c_GameDelegate::Mark() {
    MarkObject(graphics);
    MarkObject(audio);
    MarkObject(input);
}

// Keeps the first mode of each width and height, in the monitor's order.
static Array<c_DisplayMode*> DistinctDisplayModes(Array<BBDisplayMode*> modes) {
    // The key packs the width into the high 16 bits and the height into the low 16: 1920x1080
    // gives 0x07800438; a later mode with the same key is dropped, so the first keeps its place.
    std::unordered_set<int> seen;
    std::vector<BBDisplayMode*> kept;
    for (int i = 0; i < modes.Length(); ++i) {
        BBDisplayMode* m = modes[i];
        if (seen.insert((m->width << 16) | m->height).second) kept.push_back(m);
    }
    Array<c_DisplayMode*> result(static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) result[static_cast<int>(i)] = kept[i];
    return result;
}

// Called once, by the host's StartApp: devices first, then the joystick states, window size and
// display modes, and only then OnCreate, so the application finds every device and global ready.
void c_GameDelegate::Start() {
    if (deviceHooks.createGraphics) {
        graphics = deviceHooks.createGraphics();
        graphicsDevice = graphics;
    }
    if (deviceHooks.loadDefaultFont) deviceHooks.loadDefaultFont();
    if (deviceHooks.createAudio) {
        audio = deviceHooks.createAudio();
        audioDevice = audio;
    }
    c_InputDevice* device = new c_InputDevice();
    // Four fixed ports, 0 to 3, each with its own state object.
    for (int port = 0; port < 4; ++port) device->joyStates[port] = new c_JoyState();
    input = device;
    inputDevice = device;
    RefreshDeviceSize();

    displayModes = DistinctDisplayModes(currentHost->GetDisplayModes());
    BBDisplayMode* desktop = currentHost->GetDesktopMode();
    // When the host reports no desktop mode (the base host never does), a mode is made from the
    // current device size, 0x0 under the base host.
    desktopDisplayMode = desktop ? desktop : new c_DisplayMode(deviceWidth, deviceHeight);
    currentApp->OnCreate();
}

void c_GameDelegate::Suspend() {
    if (audio) audio->Suspend();
}

void c_GameDelegate::Resume() {
    if (audio) audio->Resume();
}

// The size is refreshed before input is read, so OnUpdate sees this pass's window size;
// BeginUpdate and EndUpdate bracket the application's update.
void c_GameDelegate::Update() {
    RefreshDeviceSize();
    input->BeginUpdate(PollHostJoystick);
    currentApp->OnUpdate();
    input->EndUpdate();
}

void c_GameDelegate::Render() {
    RefreshDeviceSize();
    if (deviceHooks.beginFrame) deviceHooks.beginFrame(graphics);
    currentApp->OnRender();
    // Cleared after every frame, so each OnRender begins with no renderDevice set.
    renderDevice = nullptr;
    if (deviceHooks.endFrame) deviceHooks.endFrame(graphics);
}

// The key is recorded by input before OnCloseRequest is asked.
void c_GameDelegate::KeyEvent(int kind, int code) {
    input->KeyEvent(kind, code);
    // The close button (and the quit key): the application may ask about unsaved work first.
    if (kind == kEventKeyDown && (code == kKeyCloseRequest || code == kKeyQuitRequest) && currentApp->OnCloseRequest())
        EndApp();
}

void c_GameDelegate::MouseEvent(int kind, int button, float x, float y, float wheel) {
    input->MouseEvent(kind, button, x, y, wheel);
}

void c_GameDelegate::TouchEvent(int kind, int finger, float x, float y) {
    input->TouchEvent(kind, finger, x, y);
}

void c_GameDelegate::MotionEvent(int kind, int data, float x, float y, float z) {
    input->MotionEvent(kind, data, x, y, z);
}

// The drawing device keeps its pixels and rebuilds textures on a new context by itself.
void c_GameDelegate::DiscardGraphics() {}
