// replace_file.h: writing a whole file so that it is replaced only when complete.
//
// A save first writes a temporary file in the target's folder and renames it over
// the target once every byte has reached it. A save that fails at any step removes
// the temporary file and leaves the old target exactly as it was.
#pragma once

#include <cstdio>
#include <string>

struct ReplaceFile {
    FILE* file = nullptr;  // the temporary file, open for writing ("wb+")
    std::string target;    // file-system path that Commit replaces
    std::string temp;      // temporary file beside the target; "" when writing a device in place
};

// Opens a new temporary file beside `target` (UTF-8 path). False when the target is a
// folder or its folder does not exist or cannot be written; nothing is created then. A target that exists
// and is not a regular file (a device, a pipe) is opened and written in place.
bool BeginReplace(const std::string& target, ReplaceFile* out);

// Flushes and closes the temporary file, then renames it over the target. Any
// failure (short flush, full disk, a target that is a folder) removes the temporary
// file and returns false; the target keeps its old contents. `durable` also waits until
// the bytes and then the rename are on the disk, so a power cut leaves the old file or the
// new one, never a damaged one.
bool CommitReplace(ReplaceFile* r, bool durable = false);

// Closes and removes the temporary file; the target is left alone.
void AbandonReplace(ReplaceFile* r);

// True when `path` names an existing file that is not a regular file or a folder.
bool IsSpecialFile(const std::string& path);

// True when `a` and `b` name one file, however each is spelled (another relative path, a link):
// the same device and inode when both exist, else the same resolved path.
bool SameFile(const std::string& a, const std::string& b);

// Removes, in `folder`, the temporary files of saves that a kill cut short: regular files of
// this user named exactly as BeginReplace names them ("<target>.~<process id>.<count>") whose
// process is gone, or is this one and holds no such file open. Returns how many went.
int RemoveLeftTemporaries(const std::string& folder);
// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
