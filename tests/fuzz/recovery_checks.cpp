// The start-up scan of the recovery folder over any set of file names: what it may remove, move
// or offer. Names are judged here by their own written-out pattern, not by the scan's parser.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "runtime/gc.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tracker/app/my_app.h"

namespace {

// The only names the scan may touch: a run's copy, its lock, and the temporary files of writes
// that a kill cut short.
const std::regex kOurs(R"(recovery-([0-9]{1,10}(-[0-9]{1,10})?)(\.mod|\.lock|\.lock\.new|\.mod\.~[0-9]{1,10}\.[0-9]{1,10}))");
const int kMaxNames = 12;

struct Scan {
    std::string base, folder, outside;  // XDG_STATE_HOME, its quillharbour folder, a file beside that
    std::string gonePid;                // a process id no process has
    std::string module;                 // a readable song
    c_MyApp* app = nullptr;
};

int asked = 0;
int answer = kMessageResultYes;

std::map<std::string, std::string> Entries(const std::string& folder) {
    std::map<std::string, std::string> files;
    DIR* d = opendir(folder.c_str());
    if (!d) return files;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string bytes = "<not a file>";
        struct stat st;
        if (lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            bytes.clear();
            if (FILE* f = std::fopen((folder + "/" + name).c_str(), "rb")) {
                char piece[4096];
                size_t n;
                while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.append(piece, n);
                std::fclose(f);
            }
        }
        files[name] = bytes;
    }
    closedir(d);
    return files;
}

void Empty(const std::string& folder) {
    for (const auto& e : Entries(folder)) unlink((folder + "/" + e.first).c_str());
}

Scan& Setup() {
    static Scan s = [] {
        Scan s;
        char pattern[] = "/tmp/qh_recovery_scan_XXXXXX";
        s.base = mkdtemp(pattern) ? pattern : "/tmp";
        s.folder = s.base + "/quillharbour";
        s.outside = s.base + "/outside.mod";
        setenv("XDG_STATE_HOME", s.base.c_str(), 1);
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        s.gonePid = std::to_string(child);
        s.app = new c_MyApp();
        s.app->ClearSamples();
        s.app->ClearPatterns();
        s.app->songTitle = "KEPT________________";
        s.app->BuildModule(String(), 0);
        s.module = s.app->moduleOut.ToBytes();
        static const DialogBackend backend{[](const FileRequest&) { return std::string(); },
                                           [](const std::string&, const std::string&, int) {
                                               ++asked;
                                               return answer;
                                           }};
        SetDialogBackend(&backend);
        return s;
    }();
    static const bool tidy = [] {
        std::atexit([] {
            Empty(Setup().folder);
            rmdir(Setup().folder.c_str());
            unlink(Setup().outside.c_str());
            rmdir(Setup().base.c_str());
        });
        return true;
    }();
    (void)tidy;
    return s;
}

}  // namespace

// Byte 0 chooses: bit 0 the answer (Restore, else Discard), bit 1 copies that read as a song
// (else they hold their own name), bit 2 whether run 1 is alive (its lock held), bit 3 copies as
// links to a file outside the folder. The rest is up to 12 names, one a line; "$" stands for a
// gone process's id and "@" for this process's.
std::string CheckRecoveryScan(const uint8_t* bytes, size_t size) {
    Scan& s = Setup();
    if (size == 0) return "";
    const int flags = bytes[0];
    std::vector<std::string> names;
    std::string name;
    for (size_t k = 1; k <= size && int(names.size()) < kMaxNames; ++k) {
        const char c = k < size ? char(bytes[k]) : '\n';
        if (c != '\n') {
            if (c == '$') name += s.gonePid;
            else if (c == '@') name += std::to_string(getpid());
            else name += c;
            continue;
        }
        if (!name.empty() && name.size() < 100 && name != "." && name != ".." &&
            name.find('/') == std::string::npos && name.find('\0') == std::string::npos)
            names.push_back(name);
        name.clear();
    }

    mkdir(s.folder.c_str(), 0700);
    Empty(s.folder);
    if (FILE* f = std::fopen(s.outside.c_str(), "wb")) {
        std::fputs("outside", f);
        std::fclose(f);
    }
    for (const std::string& n : names) {
        const std::string path = s.folder + "/" + n;
        const bool copy = n.size() > 4 && n.compare(n.size() - 4, 4, ".mod") == 0;
        if (copy && (flags & 8)) {
            symlink(s.outside.c_str(), path.c_str());
            continue;
        }
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            const std::string body = copy && (flags & 2) ? s.module : n;
            std::fwrite(body.data(), 1, body.size(), f);
            std::fclose(f);
        }
    }
    int live = -1;
    if (flags & 4) {
        live = open((s.folder + "/recovery-1.lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (live >= 0) flock(live, LOCK_EX);
    }
    const std::map<std::string, std::string> before = Entries(s.folder);

    c_MyApp& app = *s.app;
    app.recoveryOffered = 0;
    app.recoveryWarned = 0;
    app.recoveryProblem = String();
    app.startupFile = String();
    asked = 0;
    answer = flags & 1 ? kMessageResultYes : kMessageResultNo;
    app.StartSafekeeping();
    const std::string own = app.recoveryPath.ToFileName();
    const std::string ownName = own.empty() ? std::string() : own.substr(s.folder.size() + 1);
    const std::string ownStem = ownName.empty() ? std::string() : ownName.substr(0, ownName.size() - 4);
    app.KeepSafe();
    const std::map<std::string, std::string> after = Entries(s.folder);

    // Which runs left a copy the scan may offer: regular files of our copy's form, of a run
    // other than this one and the live one.
    std::set<std::string> offerable;
    std::smatch m;
    for (const auto& e : before)
        if (std::regex_match(e.first, m, kOurs) && m[3] == ".mod" && e.second != "<not a file>" &&
            "recovery-" + m[1].str() != ownStem && !(live >= 0 && m[1] == "1"))
            offerable.insert(e.first);

    std::string broken;
    if (own.empty()) broken = "no name for this run's copy";
    if (asked > 1) broken = "asked more than once";
    if (asked != (offerable.empty() ? 0 : 1)) broken = "a left copy was not offered, or something else was";
    for (const auto& e : before) {
        const bool ours = std::regex_match(e.first, m, kOurs);
        const std::string stem = ours ? "recovery-" + m[1].str() : std::string();
        const auto now = after.find(e.first);
        const bool ownTemporary = stem == ownStem && m[3] == ".lock.new";  // this run's own lock is made there
        if (!ours || e.second == "<not a file>" || (live >= 0 && stem == "recovery-1") || (stem == ownStem && !ownTemporary)) {
            // Another's file, a link, the live run's or this run's own: exactly as it was.
            if (now == after.end() || now->second != e.second) broken = "touched " + e.first;
        } else if (m[3] != ".mod" && m[3] != ".lock" && now != after.end()) {
            broken = "a gone run's temporary file stayed: " + e.first;
        }
    }
    int handled = 0;  // offered copies no longer under their name: restored, discarded or set aside
    for (const std::string& c : offerable) handled += after.count(c) ? 0 : 1;
    if (handled != asked) broken = "the offered copy is still offered";
    for (const auto& e : after) {
        if (before.count(e.first)) continue;
        const bool allowed = e.first == ownName || e.first == ownStem + ".lock" || e.first.rfind("unreadable-recovery-", 0) == 0 ||
                             (std::regex_match(e.first, m, kOurs) && m[3] == ".lock");
        if (!allowed) broken = "a new file " + e.first;
    }
    FILE* f = std::fopen(s.outside.c_str(), "rb");
    char outside[16] = {};
    if (!f || std::fread(outside, 1, sizeof outside, f) != 7 || std::string(outside) != "outside")
        broken = "a file outside the folder changed";
    if (f) std::fclose(f);

    app.EndSafekeeping();
    if (live >= 0) close(live);
    Empty(s.folder);
    CollectGarbage(&app);
    return broken;
}
