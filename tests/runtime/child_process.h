// child_process.h: runs a function in a forked child with its standard streams
// on pipes, for behaviour that ends the process.
#pragma once

#include <functional>
#include <string>

struct ChildResult {
    int status = 0;       // exit status as the parent sees it (0..255), or -1 if killed by a signal
    int signal = 0;       // terminating signal, 0 if it exited
    std::string out;      // standard output
    std::string err;      // standard error
};

// Runs body in a child whose standard input holds `input` and is then at end
// of file. If body returns, the child exits with status 99.
ChildResult RunInChild(const std::function<void()>& body, const std::string& input = "");
