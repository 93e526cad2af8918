// console_capture.h: what the program prints to its console, kept for a test to read.
#pragma once

#include <string>
#include <vector>

#include "runtime/error.h"

// While one lives, printed lines go to Lines() (emptied when it starts) instead of the console.
struct ConsoleCapture {
    ConsoleCapture() {
        Lines().clear();
        SetConsoleSink(Keep);
    }
    ~ConsoleCapture() { SetConsoleSink(nullptr); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static void Keep(const char* line) { Lines().push_back(line); }
};
