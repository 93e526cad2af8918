// command_line.h: what the program is asked to do by its arguments, and the requests that are
// answered without a window (help, version, usage errors, exports).
#pragma once

#include <string>

struct CommandLine {
    // kExportWav: always a WAV file; kExport: the kind OUT's ending names; kExportStems: one
    // file per channel, of that kind.
    enum Action { kRun, kHelp, kVersion, kExportWav, kExport, kExportStems, kUsageError };
    Action action = kRun;
    std::string file;     // kRun: module to open at start-up, "" for none
    std::string input;    // the exports: module to read
    std::string output;   // the exports: file to write (the stems' names are made from it)
    std::string problem;  // kUsageError: what was wrong, one line
};

CommandLine ParseCommandLine(int argc, char** argv);
std::string UsageText();
// Help, version, usage errors and the exports: prints, and returns the exit status.
// -1 when the request needs the window (kRun).
int RunWithoutWindow(const CommandLine& line);
