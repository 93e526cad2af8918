// fuzz_checks.h: what each fuzz target checks of one input, shared by the targets and by the
// test that runs the kept findings (tests/regressions/). Each returns "" when every property
// holds, else the one that broke; a memory fault shows under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// wav_checks.cpp: the WAV reader, as the sound loader calls it.
std::string CheckWavReader(const uint8_t* bytes, size_t size);

// song_checks.cpp: the tracker's sample import, module reader and configuration parser. Each
// keeps one application object across calls, as a fuzz run does.
std::string CheckWavImport(const uint8_t* bytes, size_t size);     // any bytes imported as a sample WAV
std::string CheckModuleReader(const uint8_t* bytes, size_t size);  // any bytes given to the module reader
std::string CheckConfig(const uint8_t* bytes, size_t size);        // any text as config.ini

// sample_file_checks.cpp: any bytes loaded as a sample file of any kind, and the loaded bytes
// written as 8SVX and loaded again.
std::string CheckSampleFile(const uint8_t* bytes, size_t size);

// recovery_checks.cpp: the start-up scan of the recovery folder over any set of file names
// (the input spells them).
// Only the copies' own names are removed, moved or offered; another's file, a link, a live run's
// files and anything outside the folder stay as they were; a gone run's copy is offered once.
std::string CheckRecoveryScan(const uint8_t* bytes, size_t size);

// settings_checks.cpp: any text as the user's settings file, read over the shipped items and
// saved again.
std::string CheckUserSettings(const uint8_t* bytes, size_t size);
