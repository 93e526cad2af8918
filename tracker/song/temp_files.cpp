// temp_files.cpp: the private scratch folder behind TempPath.
#include "tracker/song/temp_files.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/error.h"

namespace {

std::string folder;  // "" until made
pid_t owner = 0;     // the process that made it; a forked child leaves it alone

// Only our own flat folder is emptied: it holds files we wrote, no subfolders.
void RemoveFolder() {
    if (folder.empty() || getpid() != owner) return;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(folder.c_str());
    folder.clear();
}

}  // namespace

String TempFolder() {
    if (!folder.empty()) return String::DecodeText(reinterpret_cast<const uint8_t*>(folder.data()), static_cast<int>(folder.size()));
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillharbour-XXXXXX";
    if (!mkdtemp(&pattern[0])) {  // mkdtemp makes it with mode 0700
        Print(String("Cannot create a temporary folder: ") + String::DecodeText(reinterpret_cast<const uint8_t*>(pattern.data()), static_cast<int>(pattern.size())));
        return String();
    }
    folder = pattern;
    owner = getpid();
    std::atexit(RemoveFolder);
    return String::DecodeText(reinterpret_cast<const uint8_t*>(folder.data()), static_cast<int>(folder.size()));
}

String TempPath(const String& name) {
    String dir = TempFolder();
    if (dir.IsEmpty()) return String();
    return dir + String("/") + name;
}
