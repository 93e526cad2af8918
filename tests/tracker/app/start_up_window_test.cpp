// The create handler in the real host on the test X server, with the data folder beside the
// test binary as the program has it: window size, every skin picture and font, the default song
// with its sounds, the first status; and, after the exit, the private temporary folder gone and
// the sound device closed.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/game.h"
#include "host/program.h"
#include "platform/scratch_folder.h"
#include "tracker/app/tracker.h"

namespace {

// Reports what the create handler left, at the first update, and closes the window.
class ReportingApp : public c_Tracker {
public:
    // Runs at the host's first update, after the create handler, and prints one "key value" line
    // per check for the parent to pick out with Field; closing the GLFW window ends the host's
    // loop so HostMain returns.
    int OnUpdate() override {
        int images = 0, sounds = 0, filled = 0, loops = 0, looped = 0;
        // Counts the nine skin pictures that were loaded.
        for (c_Image* i : {backgroundImage.get(), sampleDisplayImage.get(), mouseCursorImage.get(), spectraBackImage.get(),
                           aboutImage.get(), clearImage.get(), vuMeterBackImage.get(), redCursorImage.get(), spectraImage.get()})
            images += i != nullptr;
        // Looks at slots 1..31; a slot counts as looping when its repeat length is above 2, and
        // the test expects as many loop sounds as such slots.
        for (int s = 1; s <= 31; ++s) {
            filled += sampleLength[s] > 0;
            sounds += previewSounds[s] != nullptr && previewSounds[s]->sample != nullptr;
            loops += loopSounds[s] != nullptr && loopSounds[s]->sample != nullptr;
            looped += sampleRepeatLength[s] > 2;
        }
        std::printf("window %dx%d scale %d\n", deviceWidth, deviceHeight, scale);
        std::printf("images %d fonts %d\n", images, (panelFont != nullptr) + (bigFont != nullptr));
        std::printf("status %s\n", statusText.ToNarrow().c_str());
        std::printf("wav header %d module name %s position %d\n", wavHeaderTemplate.Length(), moduleName.ToNarrow().c_str(), songPosition);
        std::printf("slots with data %d with sounds %d\n", filled, sounds);
        std::printf("loop sounds %d for loops %d\n", loops, looped);
        std::printf("temp %s\n", TempFolder().ToNarrow().c_str());
        std::fflush(stdout);
        glfwSetWindowShouldClose(static_cast<BBGlfwGame*>(currentHost)->window, GLFW_TRUE);
        return 0;
    }
};

// Finds a line that begins with the key and a space and returns the rest of it: for "\nwindow
// 680x552 scale 2\n" and key "window", at moves past the newline, key and space and the result is
// "680x552 scale 2"; a missing key gives "" and a last line without a newline runs to the end.
std::string Field(const std::string& text, const std::string& key) {
    size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(StartUpWindow, CreateHandlerLoadsEverythingTheDataFolderHolds) {
    const char* base = std::getenv("QH_TEST_TMP");
    std::string out = std::string(base ? base : "/tmp") + "/start_up_" + std::to_string(getpid());
    // Flushes before fork so that output still buffered is not written twice, once by each
    // process.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        // Stdout and stderr go to the same file, so the report and any library messages are read
        // together; exit code 98 marks a failed redirect.
        if (!std::freopen(out.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(98);
        setenv("ALSOFT_DRIVERS", "null", 1);   // OpenAL opens without a sound card, the song plays through it
        // std::exit, unlike _exit, runs exit handlers and static destructors, whose effects the
        // checks on the temporary folder and on "AL lib" messages look at.
        std::exit(HostMain([]() -> c_App* { return new ReportingApp(); }));
    }
    int status = -1;
    // Polls for up to 400 × 50 ms = 20 s; status stays -1 on a timeout or a death by signal, and
    // the child is then killed and reaped.
    for (int i = 0; i < 400; ++i) {
        int ws = 0;
        if (waitpid(pid, &ws, WNOHANG) == pid) {
            status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (status == -1) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    std::stringstream read;
    read << std::ifstream(out).rdbuf();
    // The leading newline lets Field find a key on the report's first line.
    std::string text = "\n" + read.str();
    ASSERT_EQ(status, 0) << text;

    EXPECT_EQ(Field(text, "window"), "680x552 scale 2");
    EXPECT_EQ(Field(text, "images"), "9 fonts 2");
    EXPECT_EQ(Field(text, "status"), "QUILLHARBOUR V1.0");
    EXPECT_EQ(Field(text, "wav header"), "40 module name default.dat position 0");
    EXPECT_NE(text.find("\nPatternlength: "), std::string::npos);
    EXPECT_NE(text.find("\nSonglength: "), std::string::npos);
    EXPECT_EQ(text.find("Missing data file"), std::string::npos) << text;
    EXPECT_EQ(text.find("AL lib"), std::string::npos) << "the loop's end closes the sound device: " << text;
    std::string slots = Field(text, "slots with data");
    ASSERT_FALSE(slots.empty());
    // "0 " as the first two characters means no slot had data; a report such as "12 with sounds
    // 31" passes both checks.
    EXPECT_NE(slots.substr(0, 2), "0 ") << "the default song has samples";
    EXPECT_EQ(slots.substr(slots.find(" with sounds ")), " with sounds 31") << "every slot, empty ones too, gets its sound";
    const std::string loops = Field(text, "loop sounds");
    ASSERT_FALSE(loops.empty());
    // A report such as "5 for loops 5" passes: its first and last words must be equal.
    EXPECT_NE(loops.substr(0, 2), "0 ") << "the default song has looped samples";
    EXPECT_EQ(loops.substr(0, loops.find(' ')), loops.substr(loops.rfind(' ') + 1))
        << "a loop sound for each slot that loops (a repeat above 2 bytes), none for the others";
    std::string temp = Field(text, "temp");
    ASSERT_FALSE(temp.empty());
    struct stat st;
    // stat failing on the printed path shows the folder no longer exists once the child has
    // exited.
    EXPECT_NE(stat(temp.c_str(), &st), 0) << "the temporary folder is removed at exit";
}

}  // namespace
