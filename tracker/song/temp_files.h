// temp_files.h: the program's private folder for its scratch files.
//
// Skin bitmaps, preview WAVs, the module handed to the player and copies of
// chosen files are written here, never into a shared or program folder. The
// folder is made on first use (mode 0700, under $TMPDIR or /tmp) and removed,
// with its files, when the process exits normally.
#pragma once

#include "runtime/string.h"

// Full path of `name` inside the folder; "" when the folder cannot be made.
String TempPath(const String& name);
// The folder itself, made if needed; "" when it cannot be made.
String TempFolder();
