// command_line.h: what the program is asked to do by its arguments, and the requests that are
// answered without a window (help, version, usage errors, WAV export).
#pragma once

#include <string>

struct CommandLine {
    enum Action { kRun, kHelp, kVersion, kExportWav, kUsageError };
    Action action = kRun;
    std::string file;     // kRun: module to open at start-up, "" for none
    std::string input;    // kExportWav: module to read
    std::string output;   // kExportWav: WAV file to write
    std::string problem;  // kUsageError: what was wrong, one line
};

CommandLine ParseCommandLine(int argc, char** argv);
std::string UsageText();
// Help, version, usage errors and the WAV export: prints, and returns the exit status.
// -1 when the request needs the window (kRun).
int RunWithoutWindow(const CommandLine& line);
