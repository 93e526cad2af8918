// The delegate between host and application: start order, per-update input,
// display modes, collector roots, the close request and fatal paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app.h"
#include "platform/stream.h"
#include "host/game.h"
#include "host/host_clock.h"
#include "runtime/error.h"
#include "runtime/gc.h"
#include "tests/runtime/child_process.h"

namespace {

// The host's clock reads this value instead of real time; SetUp starts it at 100.0, and tests move
// it forward to make updates come due.
double fakeNow = 0;
double FakeNow() { return fakeNow; }
// Sleeping returns at once, so catching up never waits on real time.
void FakeSleep(int64_t) {}

// A windowless host with a scripted monitor.
class TestHost : public BBZanthropGame {
public:
    // The scripted monitor list, in order and with repeats. GetDisplayModes builds a new array of
    // new modes from it on each call.
    std::vector<std::pair<int, int>> modes;
    bool hasDesktop = true;
    Array<BBDisplayMode*> GetDisplayModes() override {
        Array<BBDisplayMode*> out(static_cast<int>(modes.size()));
        for (size_t i = 0; i < modes.size(); ++i) out[static_cast<int>(i)] = new BBDisplayMode(modes[i].first, modes[i].second);
        return out;
    }
    // With hasDesktop false there is no desktop mode, and the delegate takes the window size
    // instead.
    BBDisplayMode* GetDesktopMode() override { return hasDesktop ? new BBDisplayMode(1920, 1080) : nullptr; }
    bool PollJoystick(int, Array<float>, Array<float>, Array<float>, Array<bool>) override { return false; }
};

// Records what each call of the application saw.
class RecordingApp : public c_App {
public:
    std::vector<std::string> calls;
    std::vector<int> hitsOfA;
    std::vector<int> chars;
    bool inputReadyAtCreate = false;
    int deviceWidthAtCreate = -1;
    bool throwInUpdate = false;
    int OnCreate() override {
        calls.push_back("create");
        // Records whether the input device already existed when OnCreate ran, which is how the
        // start-order test sees the devices made first.
        inputReadyAtCreate = inputDevice != nullptr;
        deviceWidthAtCreate = deviceWidth;
        return 0;
    }
    int OnUpdate() override {
        calls.push_back("update");
        // Throws before any input is read, so the exception leaves OnUpdate with nothing recorded
        // for that update.
        if (throwInUpdate) Throw(new ThrowableObject());
        // Each update appends one entry to hitsOfA and to chars, so the vectors show which of
        // several catch-up updates saw the input.
        hitsOfA.push_back(inputDevice->KeyHit('A'));
        chars.push_back(inputDevice->GetChar());
        return 0;
    }
    int OnRender() override {
        calls.push_back("render");
        return 0;
    }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real clock is saved here and put back in TearDown, because hostClock is global and
        // outlives this fixture.
        saved = hostClock;
        hostClock = {FakeNow, FakeSleep};
        fakeNow = 100.0;
        currentHost = &host;
        host.windowWidth = 680;
        host.windowHeight = 552;
        deviceHooks = {};  // no display or sound card: the delegate runs without its devices
        // The list has two repeated sizes. 480 x 640 still counts as a new size because width and
        // height are compared in order.
        host.modes = {{640, 480}, {800, 600}, {640, 480}, {1024, 768}, {800, 600}, {480, 640}};
        InitAppGlobals();
        app = new RecordingApp();
        RegisterApp(app);
    }
    void TearDown() override {
        hostClock = saved;
        currentHost = nullptr;
    }
    HostClock saved{};
    TestHost host;
    RecordingApp* app = nullptr;
};

}  // namespace

TEST_F(AppTest, StartMakesTheDevicesBeforeOnCreate) {
    EXPECT_EQ(host.GetDelegate(), static_cast<BBGameDelegate*>(currentDelegate));
    host.StartApp();
    host.StartApp();  // a second start is ignored
    EXPECT_EQ(app->calls, (std::vector<std::string>{"create"}));
    EXPECT_TRUE(app->inputReadyAtCreate);
    EXPECT_EQ(app->deviceWidthAtCreate, 680);
    EXPECT_EQ(deviceHeight, 552);
    ASSERT_NE(inputDevice, nullptr);
    EXPECT_EQ(static_cast<c_InputDevice*>(inputDevice), static_cast<c_InputDevice*>(currentDelegate->input));
    for (int port = 0; port < 4; ++port) EXPECT_NE(inputDevice->joyStates[port], nullptr);
}

TEST_F(AppTest, DisplayModesKeepTheFirstOfEachSizeInMonitorOrder) {
    host.StartApp();
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < displayModes.Length(); ++i) got.push_back({displayModes[i]->width, displayModes[i]->height});
    // Traced: 640x480 kept, 800x600 kept, 640x480 dropped, 1024x768 kept, 800x600 dropped, 480x640
    // kept, which leaves four.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{640, 480}, {800, 600}, {1024, 768}, {480, 640}}));
    EXPECT_EQ(desktopDisplayMode->width, 1920);
    EXPECT_EQ(desktopDisplayMode->height, 1080);
}

TEST_F(AppTest, WithoutADesktopModeTheWindowSizeStandsIn) {
    host.hasDesktop = false;
    host.StartApp();
    EXPECT_EQ(desktopDisplayMode->width, 680);
    EXPECT_EQ(desktopDisplayMode->height, 552);
}

TEST_F(AppTest, OnlyTheFirstCatchUpUpdateSeesThePassInput) {
    host.StartApp();
    host.SetUpdateRate(4);
    host.RunDueUpdates();  // schedules: next due 100.25
    app->hitsOfA.clear();
    app->chars.clear();
    // Polling: press and release A, type a character.
    host.KeyEvent(kEventKeyDown, 'A');
    host.KeyEvent(kEventChar, 'a');
    host.KeyEvent(kEventKeyUp, 'A');
    fakeNow = 100.8;  // three updates due
    // At four updates a second, the due times are 100.25, 100.5 and 100.75. All three are at or
    // before 100.8, and the next one, 101.0, is not.
    host.RunDueUpdates();
    // The key-down and key-up both arrived before this pass, so the first update sees one hit. The
    // two catch-up updates after it see none.
    EXPECT_EQ(app->hitsOfA, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(app->chars, (std::vector<int>{'a', 0, 0}));
}

TEST_F(AppTest, WindowSizeChangesReachTheApplicationAtTheNextRender) {
    host.StartApp();
    host.windowWidth = 1020;
    host.windowHeight = 828;
    host.RenderApp();
    EXPECT_EQ(deviceWidth, 1020);
    EXPECT_EQ(deviceHeight, 828);
    EXPECT_EQ(app->calls.back(), "render");
}

TEST_F(AppTest, RootsKeepTheApplicationAndDevicesThroughFullCollections) {
    host.StartApp();
    gc_object* loose = new RecordingApp();  // reachable from nothing
    for (int i = 0; i < 3; ++i) {
        AddExternalBytes(kGcTriggerBytes + 1);  // forces a full collection at the next step
        host.CollectGarbage();
    }
    // The loose object being collected shows that full collections really ran, so the live objects
    // surviving them proves they are rooted.
    EXPECT_TRUE(IsOnList(loose, GcList::Garbage));
    for (gc_object* live : {static_cast<gc_object*>(app), static_cast<gc_object*>(currentDelegate.get()),
                            static_cast<gc_object*>(inputDevice.get()),
                            static_cast<gc_object*>(inputDevice->joyStates[3].get()),
                            static_cast<gc_object*>(desktopDisplayMode.get()),
                            static_cast<gc_object*>(scratchBuffer.get())}) {
        EXPECT_FALSE(IsOnList(live, GcList::Garbage));
    }
}

TEST_F(AppTest, SecondRegistrationIsARuntimeError) {
    // The error ends the process, so it runs in a child. Status 255 is the low byte of an exit
    // code of -1.
    ChildResult r = RunInChild([] { RegisterApp(new c_App()); });
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("Zanthrop Runtime Error : App has already been created\n"), std::string::npos) << r.out;
}

TEST_F(AppTest, CloseRequestEndsTheProcessAtOnceWithStatusZero) {
    for (int code : {kKeyCloseRequest, kKeyQuitRequest}) {
        SCOPED_TRACE(code);
        ChildResult r = RunInChild([this, code] {
            host.StartApp();
            host.KeyEvent(kEventKeyDown, code);
            host.UpdateApp();
            // Output is printed only if UpdateApp returned. An empty output shows the process
            // exited inside the update with status 0.
            printf("still running after %zu calls\n", app->calls.size());
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
    }
    // Its key-up alone ends nothing.
    host.StartApp();
    host.KeyEvent(kEventKeyUp, kKeyCloseRequest);
    host.UpdateApp();
    EXPECT_EQ(app->calls.back(), "update");
}

TEST_F(AppTest, ExceptionOutOfAnUpdateIsReportedAndEndsWithMinusOne) {
    ChildResult r = RunInChild([this] {
        host.StartApp();
        app->throwInUpdate = true;
        host.UpdateApp();
    });
    EXPECT_EQ(r.status, 255);
    // The child's stderr is shown only when the check fails, to help explain the failure.
    EXPECT_EQ(r.out, "Zanthrop Runtime Error : Uncaught Zanthrop Exception\n") << r.err;
}
