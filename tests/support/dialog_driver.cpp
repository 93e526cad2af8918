// dialog_driver.cpp: the xdotool driver for desktop dialogs.
#include "tests/support/dialog_driver.h"

#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawn so the shell runs with the test's own environment, which xdotool relies
// on.
extern char** environ;

pid_t Drive(const std::string& steps) {
    // With set -e, the first failing step ends the shell with a nonzero status. Focus waits up to
    // 15 s for the title and takes the first match.
    std::string script = "set -e\nfocus() { W=$(timeout 15 xdotool search --sync --name \"^$1\\$\" | head -1); "
                         "xdotool windowfocus --sync $W; }\n" + steps;
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    pid_t pid = -1;
    // If the spawn fails, pid stays -1.
    posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
    return pid;
}

int Finish(pid_t pid) {
    int status = -1;
    waitpid(pid, &status, 0);
    // A driver killed by a signal counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
