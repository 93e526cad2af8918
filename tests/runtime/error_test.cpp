// Runtime errors end the process, so each case runs in a forked child.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// >> The scratch folder at an abnormal end

// A folder of its own under the test's temporary folder, with two files, a link to a file
// outside and a hidden file.
struct ScratchFixture {
    std::string base, folder, outside;
    ScratchFixture() {
        const char* tmp = std::getenv("QH_TEST_TMP");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qh_scratch_XXXXXX";
        base = mkdtemp(&pattern[0]) ? pattern : "";
        folder = base + "/scratch";
        outside = base + "/outside.txt";
        mkdir(folder.c_str(), 0700);
        for (const std::string& f : {folder + "/a.tmp", folder + "/.hidden", outside}) Write(f);
        symlink(outside.c_str(), (folder + "/link").c_str());
    }
    ~ScratchFixture() { std::system(("rm -rf '" + base + "'").c_str()); }
    static void Write(const std::string& path) {
        if (FILE* f = std::fopen(path.c_str(), "w")) std::fputs("x", f), std::fclose(f);
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
};

TEST(ScratchFolder, RemovedFlatWithoutFollowingLinks) {
    ScratchFixture f;
    EXPECT_TRUE(RemoveFlatFolder(AT_FDCWD, f.folder.c_str()));
    EXPECT_FALSE(ScratchFixture::Exists(f.folder));
    EXPECT_TRUE(ScratchFixture::Exists(f.outside)) << "a link's target is not ours";
    EXPECT_FALSE(RemoveFlatFolder(AT_FDCWD, f.folder.c_str())) << "already gone";

    // A subfolder is not ours to empty: the files go, the folder stays.
    mkdir(f.folder.c_str(), 0700);
    mkdir((f.folder + "/sub").c_str(), 0700);
    ScratchFixture::Write(f.folder + "/sub/kept");
    ScratchFixture::Write(f.folder + "/b.tmp");
    EXPECT_FALSE(RemoveFlatFolder(AT_FDCWD, f.folder.c_str()));
    EXPECT_FALSE(ScratchFixture::Exists(f.folder + "/b.tmp"));
    EXPECT_TRUE(ScratchFixture::Exists(f.folder + "/sub/kept"));

    // A link in the folder's place is not followed.
    std::string link = f.base + "/linked";
    symlink(f.folder.c_str(), link.c_str());
    EXPECT_FALSE(RemoveFlatFolder(AT_FDCWD, link.c_str()));
    EXPECT_TRUE(ScratchFixture::Exists(f.folder + "/sub/kept"));

    // Many files: removing while reading the folder skips none.
    std::string many = f.base + "/many";
    mkdir(many.c_str(), 0700);
    for (int i = 0; i < 600; ++i) ScratchFixture::Write(many + "/file_with_a_long_name_" + std::to_string(i));
    EXPECT_TRUE(RemoveFlatFolder(AT_FDCWD, many.c_str()));
}

// Ctrl+C, SIGTERM, SIGHUP, SIGQUIT and SIGABRT still end the process by the signal, and a
// fatal signal still becomes a runtime error: each removes the scratch folder first.
TEST(ScratchFolder, RemovedWhenASignalEndsTheProcess) {
    const std::pair<int, int> cases[] = {{SIGINT, 0},   {SIGTERM, 0}, {SIGHUP, 0},
                                         {SIGQUIT, 0},  {SIGABRT, 0}, {SIGSEGV, 255}};
    for (auto [sig, status] : cases) {
        SCOPED_TRACE(sig);
        ScratchFixture f;
        static int raised;
        static const char* folder;
        raised = sig;
        folder = f.folder.c_str();
        ChildResult r = RunInChild([] {
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            SetScratchFolder(folder);
            InstallFatalSignalHandlers();
            std::raise(raised);
        });
        EXPECT_EQ(r.signal, status ? 0 : sig);
        EXPECT_EQ(r.status, status ? status : -1);
        EXPECT_FALSE(ScratchFixture::Exists(f.folder));
        EXPECT_TRUE(ScratchFixture::Exists(f.outside));
    }
    // A forked child of the owner leaves the folder alone.
    ScratchFixture f;
    static const char* folder;
    folder = f.folder.c_str();
    ChildResult r = RunInChild([] {
        SetScratchFolder(folder);
        InstallFatalSignalHandlers();
        if (fork() == 0) std::raise(SIGTERM);
        wait(nullptr);
    });
    EXPECT_EQ(r.status, 99);
    EXPECT_TRUE(ScratchFixture::Exists(f.folder + "/a.tmp"));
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
