// main.cpp: the process entry point.
// The host and the tracker are being brought up subsystem by subsystem; until
// the tracker application exists the program says so and ends cleanly.
#include <cstdio>

int main() {
    std::puts("Quillharbour: the tracker is not built yet (runtime core only).");
    return 0;
}
