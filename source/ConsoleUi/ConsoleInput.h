#pragma once

#include <optional>

// The two inputs a running console front end reacts to: Ctrl+C, caught as a stop request instead of ending the
// process, and single key presses read without blocking.
// Usage: installCtrlHandler before the loop, pollKey and isStopRequested on every pass, removeCtrlHandler after it.
namespace ConsoleInput
{
    // Clears the stop flag, takes over SIGINT and, when stdin is a foreground terminal, switches it to reading
    // single keys without echo. Returns whether the signal handler could be installed.
    bool installCtrlHandler();

    // Gives SIGINT back to the handler that had it before and restores the terminal; the stop flag keeps its value.
    bool removeCtrlHandler();

    // The SIGINT handler: only sets the stop flag.
    void ctrlHandler(int signalNumber);

    // The key code waiting since the last poll, if exactly one was waiting; every waiting code is consumed.
    // Keys sent as several codes (arrows, function keys, multi-byte characters) and two keys typed between two
    // polls thus give no value. Nothing is read when stdin is not a terminal or belongs to a background job.
    std::optional<int> pollKey();

    bool isStopRequested();

    // Whether pollKey can see keys at all: stdin is a terminal and this process is its foreground job.
    bool canReadKeys();
}
