// The host on a real X server: the window, the loop's order, real X input
// through the GLFW callbacks, and the close button ending the process.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/context_serial.h"
#include "host/app.h"
#include "host/game.h"
#include "host/program.h"
#include "platform/dialogs.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/x_window.h"

// Xlib's macros would clash with the test framework's names: last.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The id of the program's visible window, or 0 after 10 s.
unsigned long FindProgramWindow() {
    std::string out = Shell("timeout 10 xdotool search --sync --onlyvisible --name '^Quillharbour v" QH_VERSION " ' 2>/dev/null");
    return strtoul(out.c_str(), nullptr, 10);
}

// Waits up to 10 s for the child; kills it when it does not end. Returns the exit status or -1.
int WaitForChild(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        int ws = 0;
        if (waitpid(pid, &ws, WNOHANG) == pid) return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        Sleep(50);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string ScratchFile(const char* name) {
    const char* base = getenv("QH_TEST_TMP");
    return std::string(base ? base : "/tmp") + "/" + name + "_" + std::to_string(getpid());
}

// Starts HostMain with makeApp in a child whose standard output goes to outPath.
pid_t StartProgram(c_App* (*makeApp)(), const std::string& outPath) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(outPath.c_str(), "w", stdout)) _exit(98);
        setenv("ALSOFT_DRIVERS", "null", 1);  // keep the sound device quiet on a server without one
        exit(HostMain(makeApp));
    }
    return pid;
}

// Writes one line per loop event; ends the loop after 12 updates.
class OrderApp : public c_App {
public:
    int updates = 0;
    int OnCreate() override {
        currentHost->SetUpdateRate(50);
        printf("create %dx%d serial %d\n", deviceWidth, deviceHeight, contextSerial);
        return 0;
    }
    int OnUpdate() override {
        printf("U");
        if (++updates == 12) glfwSetWindowShouldClose(static_cast<BBGlfwGame*>(currentHost)->window, GLFW_TRUE);
        return 0;
    }
    int OnRender() override {
        printf("R");
        return 0;
    }
};

// Reports every input it sees, one line per item, flushed at once.
class InputEchoApp : public c_App {
public:
    float lastX = -1, lastY = -1;
    int OnCreate() override {
        currentHost->SetUpdateRate(50);
        return 0;
    }
    int OnUpdate() override {
        c_InputDevice* in = inputDevice;
        for (int i = 0; i < in->hitQueueCount; ++i) printf("hit %d\n", in->hitQueue[i]);
        for (int ch = in->GetChar(); ch != 0; ch = in->GetChar()) printf("char %d\n", ch);
        float z = in->MouseZ();
        if (z != 0) printf("wheel %g\n", z);
        if (in->MouseX() != lastX || in->MouseY() != lastY) {
            lastX = in->MouseX();
            lastY = in->MouseY();
            printf("move %g %g\n", lastX, lastY);
        }
        // K held: re-create the window; the held key must be released by the host.
        if (in->KeyHit('K')) {
            int before = contextSerial;
            currentHost->OpenWindow(680, 552, kWindowDecorated);
            RefreshDeviceSize();
            printf("reopened serial +%d K down %d\n", contextSerial - before, in->KeyDown('K'));
        }
        fflush(stdout);
        return 0;
    }
};

// Hides the cursor at creation, as the tracker does, and prints where the pointer is at each of
// its first updates.
class HiddenPointerApp : public c_App {
public:
    int updates = 0;
    int OnCreate() override {
        currentHost->SetUpdateRate(50);
        currentHost->SetMouseVisible(false);
        return 0;
    }
    int OnUpdate() override {
        printf("%g %g\n", inputDevice->MouseX(), inputDevice->MouseY());
        if (++updates == 5) glfwSetWindowShouldClose(static_cast<BBGlfwGame*>(currentHost)->window, GLFW_TRUE);
        return 0;
    }
};

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The program's delegate, printing when the loop announces arriving input and when each update
// runs (monotonic milliseconds), with the keys that update sees.
class ArrivalDelegate : public c_GameDelegate {
public:
    void InputArriving() override {
        printf("arriving %.0f\n", MonotonicMs());
        fflush(stdout);
        c_GameDelegate::InputArriving();
    }
    void Update() override {
        printf("update %.0f hits %d\n", MonotonicMs(), inputDevice ? inputDevice->hitQueueCount : 0);
        fflush(stdout);
        c_GameDelegate::Update();
    }
};

// One update a second, so the loop spends most of its time waiting; takes the delegate's place.
class SlowLoopApp : public c_App {
public:
    int OnCreate() override {
        ArrivalDelegate* d = new ArrivalDelegate();
        d->graphics = currentDelegate->graphics;
        d->audio = currentDelegate->audio;
        d->input = currentDelegate->input;
        currentDelegate = d;
        currentHost->AttachDelegate(d);
        currentHost->SetUpdateRate(1);
        return 0;
    }
};

}  // namespace

TEST(HostWindow, LoopRendersFirstAndNeverRunsMoreThanFourUpdatesPerFrame) {
    std::string out = ScratchFile("order");
    pid_t pid = StartProgram([]() -> c_App* { return new OrderApp(); }, out);
    ASSERT_EQ(WaitForChild(pid), 0);  // Run returned when the close flag was set
    std::string text = ReadAll(out);
    ASSERT_EQ(text.rfind("create 680x552 serial 1\nR", 0), 0u) << text;
    std::string order = text.substr(text.find('\n') + 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), 'U'), 12) << order;
    EXPECT_EQ(order.find("UUUUU"), std::string::npos) << order;
    remove(out.c_str());
}

TEST(HostWindow, OpensCentredDecoratedFixedWindowAndReopensWithANewContext) {
    ASSERT_TRUE(glfwInit());
    BBZanthropGame host;
    currentHost = &host;
    host.ReadDesktopMode();
    int serial = contextSerial;
    host.OpenWindow(680, 552, kWindowDecorated);
    ASSERT_NE(host.window, nullptr);
    EXPECT_EQ(contextSerial, serial + 1);
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowSize(host.window, &w, &h);
    EXPECT_EQ(w, 680);
    EXPECT_EQ(h, 552);
    glfwGetWindowPos(host.window, &x, &y);
    EXPECT_EQ(x, (host.desktopWidth - 680) / 2);
    EXPECT_EQ(y, (host.desktopHeight - 552) / 2);
    EXPECT_EQ(glfwGetWindowAttrib(host.window, GLFW_DECORATED), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(host.window, GLFW_RESIZABLE), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(host.window, GLFW_VISIBLE), GLFW_TRUE);
    EXPECT_EQ(glfwGetCurrentContext(), host.window);

    host.OpenWindow(1020, 828, kWindowDecorated | kWindowResizable);
    EXPECT_EQ(contextSerial, serial + 2);
    EXPECT_EQ(host.WindowWidth(), 1020);
    EXPECT_EQ(glfwGetWindowAttrib(host.window, GLFW_RESIZABLE), GLFW_TRUE);
    EXPECT_EQ(glfwGetCurrentContext(), host.window);
    // A size change from outside reaches the host through the size callback.
    glfwSetWindowSize(host.window, 900, 700);
    for (int i = 0; i < 100 && host.WindowWidth() != 900; ++i) {
        glfwPollEvents();
        Sleep(10);
    }
    EXPECT_EQ(host.WindowWidth(), 900);
    EXPECT_EQ(host.WindowHeight(), 700);
    glfwDestroyWindow(host.window);
    currentHost = nullptr;
    glfwTerminate();
}

TEST(HostWindowInput, RealKeysClicksAndScrollReachTheApplicationAndCloseEndsIt) {
    std::string out = ScratchFile("input");
    pid_t pid = StartProgram([]() -> c_App* { return new InputEchoApp(); }, out);
    unsigned long w = FindProgramWindow();
    ASSERT_NE(w, 0ul);
    Shell("xdotool windowfocus --sync " + std::to_string(w));
    Shell("xdotool key a Delete Prior");
    Shell("xdotool mousemove --window " + std::to_string(w) + " 100 50");
    Sleep(200);  // the button callback asks the server for the pointer position
    Shell("xdotool click 1");
    Sleep(100);
    Shell("xdotool click 4");
    Sleep(100);
    Shell("xdotool keydown k");
    Sleep(300);
    Shell("xdotool keyup k");
    Sleep(100);
    unsigned long w2 = FindProgramWindow();
    ASSERT_NE(w2, 0ul);
    SendDeleteWindow(w2);
    int status = WaitForChild(pid);
    std::string text = ReadAll(out);
    EXPECT_EQ(status, 0) << text;
    const char* expected[] = {
        "hit 65\n",        "char 97\n",      // the letter key and its character
        "hit 46\n",        "char 127\n",     // Delete also types DEL
        "hit 33\n",        "char 65569\n",   // Page Up types 33 + 65536
        "move 100 50\n",                     // cursor position in window coordinates
        "hit 1\n",         "hit 384\n",      // left button, paired with finger 0
        "wheel 1\n",                         // one notch up
        "reopened serial +1 K down 0\n",     // the held K was released before the new window
    };
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    remove(out.c_str());
}

TEST(HostProgram, ClosingTheProgramWindowEndsWithStatusZero) {
    // The program opens its window again at the configured scale during start-up: the window
    // that stays is looked for once start-up has logged its first status line.
    const std::string status = ScratchFile("status");
    remove(status.c_str());
    pid_t pid = fork();
    if (pid == 0) {
        setenv("ALSOFT_DRIVERS", "null", 1);  // keep the sound device quiet on a server without one
        setenv("QH_TEST_STATUS_FILE", status.c_str(), 1);
        execl(QH_PROGRAM, QH_PROGRAM, static_cast<char*>(nullptr));
        _exit(97);
    }
    for (int i = 0; i < 300 && ReadAll(status).empty(); ++i) Sleep(50);
    unsigned long w = FindProgramWindow();
    ASSERT_NE(w, 0ul);
    int x = 0, y = 0, width = 0, height = 0;
    WindowGeometry(w, &x, &y, &width, &height);
    EXPECT_EQ(width, 680);
    EXPECT_EQ(height, 552);
    Sleep(200);  // let the loop run a few passes
    SendDeleteWindow(w);
    EXPECT_EQ(WaitForChild(pid), 0);
    remove(status.c_str());
}

TEST(HostWindowInput, PointerRestingWhereTheWindowOpensIsKnownFromTheFirstUpdate) {
    // The window opens centred on the 1280 x 1024 test screen; the pointer waits inside it, still.
    Shell("xdotool mousemove " + std::to_string((1280 - 680) / 2 + 123) + " " + std::to_string((1024 - 552) / 2 + 45));
    std::string out = ScratchFile("pointer");
    pid_t pid = StartProgram([]() -> c_App* { return new HiddenPointerApp(); }, out);
    ASSERT_EQ(WaitForChild(pid), 0);
    std::string text = ReadAll(out);
    EXPECT_EQ(text.rfind("123 45\n", 0), 0u) << text;
    remove(out.c_str());
}

// Each dialog is marked as belonging to the host's window while it is open, and the window has
// the keyboard again once it closed (without a window manager nobody else would give it back).
TEST(HostWindow, DialogsBelongToTheWindowAndGiveItTheKeyboardBack) {
    alarm(90);  // a dialog nobody closes would block forever
    ASSERT_TRUE(glfwInit());
    BBZanthropGame host;
    currentHost = &host;
    host.ReadDesktopMode();
    host.OpenWindow(680, 552, kWindowDecorated);
    ASSERT_NE(host.window, nullptr);
    const unsigned long own = glfwGetX11Window(host.window);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const std::string seen = ScratchFile("transient");
    struct Case {
        const char* title;
        const char* answer;
        bool (*run)(const char* title);
    };
    const Case cases[] = {
        {"Select a File to Load!", "Escape",
         [](const char* title) { return RequestFile(title, "mod", false, "").Length() == 0; }},
        {"Clear Current Sample!", "alt+o", [](const char* title) { return Confirm(title, "Are you sure ?", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        remove(seen.c_str());
        pid_t driver = Drive(std::string("focus '") + c.title + "'; xprop -id $W WM_TRANSIENT_FOR > " + seen +
                             "; xdotool key " + c.answer + "\n");
        EXPECT_TRUE(c.run(c.title));
        EXPECT_EQ(Finish(driver), 0);
        std::string hint = ReadAll(seen);
        size_t at = hint.find("# ");
        EXPECT_EQ(at == std::string::npos ? 0 : strtoul(hint.c_str() + at + 2, nullptr, 16), own) << hint;
        Window focus = 0;
        int revert = 0;
        for (int i = 0; i < 100; ++i) {
            XGetInputFocus(display, &focus, &revert);
            if (focus == own) break;
            Sleep(20);
        }
        EXPECT_EQ(focus, own);
    }
    remove(seen.c_str());
    XCloseDisplay(display);
    glfwDestroyWindow(host.window);
    currentHost = nullptr;
    glfwTerminate();
    alarm(0);
}

// A key pressed while the loop waits for its next update is announced as it arrives, once, well
// before the update that takes it; a wait in which nothing is typed announces nothing, however
// many other events (the window's own) arrive.
TEST(HostWindowInput, InputIsAnnouncedAsItArrivesWhileTheLoopWaits) {
    std::string out = ScratchFile("arrival");
    pid_t pid = StartProgram([]() -> c_App* { return new SlowLoopApp(); }, out);
    unsigned long w = FindProgramWindow();
    ASSERT_NE(w, 0ul);
    Shell("xdotool windowfocus --sync " + std::to_string(w));
    // Two quiet updates, then a key 300 ms after an update: 700 ms before the next.
    auto updatesSoFar = [&] {
        std::vector<double> times;
        std::istringstream lines(ReadAll(out));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("update ", 0) == 0) times.push_back(atof(line.c_str() + 7));
        return times;
    };
    size_t quiet = 0;
    for (int i = 0; i < 100 && (quiet = updatesSoFar().size()) < 3; ++i) Sleep(50);
    ASSERT_GE(quiet, 3u) << ReadAll(out);
    const double last = updatesSoFar().back();
    while (MonotonicMs() < last + 300) Sleep(5);
    Shell("xdotool key a");
    for (int i = 0; i < 60 && updatesSoFar().size() < quiet + 2; ++i) Sleep(50);
    SendDeleteWindow(w);
    WaitForChild(pid);

    const std::string text = ReadAll(out);
    std::istringstream lines(text);
    double arrived = -1, tookIt = -1;
    int announcements = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("arriving ", 0) == 0) {
            ++announcements;
            if (arrived < 0) arrived = atof(line.c_str() + 9);
        } else if (line.rfind("update ", 0) == 0 && line.find(" hits 0") == std::string::npos && tookIt < 0) {
            tookIt = atof(line.c_str() + 7);
        }
    }
    ASSERT_GE(tookIt, 0) << "no update took the key:\n" << text;
    ASSERT_GE(arrived, 0) << "the key's arrival was not announced:\n" << text;
    EXPECT_EQ(announcements, 1) << text;
    EXPECT_GE(arrived, last + 250) << "announced before the key was sent:\n" << text;
    EXPECT_GT(tookIt - arrived, 300) << "announced only when the update came:\n" << text;
    remove(out.c_str());
}
