// The main loop's scheduling on made-up time: sleeping until the next update,
// the catch-up of at most four updates per pass, and the dropped backlog.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "host/app.h"
#include "host/game.h"
#include "host/host_clock.h"
#include "platform/dialogs.h"

namespace {

double fakeNow = 0;
std::vector<int64_t> sleeps;

double FakeNow() { return fakeNow; }
void FakeSleep(int64_t ms) {
    sleeps.push_back(ms);
    fakeNow += ms / 1000.0;
}

// Counts updates; can run a callback inside one to act like an application.
class CountingDelegate : public BBGameDelegate {
public:
    int updates = 0;
    void (*onUpdate)(int n) = nullptr;
    void Start() override {}
    void Suspend() override {}
    void Resume() override {}
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(updates);
    }
    void Render() override {}
    void KeyEvent(int, int) override {}
    void MouseEvent(int, int, float, float, float) override {}
    void TouchEvent(int, int, float, float) override {}
    void MotionEvent(int, int, float, float, float) override {}
    void DiscardGraphics() override {}
};

// Rate 4 makes every period a quarter second, exact in binary, so the
// strict "due later than now" comparison is tested without rounding noise.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = hostClock;
        hostClock = {FakeNow, FakeSleep};
        fakeNow = 10.0;
        sleeps.clear();
        currentHost = &host;
        delegate = new CountingDelegate();
        host.AttachDelegate(delegate);
        host.StartApp();
        host.SetUpdateRate(4);
    }
    void TearDown() override {
        hostClock = saved;
        currentHost = nullptr;
    }
    // Runs the scheduling part of one pass and returns the updates it ran.
    int Pass() {
        int before = delegate->updates;
        host.WaitForNextUpdate();
        host.RunDueUpdates();
        return delegate->updates - before;
    }
    HostClock saved{};
    BBZanthropGame host;
    CountingDelegate* delegate = nullptr;
};

}  // namespace

TEST_F(LoopTest, FirstPassSchedulesFromNowAndLaterPassesSleepUntilDue) {
    EXPECT_EQ(Pass(), 1);
    EXPECT_TRUE(sleeps.empty());  // nothing was scheduled yet
    EXPECT_DOUBLE_EQ(host.nextUpdate, 10.25);

    fakeNow = 10.1;  // rendering took 100 ms
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(sleeps, (std::vector<int64_t>{150}));
    EXPECT_DOUBLE_EQ(host.nextUpdate, 10.5);
}

TEST_F(LoopTest, DueExactlyNowStillCatchesUp) {
    Pass();                 // next due 10.25
    fakeNow = 10.75;        // two periods late: 10.25 and 10.5 are due, 10.75 is due exactly now
    EXPECT_EQ(Pass(), 3);
    EXPECT_DOUBLE_EQ(host.nextUpdate, 11.0);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(LoopTest, StallRunsFourUpdatesThenDropsTheBacklog) {
    Pass();                 // next due 10.25
    fakeNow = 13.0;         // eleven periods late
    EXPECT_EQ(Pass(), 4);
    EXPECT_EQ(host.nextUpdate, 0);  // backlog dropped
    fakeNow = 13.1;
    EXPECT_EQ(Pass(), 1);   // the schedule restarts from the time of this pass
    EXPECT_DOUBLE_EQ(host.nextUpdate, 13.35);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(LoopTest, FourDueUpdatesKeepTheSchedule) {
    Pass();                 // next due 10.25
    fakeNow = 10.9;         // 10.25, 10.5, 10.75 due; 11.0 is not
    EXPECT_EQ(Pass(), 3);
    EXPECT_DOUBLE_EQ(host.nextUpdate, 11.0);
    fakeNow = 11.8;         // 11.0, 11.25, 11.5, 11.75 due: the fourth update catches up
    EXPECT_EQ(Pass(), 4);
    EXPECT_DOUBLE_EQ(host.nextUpdate, 12.0);
}

TEST_F(LoopTest, ChangingTheRateInsideAnUpdateEndsTheCatchUp) {
    Pass();
    fakeNow = 13.0;
    delegate->onUpdate = [](int) { currentHost->SetUpdateRate(4); };
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(host.nextUpdate, 0);
    delegate->onUpdate = nullptr;
    EXPECT_EQ(Pass(), 1);
    EXPECT_DOUBLE_EQ(host.nextUpdate, 13.25);
}

// A modal dialog blocked the update for seconds: what fell due meanwhile is not replayed, and
// the held keys and buttons act no more until the next pass has read the input.
TEST_F(LoopTest, AnUpdateThatOpenedADialogEndsTheCatchUp) {
    Pass();  // next due 10.25; the next pass sleeps until then
    delegate->onUpdate = [](int) {
        fakeNow += 3.0;
        dialogClosedHook();
    };
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(host.nextUpdate, 0);
    delegate->onUpdate = nullptr;
    EXPECT_EQ(Pass(), 1);  // scheduled afresh from 13.25, when the dialog closed
    EXPECT_DOUBLE_EQ(host.nextUpdate, 13.5);
}

TEST_F(LoopTest, RateZeroRunsOneUpdatePerPassWithoutSleeping) {
    host.SetUpdateRate(0);
    for (int i = 0; i < 5; ++i) {
        fakeNow += 1.0;
        EXPECT_EQ(Pass(), 1);
    }
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(host.nextUpdate, 0);
}

TEST_F(LoopTest, SubMillisecondDelaySleepsZero) {
    Pass();                       // next due 10.25
    fakeNow = 10.25 - 0.0005;
    host.WaitForNextUpdate();
    EXPECT_EQ(sleeps, (std::vector<int64_t>{0}));
}

TEST(HostClock, RealSleepWaitsAtLeastTheRequestedTime) {
    timespec a{}, b{};
    clock_gettime(CLOCK_MONOTONIC, &a);
    RealSleepMs(20);
    clock_gettime(CLOCK_MONOTONIC, &b);
    double ms = (b.tv_sec - a.tv_sec) * 1000.0 + (b.tv_nsec - a.tv_nsec) / 1e6;
    EXPECT_GE(ms, 20.0);
    EXPECT_LT(ms, 1000.0);
}
