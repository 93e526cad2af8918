// host_clock.h: the clock and the sleep of the main loop.
// Both are function pointers so a test can run the loop on made-up time and
// check the catch-up rule without waiting for real seconds.
#pragma once

#include <cstdint>

struct HostClock {
    double (*now)();               // seconds since GLFW was initialised (glfwGetTime)
    void (*sleepMs)(int64_t ms);   // blocks the calling thread for ms milliseconds
};

// Starts as the real clock (glfwGetTime) and the real sleep (nanosleep).
extern HostClock hostClock;

double RealClockNow();
void RealSleepMs(int64_t ms);
