// Runtime errors end the process, so each case runs in a forked child.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "child_process.h"
#include "runtime/error.h"

namespace {

const std::string kStop = "{{~~(null)~~}}\n\n";

std::string ErrorLines(const std::string& message) { return "Zanthrop Runtime Error : " + message + "\n\n"; }

TEST(RuntimeErrorExit, EndOfProgramRequestsExitZeroSilently) {
    for (auto body : {+[] { Error(String()); }, +[] { EndApp(); }}) {
        ChildResult r = RunInChild(body, "q\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

struct DebuggerCase {
    const char* input;
    int status;
    int stops;             // how many times the error lines and the stop line appear
    const char* outTail;   // printed after the last error lines
};

TEST(RuntimeErrorExit, DebuggerAnswers) {
    const DebuggerCase cases[] = {
        {"", 255, 1, ""},                  // no debugger: end of input
        {"q\n", 0, 1, ""},                 // quit
        {"r\n", 255, 2, ""},               // run: the error repeats, then end of input
        {"r\ns\ne\nl\nq\n", 0, 5, ""},     // every continue command repeats the error
        {"?\n?\nq\n", 0, 1, ""},           // "?" only reads the next line
        {"q", 255, 1, ""},                 // a line without a line feed is no answer
        {"x\n", 255, 1, "????? x ?????"},  // unknown command
        {"\n", 255, 1, "?????  ?????"},
    };
    for (const DebuggerCase& c : cases) {
        SCOPED_TRACE(std::string("input: ") + c.input);
        ChildResult r = RunInChild([] { RuntimeError("disk on fire"); }, c.input);
        std::string out, err;
        for (int i = 0; i < c.stops; ++i) {
            out += ErrorLines("disk on fire");
            err += kStop;
        }
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, out + c.outTail);
        EXPECT_EQ(r.err, err);
    }
}

TEST(RuntimeErrorExit, DebuggerInspectsObjectsByAddress) {
    ChildResult r = RunInChild(
        [] {
            Object* o = new Object;
            char line[64];
            std::snprintf(line, sizeof line, "@%p\n", static_cast<void*>(o));
            // The child cannot see the parent's input, so it feeds the address back to itself.
            std::string input = std::string(line) + "@0\nq\n";
            FILE* f = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
            stdin = f;
            RuntimeError("inspect");
        });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, kStop + "+Object\n\n" + "\n");
}

TEST(RuntimeErrorExit, ErrorCutsUnitsToBytesAndPrintsHighBytesSignExtended) {
    // 0xE9 and 0x80 become units 0xFFE9 and 0xFF80; 0x20AC is cut to 0xAC first.
    ChildResult r = RunInChild([] {
        const uint16_t units[] = {'A', 0xE9, 0x80, 0x20AC, 0xFF};
        Error(String::FromUnits(units, 5));
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, ErrorLines("A\xEF\xBF\xA9\xEF\xBE\x80\xEF\xBE\xAC\xEF\xBF\xBF"));
}

TEST(RuntimeErrorExit, FatalSignalsBecomeRuntimeErrors) {
    const std::pair<int, const char*> cases[] = {
        {SIGSEGV, "Memory access violation"},
        {SIGILL, "Illegal instruction"},
        {SIGFPE, "Floating point exception"},
    };
    for (auto [sig, text] : cases) {
        SCOPED_TRACE(text);
        static int raised;
        raised = sig;
        ChildResult r = RunInChild([] {
            InstallFatalSignalHandlers();
            std::raise(raised);
        });
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.out, ErrorLines(text));
        EXPECT_EQ(r.err, kStop);
    }
    EXPECT_STREQ(FatalSignalMessage(SIGTERM), "Unknown signal");
}

TEST(RuntimeErrorExit, RealInvalidWriteIsReportedAsAccessViolation) {
    ChildResult r = RunInChild([] {
        InstallFatalSignalHandlers();
        // Not null itself, so the sanitizer build faults too instead of reporting a null store.
        volatile int* volatile p = reinterpret_cast<int*>(16);
        *p = 1;
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, ErrorLines("Memory access violation"));
}

std::string captured;
void Capture(const char* line) { captured += line; }

TEST(Console, PrintWritesUtf8AndLineFeedAndStackTraceFollowsLocation) {
    captured.clear();
    SetConsoleSink(Capture);
    const uint16_t units[] = {'a', 0xE9, 0x20AC};
    Print(String::FromUnits(units, 3));
    Print(String());
    SetConsoleSink(nullptr);
    EXPECT_EQ(captured, "a\xC3\xA9\xE2\x82\xAC\n\n");

    EXPECT_EQ(StackTrace().Length(), 0);
    debugLocation = "";
    EXPECT_EQ(StackTrace().Length(), 0);
    debugLocation = "song.cpp<12>";
    EXPECT_TRUE(StackTrace() == String("song.cpp<12>\n"));
    debugLocation = nullptr;
}

struct WriteFailure : ThrowableObject {};

TEST(Console, ThrowDeliversSubclassesToTheBaseHandler) {
    WriteFailure* thrown = new WriteFailure;
    ThrowableObject* caught = nullptr;
    try {
        Throw(thrown);
    } catch (ThrowableObject* e) {
        caught = e;
    }
    EXPECT_EQ(caught, thrown);
}

}  // namespace
