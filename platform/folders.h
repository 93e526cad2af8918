// folders.h: folders and the names in them: making folders, listing them, and the file-system
// calls on single names (is it there, what is it, remove, link, rename). Paths are file-system
// paths (String::ToFileName), never data paths. Every call leaves errno as the system set it.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// Every missing folder of `path` made, private to the user (mode 0700), stopping at the first
// that cannot be made. True when `path` is a folder at the end.
bool MakeFolders(const std::string& path);
// The folders of `file`'s path up to its last "/" made where missing, private to the user; one
// that cannot be made is passed over (the file's own open says what went wrong).
void MakeParentFolders(const std::string& file);

// True when `path` is a folder, through any link.
bool IsFolder(const std::string& path);
// True when something has the name `path`, a dangling link included.
bool PathExists(const std::string& path);
// True when `path` is a regular file itself, never through a link; *modified gets its time.
bool RegularFileTime(const std::string& path, time_t* modified);

// The names in `folder` in the system's order, without "." and ".."; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// unlink, link and rename: true on success.
bool RemoveFile(const std::string& path);
bool LinkFile(const std::string& existing, const std::string& link);  // never replaces `link`
bool RenameFile(const std::string& from, const std::string& to);
