// dialog_driver.h: answers a desktop dialog that blocks the test's own thread: a child shell
// waits for the dialog's window, focuses it and sends xdotool commands.
#pragma once

#include <sys/types.h>

#include <string>

// Starts the driver. `steps` are shell lines; `focus 'TITLE'` waits for the window titled
// exactly TITLE (15 s at most) and focuses it.
pid_t Drive(const std::string& steps);
// Waits for the driver to end; its exit status, or -1 when it did not exit normally.
int Finish(pid_t pid);
