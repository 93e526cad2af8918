// main.cpp: the process entry point of quillharbour: the requests answered without a window,
// then the host's start-up sequence around the tracker.
#include <string>

#include "host/program.h"
#include "tracker/app/command_line.h"
#include "tracker/app/tracker.h"

namespace {

std::string startupFile;  // from the command line; the tracker is made inside HostMain

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    const int status = RunWithoutWindow(line);
    if (status >= 0) return status;
    startupFile = line.file;
    return HostMain([]() -> c_App* { return new c_Tracker(startupFile); });
}
