// user_files.h: reading files whose names come from the user, which may name anything: a
// folder, a FIFO that would wait for a writer for ever, a device that never ends. Paths are
// file-system paths, never data paths.
#pragma once

#include <string>

// Every byte of the file at `path`; false when it cannot be opened or read, or is a folder.
bool ReadNamedFile(const std::string& path, std::string* bytes);

// What ReadSmallRegularFile found.
constexpr int kSmallFileRead = 0, kSmallFileMissing = 1, kSmallFileNotRegular = 2, kSmallFileTooLarge = 3,
              kSmallFileUnreadable = 4;

// The bytes of a regular file of at most `maxBytes` (through any link). Looked at before it is
// opened, and opened without waiting as well, in case the file was swapped between the look and
// the open. An empty name or a missing file is kSmallFileMissing; *bytes is filled only on
// kSmallFileRead.
int ReadSmallRegularFile(const std::string& name, long long maxBytes, std::string* bytes);
