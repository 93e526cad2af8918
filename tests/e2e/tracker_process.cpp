// tracker_process.cpp: starting, driving and ending the real program for end-to-end tests.
#include "tests/e2e/tracker_process.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/x_window.h"
#include "tracker/view/panel_layout.h"

namespace {

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return bool(f);
}

// Frames after a 44-byte canonical header (OpenAL's writer).
Sound ReadFrames(const std::string& path, size_t header) {
    Sound s;
    std::string bytes = ReadFileBytes(path);
    if (bytes.size() <= header) return s;
    size_t n = (bytes.size() - header) / 4 * 2;
    s.samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + header + 2 * i;
        s.samples[i] = static_cast<int16_t>(p[0] | p[1] << 8);
    }
    return s;
}

// True once no window matches the xdotool search arguments, polled within `timeoutMs`.
bool GoneWithin(const std::string& search, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (Shell("xdotool search " + search).empty()) return true;
        SleepMs(100);
    }
    return false;
}

}  // namespace

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

double Sound::Rms(size_t from, size_t to) const {
    to = std::min(to, Frames());
    if (from >= to) return 0;
    double sum = 0;
    for (size_t i = 2 * from; i < 2 * to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(2 * (to - from))) / 32768.0;
}

TrackerProcess::TrackerProcess(const std::string& name) {
    scratch = ScratchDir() + "/e2e_" + name + "_" + std::to_string(getpid());
    Shell("rm -rf " + Quote(scratch) + " && mkdir -p " + Quote(scratch));
}

TrackerProcess::~TrackerProcess() {
    if (pid > 0 && Running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // What the program printed is the first clue to a failure seen only on another machine.
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "program output (%s):\n%s\n", scratch.c_str(), Output().c_str());
    else
        Shell("chmod -R u+w " + Quote(scratch) + " 2>/dev/null; rm -rf " + Quote(scratch));
}

bool TrackerProcess::Start(const TrackerOptions& options) {
    appDir = options.programDir;
    if (appDir.empty()) {
        appDir = scratch + "/" + options.appName;
        Shell("mkdir -p " + Quote(appDir) + " && cp " + Quote(std::string(QH_PROGRAM_DIR) + "/quillharbour") + " " +
              Quote(appDir) + " && cp -r " + Quote(std::string(QH_PROGRAM_DIR) + "/data") + " " + Quote(appDir));
    }
    if (!options.configText.empty()) WriteText(appDir + "/data/config.ini", options.configText);
    std::string exe = options.executable.empty() ? appDir + "/quillharbour" : options.executable;
    std::string cwd = options.workDir.empty() ? appDir : options.workDir;
    statusFile = scratch + "/status.txt";
    WriteText(statusFile, "");
    statusSeen = 0;  // a second start reads its own status lines
    WriteText(scratch + "/alsoft.conf",
              "[general]\ndrivers = wave\nsample-type = int16\ndither = false\n[wave]\nfile = " + scratch +
                  "/openal.wav\n");
    std::string home = scratch + "/home", tmp = scratch + "/tmp";
    Shell("mkdir -p " + Quote(home) + " " + Quote(tmp));
    if (options.asNobody) {
        // The program runs as another user: it must reach the scratch folder (the test run's
        // own temporary folder may be private) and write its logs and sound files there.
        struct stat base {};
        if (stat(ScratchDir().c_str(), &base) == 0) chmod(ScratchDir().c_str(), (base.st_mode & 07777) | 0111);
        chmod(scratch.c_str(), 0777);
        chmod(home.c_str(), 0777);
        chmod(tmp.c_str(), 01777);
        chmod(statusFile.c_str(), 0666);
    }

    // The drawn pointer starts where the system's rests: outside the centred window, it stays
    // in the corner instead of covering what a test reads off the panel.
    Shell("xdotool mousemove 0 0");
    fflush(stdout);
    fflush(stderr);
    pid = fork();
    if (pid == 0) {
        FILE* out = freopen((scratch + "/output.txt").c_str(), "w", stdout);
        if (!out || dup2(fileno(stdout), 2) < 0) _exit(97);
        setenv("QH_TEST_STATUS_FILE", statusFile.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("QH_SONG_BUFFER_MS", "100", 1);  // the recording rides out a busy machine
        setenv("ALSOFT_CONF", (scratch + "/alsoft.conf").c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("TMPDIR", options.tmpDir.empty() ? tmp.c_str() : options.tmpDir.c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        for (const auto& e : options.env) setenv(e.first.c_str(), e.second.c_str(), 1);
        if (options.asNobody && getuid() == 0) {
            struct passwd* nobody = getpwnam("nobody");
            if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(96);
            setenv("USER", "nobody", 1);
        }
        if (chdir(cwd.c_str()) != 0) _exit(95);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(94);
    }
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    // The first status line is set at the end of start-up, after the window was re-opened at its
    // final size: only then is the window that stays found.
    if (!WaitForStatus("QUILLHARBOUR V1.0", 15000)) {
        error = "start-up did not finish (exit status " + std::to_string(Running() ? 0 : exitStatus) + "); status lines: " + ReadFileBytes(statusFile) + "; output:\n" + Output();
        return false;
    }
    if (!FindWindowAgain()) {
        error = "no visible window";
        return false;
    }
    // The first frame: on a loaded machine it can come well after the status line, and a capture
    // before it reads all black. An unchanged panel is not drawn again, so wait for it here.
    for (int waited = 0; waited < 5000; waited += 50) {
        const ScreenImage shot = CaptureWindow(window);
        bool drawn = false;
        for (uint32_t p : shot.pixels) drawn = drawn || p != 0xFF000000u;
        if (drawn) break;
        SleepMs(50);
    }
    SleepMs(100);
    return true;
}

bool TrackerProcess::FindWindowAgain() {
    // --all: both conditions, else any visible window of the program (a question shown by the
    // first update) would be taken for the panel's.
    std::string id = Shell("timeout 10 xdotool search --sync --all --onlyvisible --pid " + std::to_string(pid) +
                           " --name '^Quillharbour v" QH_VERSION " ' 2>/dev/null | tail -n 1");
    window = std::strtoul(id.c_str(), nullptr, 10);
    if (!window) return false;
    int w = 0, h = 0;
    WindowSize(window, &w, &h);
    if (w >= 340) scale = w / 340;
    return true;
}

void TrackerProcess::Key(const std::string& keys) {
    Shell("xdotool key --delay 70 " + keys);  // one press per 20 ms update at most
    SleepMs(80);
}

void TrackerProcess::Type(const std::string& text) {
    Shell("xdotool type --delay 60 -- " + Quote(text));
    SleepMs(80);
}

void TrackerProcess::Click(int panelX, int panelY, int button) {
    // glfwGetCursorPos in the button callback asks the server for the pointer now: let the move land first.
    Shell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(WindowX(panelX) + scale / 2) +
          " " + std::to_string(WindowY(panelY) + scale / 2));
    SleepMs(60);
    Shell("xdotool click " + std::to_string(button));
    SleepMs(100);
}

void TrackerProcess::ClickButton(const char* action) {
    for (const panel::PanelButton& b : panel::kPanelButtons)
        if (std::string(b.action) == action) return Click(b.x + b.w / 2, b.y + b.h / 2);
    for (const panel::PanelButton& b : panel::kClearDialogButtons)
        if (std::string(b.action) == action) return Click(b.x + b.w / 2, b.y + b.h / 2);
    ADD_FAILURE() << "no button for " << action;
}

void TrackerProcess::Focus() { Shell("xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null"); }

bool TrackerProcess::AnswerFileChooser(const std::string& title, const std::string& path) {
    const std::string named = "--onlyvisible --name " + Quote("^" + title + "$") + " 2>/dev/null";
    std::string id = Shell("timeout 15 xdotool search --sync " + named + " | head -n 1");
    unsigned long dialog = std::strtoul(id.c_str(), nullptr, 10);
    if (!dialog) return false;
    std::string w = std::to_string(dialog);
    bool closed = false;
    // A Return typed while the location field's completion pops up only takes the completion:
    // the chooser stays open and is answered again.
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        Shell("xdotool windowfocus --sync " + w + " 2>/dev/null");
        if (path.empty()) {
            Shell("xdotool key Escape");
        } else {
            // ctrl+l opens the location field in either chooser; the pause lets its completion settle.
            if (attempt == 0) Shell("xdotool key ctrl+l && xdotool type --delay 20 -- " + Quote(path));
            SleepMs(500);
            Shell("xdotool key Return");
            SleepMs(500);
            // An existing target brings an untitled confirmation of the same class: replace.
            std::string others =
                Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
            std::istringstream list(others);
            std::string confirm;
            for (std::string line; std::getline(list, line);)
                if (line != w && line != std::to_string(window)) confirm = line;
            if (unsigned long c = std::strtoul(confirm.c_str(), nullptr, 10))
                Shell("xdotool windowfocus --sync " + std::to_string(c) + " && xdotool key alt+r");
        }
        closed = GoneWithin(named, 3000);
    }
    SleepMs(300);
    Focus();
    return closed;
}

bool TrackerProcess::AnswerMessage(const std::string& title, const std::string& keys, int timeoutMs) {
    const std::string named = "--onlyvisible --name " + Quote("^" + title + "$") + " 2>/dev/null";
    std::string id = Shell("timeout " + std::to_string((timeoutMs + 999) / 1000) + " xdotool search --sync " + named +
                           " | head -n 1");
    unsigned long box = std::strtoul(id.c_str(), nullptr, 10);
    if (!box) return false;
    SleepMs(200);  // the buttons take the keyboard once the box is shown
    Shell("xdotool windowfocus --sync " + std::to_string(box) + " 2>/dev/null && xdotool key " + keys);
    const bool closed = GoneWithin(named, 5000);
    SleepMs(200);
    Focus();
    return closed;
}

std::string TrackerProcess::WindowTitle() const {
    std::string name = Shell("xdotool getwindowname " + std::to_string(window) + " 2>/dev/null");
    return name.erase(name.find_last_not_of('\n') + 1);
}

bool WaitForFile(const std::string& path, int timeoutMs) {
    long last = -1;
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && st.st_size == last) return true;
        last = stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
        SleepMs(100);
    }
    return false;
}

std::vector<std::string> TrackerProcess::StatusLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileBytes(statusFile));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string TrackerProcess::LastStatus() const {
    std::vector<std::string> lines = StatusLines();
    return lines.empty() ? std::string() : lines.back();
}

bool TrackerProcess::WaitForStatus(const std::string& text, int timeoutMs) {
    for (int waited = 0;; waited += 20) {
        std::vector<std::string> lines = StatusLines();
        for (size_t i = statusSeen; i < lines.size(); ++i)
            if (lines[i] == text) {
                statusSeen = i + 1;
                SleepMs(60);  // the line is logged in an update; the frame showing it comes after
                return true;
            }
        if (waited >= timeoutMs || (pid > 0 && !Running())) return false;
        SleepMs(20);
    }
}

ScreenImage TrackerProcess::Screenshot() const { return CaptureWindow(window); }

// The song and the previews play through one device, so both are heard in its recording.
Sound TrackerProcess::SongSound() const { return ReadFrames(scratch + "/openal.wav", 44); }
Sound TrackerProcess::SampleSound() const { return ReadFrames(scratch + "/openal.wav", 44); }

bool TrackerProcess::Running() {
    if (pid <= 0) return false;
    int ws = 0;
    pid_t r = waitpid(pid, &ws, WNOHANG);
    if (r == 0) return true;
    if (r == pid) exitStatus = WIFEXITED(ws) ? WEXITSTATUS(ws) : (WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : -1);
    pid = -1;
    return false;
}

int TrackerProcess::WaitForExit(int timeoutMs) {
    for (int waited = 0; Running(); waited += 20) {
        if (waited >= timeoutMs) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
            return -1;
        }
        SleepMs(20);
    }
    return exitStatus;
}

int TrackerProcess::Close() {
    RequestClose();
    return WaitForExit(10000);
}

void TrackerProcess::RequestClose() {
    if (Running() && window) SendDeleteWindow(window);
}

std::string TrackerProcess::Output() const { return ReadFileBytes(scratch + "/output.txt"); }

void TrackerProcess::Signal(int sig) {
    if (Running()) kill(pid, sig);
}
