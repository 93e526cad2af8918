// command_line.cpp: the program's arguments. Options come first; "--" ends them, so a file
// whose name starts with "-" can still be opened.
#include "tracker/app/command_line.h"

#include <cstdio>

#include "tracker/app/export_command.h"

namespace {

const char kVersion[] = QH_VERSION;

}  // namespace

std::string UsageText() {
    return "Usage: quillharbour [FILE]\n"
           "       quillharbour --export-wav IN.mod OUT.wav\n"
           "       quillharbour --export IN.mod OUT.{wav,flac,ogg,mp3}\n"
           "       quillharbour --export-stems IN.mod OUT.{wav,flac,ogg,mp3}\n"
           "       quillharbour --help | --version\n"
           "\n"
           "Opens the four-channel MOD tracker, with FILE loaded when one is given.\n"
           "\n"
           "  --export-wav IN OUT    write IN as a 44.1 kHz 16-bit stereo WAV file OUT, from the\n"
           "                         first position to the song's end; needs no display or sound device\n"
           "  --export IN OUT        the same as WAV, FLAC, Ogg Vorbis or MP3, as OUT's ending says\n"
           "  --export-stems IN OUT  one file per channel, OUT-1 to OUT-4 with OUT's ending\n"
           "  --help                 print this help and exit\n"
           "  --version              print the version and exit\n";
}

// Scans the arguments left to right. Help, version and any usage error return at once, so later
// arguments are never looked at: "--help --bogus" gives kHelp.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // After "--", every later argument is a file name, even "-x" or "--help".
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--help" || a == "-h")) {
            line.action = CommandLine::kHelp;
            return line;
        } else if (options && a == "--version") {
            line.action = CommandLine::kVersion;
            return line;
        } else if (options && (a == "--export-wav" || a == "--export" || a == "--export-stems")) {
            // Both names must follow the option. With "--export a.mod" alone, argc is 3 and i is
            // 1, so i + 2 = 3 is not below argc and this is a usage error.
            if (i + 2 >= argc) {
                line.action = CommandLine::kUsageError;
                line.problem = a + (a == "--export-wav" ? " needs a module and a WAV file name" : " needs a module and a file name");
                return line;
            }
            line.action = a == "--export-wav" ? CommandLine::kExportWav
                          : a == "--export"   ? CommandLine::kExport
                                              : CommandLine::kExportStems;
            line.input = argv[i + 1];
            line.output = argv[i + 2];
            // Steps past the two names just taken, so they are not read again as a file.
            i += 2;
        } else if (options && a.size() > 1 && a[0] == '-') {
            line.action = CommandLine::kUsageError;
            line.problem = "unknown option " + a;
            return line;
        } else if (line.file.empty() && line.action == CommandLine::kRun) {
            line.file = a;
        } else {
            line.action = CommandLine::kUsageError;
            line.problem = "one file at most: " + a;
            return line;
        }
    }
    const bool exports = line.action == CommandLine::kExportWav || line.action == CommandLine::kExport ||
                         line.action == CommandLine::kExportStems;
    // Catches a file given before the export option, as in "song.mod --export a.mod b.wav".
    if (exports && !line.file.empty()) {
        line.action = CommandLine::kUsageError;
        line.problem = "an export takes no further file: " + line.file;
    }
    return line;
}

// Only kRun leaves the switch, and it gives -1; every other action is answered here with its exit
// status.
int RunWithoutWindow(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::kHelp:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case CommandLine::kVersion:
            std::printf("quillharbour %s\n", kVersion);
            return 0;
        case CommandLine::kUsageError:
            // The one-line problem goes first, then the whole usage text, both on stderr; exit
            // status 2.
            std::fprintf(stderr, "quillharbour: %s\n%s", line.problem.c_str(), UsageText().c_str());
            return 2;
        case CommandLine::kExportWav:
            return ExportCommand(line.input, line.output, kExportAsWav);
        case CommandLine::kExport:
            return ExportCommand(line.input, line.output, kExportByEnding);
        case CommandLine::kExportStems:
            return ExportCommand(line.input, line.output, kExportStems);
        case CommandLine::kRun:
            break;
    }
    return -1;
}
