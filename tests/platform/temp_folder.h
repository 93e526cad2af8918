// temp_folder.h: a fresh folder per test, and small file helpers.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Makes a fresh folder with mkdtemp under QH_TEST_TMP, or under /tmp when that is unset or empty.
// If mkdtemp fails, path stays empty. A test may point path elsewhere and clear it, which keeps
// the destructor from deleting that folder.
struct TempFolder {
    std::string path;
    TempFolder() {
        const char* base = getenv("QH_TEST_TMP");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qh_platform_XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so the pattern is copied into a writable buffer
        // ending in a null byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path = mkdtemp(buffer.data()) ? buffer.data() : "";
    }
    ~TempFolder() {
        // Removal runs rm -rf through the shell with the path in single quotes. A nonzero exit is
        // reported with perror.
        std::string command = "rm -rf '" + path + "'";
        if (!path.empty() && system(command.c_str()) != 0) perror("rm");
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Names of the folder's entries, sorted ("." and ".." left out).
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Opens in "wb", so any earlier contents are replaced. A path that cannot be opened is silently
// skipped.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The file's bytes, or "<missing>" when it cannot be opened.
inline std::string ReadBytes(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    std::string bytes;
    char piece[4096];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, f)) > 0) bytes.append(piece, n);
    fclose(f);
    return bytes;
}
