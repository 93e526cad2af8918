// Every kept fuzz finding passes the checks of the target that found it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/support/console_capture.h"

namespace {

// Returns the entry names sorted. Any name starting with '.' is skipped, which covers "." and ".."
// and hidden files. A folder that cannot be opened gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RegressionInputs, EveryKeptInputPassesItsTargetsChecks) {
    struct Target {
        const char* folder;
        std::string (*check)(const uint8_t*, size_t);
    };
    // Each folder under QH_REGRESSION_DIR is paired with the check function of its target. A check
    // returns an empty string on success and a message otherwise, so a failure shows that message.
    const Target targets[] = {
        {"wav_reader", CheckWavReader},
        {"wav_import", CheckWavImport},
        {"sample_file", CheckSampleFile},
        {"mod_reader", CheckModuleReader},
        {"config", CheckConfig},
        {"recovery_scan", CheckRecoveryScan},
        {"user_settings", CheckUserSettings},
    };
    // The capture lasts for the whole loop and keeps the module reader's printed lines out of the
    // test output.
    ConsoleCapture quiet;  // the module reader's lines
    for (const Target& t : targets) {
        const std::string folder = std::string(QH_REGRESSION_DIR) + "/" + t.folder;
        const std::vector<std::string> names = FilesIn(folder);
        // An empty or unreadable folder fails this check but does not stop the remaining targets.
        EXPECT_FALSE(names.empty()) << folder << " holds no inputs";
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(t.folder) + "/" + name);
            std::ifstream in(folder + "/" + name, std::ios::binary);
            ASSERT_TRUE(in) << "cannot read it";
            // Reads the whole file in binary mode into one string, then passes its bytes and size
            // to the check.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(t.check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "");
        }
    }
}

}  // namespace
