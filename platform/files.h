// files.h: the data-path scheme, opening and copying files, the current directory,
// whole-file reads and writes, and handing a URL to the desktop.
//
// Paths are Strings; they reach the file system through String::ToFileName and come from
// it through String::FromFileName, so any name keeps its exact bytes. Data paths start with
// "zanthrop:" and name files beside the executable:
//   zanthrop://data/x      -> <data folder>/x (see DataDirectoryIn)
//   zanthrop://internal/x  -> <exe folder>/internal/x
//   zanthrop://external/x  -> <exe folder>/external/x
//   any other zanthrop: path -> "" (opens nothing)
// Any other path is used as it stands (relative ones against the current directory).
#pragma once

#include <cstdio>
#include <string>

#include "runtime/string.h"

// Folder of the running executable (from /proc/self/exe), "/" separators, no
// trailing "/". Read once and kept.
String AppDirectory();
// The data folder of a program in `appDirectory`: "data" beside it (the build tree, or a
// copy of the program's folder), else "../share/quillharbour" (installed as
// <prefix>/bin/quillharbour with <prefix>/share/quillharbour/), else "data" beside it
// all the same, so a missing file is reported where the program looked first.
String DataDirectoryIn(const String& appDirectory);
// The mapping above with `appDirectory` as the executable's folder.
String MapDataPathIn(const String& appDirectory, const String& path);
String MapDataPath(const String& path);
// A plain relative name becomes a data path ("skin.png" -> "zanthrop://data/skin.png");
// "./x", "/x", a scheme ("zanthrop://…") or a drive ("C:/…") stay as they are.
String ResolveDataPath(const String& path);

// fopen of the mapped path with a C mode ("rb", "wb", "rb+", "wb+"); null when the
// mapped path is empty or the file cannot be opened.
FILE* OpenFile(const String& path, const char* mode);

// The process's current directory, "/" separators, no trailing "/".
String CurrentDir();

// Copies the bytes of `source` to `destination` (file-system paths, not mapped). An
// existing destination is replaced only when the copy is complete. True on success.
bool CopyFile(const String& source, const String& destination);

// Every byte of an open file, read in 4096-byte pieces up to the end.
std::string ReadAll(FILE* file);
// Every byte of the file at `path` (mapped); false when it cannot be opened.
bool ReadWholeFile(const String& path, std::string* bytes);
// Replaces the file at `path` (mapped) with `bytes`, only when all of them were written.
// 0 on success, -1 when the file cannot be created, -2 when the bytes did not all reach
// it; on failure the old file is unchanged.
int WriteWholeFile(const String& path, const std::string& bytes);

// Starts the desktop's URL opener (xdg-open) on `url` (each unit cut to its low 8 bits)
// without a shell and without waiting for it. False when it could not be started.
bool OpenUrl(const String& url);
// The same with another opener program, looked up in PATH (tests).
bool OpenUrlWith(const char* opener, const std::string& url);
