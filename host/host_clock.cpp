// host_clock.cpp: the real clock and sleep behind the main loop.
#include "host/host_clock.h"

#include <GLFW/glfw3.h>

#include <cerrno>
#include <ctime>

double RealClockNow() { return glfwGetTime(); }

void RealSleepMs(int64_t ms) {
    if (ms < 0) ms = 0;
    timespec request{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    timespec remaining{};
    // A signal must not shorten the frame pacing: sleep out the rest.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) request = remaining;
}

HostClock hostClock = {RealClockNow, RealSleepMs};
