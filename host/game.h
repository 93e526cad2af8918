// game.h: the host object. BBGame is the platform-neutral host with the event
// dispatch into the application delegate; BBGlfwGame owns the GLFW window, its
// OpenGL context and the main loop; BBZanthropGame is the class the program
// instantiates. Exactly one host exists; it is reached through currentHost and
// never destroyed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/input.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"

struct GLFWwindow;
class ThrowableObject;

// OpenWindow flag bits.
enum : int {
    kWindowFullscreen = 1,
    kWindowResizable = 2,
    kWindowDecorated = 4,
    kWindowFloating = 8,
    kWindowDepthBuffer = 16,
    kWindowSingleBuffer = 32,
    kWindowSecondMonitor = 64,
    kWindowStencilBuffer = 128,
};

class BBDisplayMode : public Object {
public:
    BBDisplayMode(int w, int h) : width(w), height(h) {}
    int width;   // pixels
    int height;  // pixels
};

// What the host calls into: the application's side of every event. BBGame holds one and
// dispatches each event to it; c_GameDelegate (app.h) is the application's.
class BBGameDelegate : public Object {
public:
    virtual void Start() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;
    virtual void KeyEvent(int kind, int code) = 0;
    virtual void MouseEvent(int kind, int button, float x, float y, float wheel) = 0;
    virtual void TouchEvent(int kind, int finger, float x, float y) = 0;
    virtual void MotionEvent(int kind, int data, float x, float y, float z) = 0;
    virtual void DiscardGraphics() = 0;
    // A key, button or pointer movement reached the window while the loop waits for its next
    // update, which will deliver it: what that input may start can get ready meanwhile.
    virtual void InputArriving() {}
};

class BBGame {
public:
    BBGame();
    virtual ~BBGame();

    virtual void AttachDelegate(BBGameDelegate* d);
    virtual BBGameDelegate* GetDelegate();
    virtual void SetHostFlag(int flag);
    virtual int HostFlag();
    virtual void SetUpdateRate(int hz);
    virtual int UpdateRate();
    virtual bool IsStarted();
    virtual bool IsSuspended();
    virtual int Milliseconds();
    virtual void GetDate(Array<int> date);
    virtual int SaveState(const String& text);
    virtual String LoadState();
    virtual String LoadString(const String& path);
    virtual int CountJoysticks(bool refresh);
    virtual bool PollJoystick(int port, Array<float> joyX, Array<float> joyY, Array<float> joyZ,
                              Array<bool> buttons);
    virtual void OpenUrl(const String& url);
    virtual void SetMouseVisible(bool visible);
    virtual void SetMousePos(double x, double y);
    virtual void SetClipboard(const String& text);
    virtual String GetClipboard();
    virtual int WindowWidth();
    virtual int WindowHeight();
    virtual void OpenWindow(int width, int height, int flags);
    virtual void SetWindowIcon(const String& path);
    virtual void SetWindowPosition(int x, int y);
    virtual void SetWindowSize(int width, int height);
    virtual void SetWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
    virtual void SetWindowTitle(const String& title);
    virtual Array<BBDisplayMode*> GetDisplayModes();
    virtual BBDisplayMode* GetDesktopMode();
    // The mode each connected monitor shows now (empty when none is known; null for a monitor
    // that tells none).
    virtual Array<BBDisplayMode*> GetMonitorModes();
    virtual void SetSwapInterval(int interval);
    virtual String MapDataPath(const String& path);
    virtual FILE* OpenFile(const String& path, const char* mode);
    virtual unsigned char* LoadData(const String& path, int* outSize);
    // Pixels (owned by the caller, freed with free) or null.
    virtual unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth);
    // Samples (owned by the caller, freed with free) or null.
    virtual unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* bytesPerSample,
                                         int* hertz);
    virtual void ReportUncaughtException(ThrowableObject* ex);
    virtual void CollectGarbage();
    virtual void StartApp();
    virtual void SuspendApp();
    virtual void ResumeApp();
    virtual void UpdateApp();
    virtual void RenderApp();
    virtual void KeyEvent(int kind, int code);
    virtual void MouseEvent(int kind, int button, float x, float y, float wheel);
    virtual void TouchEvent(int kind, int finger, float x, float y);
    virtual void MotionEvent(int kind, int data, float x, float y, float z);
    virtual void DiscardGraphics();
    void InputArriving();

    Ref<BBGameDelegate> delegate;  // the application delegate; marked by every collector step
    int hostFlag = 0;              // stored and returned, read by nothing else
    int updateRate = 0;            // updates per second; 0 = one update per loop pass
    bool started = false;          // StartApp has run
    bool suspended = false;

private:
    String ReadWholeFile(const String& path);
    // One delegate call under the exception handler, then one collector step.
    template <class Call>
    void Dispatch(Call call);
};

class BBGlfwGame : public BBGame {
public:
    BBGlfwGame();

    void SetUpdateRate(int hz) override;
    int Milliseconds() override;
    int CountJoysticks(bool refresh) override;
    bool PollJoystick(int port, Array<float> joyX, Array<float> joyY, Array<float> joyZ,
                      Array<bool> buttons) override;
    void OpenUrl(const String& url) override;
    void SetMouseVisible(bool visible) override;
    void SetMousePos(double x, double y) override;
    void SetClipboard(const String& text) override;
    String GetClipboard() override;
    int WindowWidth() override;
    int WindowHeight() override;
    void OpenWindow(int width, int height, int flags) override;
    void SetWindowIcon(const String& path) override;
    void SetWindowPosition(int x, int y) override;
    void SetWindowSize(int width, int height) override;
    void SetWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) override;
    void SetWindowTitle(const String& title) override;
    Array<BBDisplayMode*> GetDisplayModes() override;
    BBDisplayMode* GetDesktopMode() override;
    Array<BBDisplayMode*> GetMonitorModes() override;
    void SetSwapInterval(int interval) override;
    String MapDataPath(const String& path) override;
    FILE* OpenFile(const String& path, const char* mode) override;
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
    unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* bytesPerSample,
                                 int* hertz) override;

    // The main loop: opens the first window, starts the application and runs
    // passes until the window's close flag is set.
    void Run();
    // One pass: render, swap, sleep until the next update is due, poll events, updates.
    void RunPass();
    // Sleeps until nextUpdate when an update is scheduled in the future; input that arrives on
    // the window meanwhile is announced to the delegate (InputArriving) once, as it arrives.
    void WaitForNextUpdate();
    // The fixed-rate updates of one pass: at most four, then the backlog is dropped.
    void RunDueUpdates();

    // Called when a modal dialog has closed (the dialogs' hook): see glfw_game.cpp.
    void AfterBlockingDialog();

    // Copies the primary monitor's current video mode into the desktop fields.
    void ReadDesktopMode();

    int desktopWidth = 0, desktopHeight = 0;  // primary monitor's mode at start, pixels
    int desktopRedBits = 0, desktopGreenBits = 0, desktopBlueBits = 0;
    int desktopRefreshRate = 0;               // hertz
    GLFWwindow* window = nullptr;             // the current window
    int windowWidth = 0, windowHeight = 0;    // screen coordinates
    int swapInterval = 1;                     // applied to every new context; < 0: leave the driver's
    double updatePeriod = 0;                  // seconds between updates
    double nextUpdate = 0;                    // clock time the next update is due; 0 = not scheduled
    int joystickIds[4] = {0, 0, 0, 0};        // GLFW ids of the listed joysticks
    int joystickCount = 0;                    // entries used in joystickIds
    bool joysticksListed = false;             // joystickIds has been filled
    bool pointerToRead = false;               // the cursor was hidden: the next poll reads its position
    std::string windowTitle;                  // the application's last title, given to every new window; "" = the program's name
    String windowIcon;                        // the application's icon picture, given to every new window; "" = none

private:
    unsigned long requestAtPoll = 0;  // the X connection's next request number after the last poll
    void ListJoysticks();
    void ReadPointerOnce();
    bool EventsMayWait();
    bool InputArrivesWithin(double seconds);
    void ReleaseHeldKeys();
};

class BBZanthropGame : public BBGlfwGame {};

// The one host; null until the entry point creates it.
extern BBGame* currentHost;
