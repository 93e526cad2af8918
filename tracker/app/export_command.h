// export_command.h: `quillharbour --export-wav IN OUT`, `--export IN OUT` and `--export-stems IN
// OUT`, which need no display or sound device.
#pragma once

#include <string>

// What the command writes: always a WAV file (--export-wav, as it always was), the kind OUT's
// ending names (--export), or one file per channel of that kind (--export-stems).
constexpr int kExportAsWav = 0;
constexpr int kExportByEnding = 1;
constexpr int kExportStems = 2;

// Writes the module IN to OUT as `how` says, printing progress; the exit status: 0 written,
// 1 when IN cannot be read as a song or OUT cannot be written (with a message on stderr).
int ExportCommand(const std::string& input, const std::string& output, int how = kExportAsWav);
