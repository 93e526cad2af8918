// export_command.h: `quillharbour --export-wav IN OUT`, which needs no display or sound device.
#pragma once

#include <string>

// Writes the module IN as the WAV file OUT, printing progress; the exit status: 0 written,
// 1 when IN cannot be read as a song or OUT cannot be written (with a message on stderr).
int ExportCommand(const std::string& input, const std::string& output);
