// program_bench.cpp: the whole program as a user runs it, under the X server in DISPLAY (speed.sh
// starts a private one): start-up time (exec to the end of start-up), and the CPU time the process
// takes, as a share of one core, over 20 s stopped and 20 s playing. Sound is mixed for real
// (the song and the previews through OpenAL's null device). CPU time rather than wall time:
// other programs on the machine slow the process down far less than they stretch the clock.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Start-up: the budget the tracker has had since its start-up was first built (half a second to a
// panel). Most of it goes to loading the software GL driver, which no change of ours can shorten.
constexpr double kStartUpTargetMs = 500, kStoppedTarget = 1.0, kPlayingTarget = 10.0;
constexpr int kMeasureSeconds = 20;

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program in a scratch copy of its folder, with its sound going nowhere.
class Program {
public:
    Program() {
        char pattern[] = "/tmp/qh_program_bench_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "";
        std::string copy = "cp '" QH_PROGRAM_DIR "/quillharbour' '" + dir + "/' && cp -r '" QH_PROGRAM_DIR "/data' '" +
                           dir + "/'";
        if (dir.empty() || std::system(copy.c_str()) != 0) dir.clear();
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Starts it and waits for the end of its start-up; milliseconds from exec, or < 0.
    double Start() {
        if (dir.empty()) return -1;
        std::string status = dir + "/status.txt";
        auto t0 = Clock::now();
        pid = fork();
        if (pid == 0) {
            if (!std::freopen((dir + "/output.txt").c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(97);
            setenv("HOME", dir.c_str(), 1);
            setenv("TMPDIR", dir.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("GSETTINGS_BACKEND", "memory", 1);
            setenv("QH_TEST_STATUS_FILE", status.c_str(), 1);
            if (chdir(dir.c_str()) != 0) _exit(96);
            execl("./quillharbour", "./quillharbour", static_cast<char*>(nullptr));
            _exit(95);
        }
        while (Slurp(status).empty()) {
            if (Clock::now() - t0 > std::chrono::seconds(15) || waitpid(pid, nullptr, WNOHANG) != 0) return -1;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    // Processor time the process has used so far (all threads), seconds.
    double CpuSeconds() const {
        std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
        size_t at = stat.rfind(')');
        if (at == std::string::npos) return -1;
        std::istringstream fields(stat.substr(at + 2));
        std::string skip;
        for (int i = 3; i < 14; ++i) fields >> skip;  // fields 14 and 15 are user and system time
        long user = 0, system = 0;
        fields >> user >> system;
        return double(user + system) / double(sysconf(_SC_CLK_TCK));
    }
    // Share of one core, in percent, over `seconds`.
    double CpuShare(int seconds) const {
        double c0 = CpuSeconds();
        Sleep(seconds * 1000);
        return (CpuSeconds() - c0) * 100.0 / seconds;
    }
    std::string LastStatus() const {
        std::string s = Slurp(dir + "/status.txt");
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
    }
    // Right Ctrl starts playback; the keyboard goes to the program's window first.
    void Play() const {
        std::string search = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                             " --name '^Quillharbour v" QH_VERSION " ' 2>/dev/null | tail -n 1";
        std::string command = "w=$(" + search + ") && xdotool windowfocus --sync $w 2>/dev/null; xdotool key Control_R";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "program_bench: xdotool failed\n");
    }

private:
    std::string dir;
    pid_t pid = -1;
};

double startUpMs = -1, stoppedShare = -1, playingShare = -1;

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        startUpMs = program.Start();
        if (startUpMs < 0) state.SkipWithError("the program did not start");
        state.SetIterationTime(startUpMs / 1000.0);
    }
    state.counters["ms"] = startUpMs;
}

// Stopped, then playing, in one run of the program: the second figure needs the first's start-up.
void BM_CpuStoppedThenPlaying(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        if (program.Start() < 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        Sleep(2000);  // the first frames and the sound devices' start
        stoppedShare = program.CpuShare(kMeasureSeconds);
        program.Play();
        Sleep(2000);
        if (program.LastStatus() == "ALL RIGHT") playingShare = program.CpuShare(kMeasureSeconds);
        state.SetIterationTime(2.0 * kMeasureSeconds);
    }
    state.counters["stopped_%"] = stoppedShare;
    state.counters["playing_%"] = playingShare;
}

BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuStoppedThenPlaying)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void Verdict(const char* what, double value, double target, const char* unit) {
    if (value < 0)
        std::printf("%s: not measured\n", what);
    else
        std::printf("%s: %.1f %s (target under %.0f %s): %s\n", what, value, unit, target, unit,
                    value < target ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "program_bench: needs an X server (tools/speed.sh starts one)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Verdict("start-up (exec to the end of start-up)", startUpMs, kStartUpTargetMs, "ms");
    Verdict("cpu stopped, share of one core over 20 s", stoppedShare, kStoppedTarget, "%");
    Verdict("cpu playing, share of one core over 20 s", playingShare, kPlayingTarget, "%");
    return 0;
}
