// scratch_folder.h: the program's private folder for scratch files.
//
// The skin, loaded songs and samples, playback and the WAV export all work in memory and
// need no scratch file; the folder is there for whatever does, never a shared or program
// folder. The folder "quillharbour-<process id>-XXXXXX" is made on first use (mode 0700,
// under $TMPDIR taken as an absolute path, or /tmp) and removed, with its files,
// when the process ends: normally, by a runtime error, or by SIGINT, SIGTERM,
// SIGHUP, SIGQUIT or SIGABRT. Making it first removes the folders of earlier runs
// whose process is gone (a run killed outright, SIGKILL, leaves its folder).
#pragma once

#include <string>

#include "runtime/string.h"

// Full path of `name` inside the folder; "" when the folder cannot be made (said once on the
// console, with the temporary folder it was to be made in).
String TempPath(const String& name);
// The folder itself, made if needed; "" when it cannot be made.
String TempFolder();

// The process id in a folder name of ours ("quillharbour-<pid>-XXXXXX"), 0 for any other name.
int ScratchFolderOwner(const char* name);
// Removes, inside `base`, the folders named as ours, owned by this user, whose process no
// longer exists (never following a link); returns how many went.
int RemoveStaleTempFolders(const std::string& base);
