#pragma once

#include <optional>

// Single key presses of a running console front end, read without blocking while TerminalKeyMode is on. Ctrl+C is
// a close signal (CloseSignals).
namespace ConsoleInput
{
    // The key code waiting since the last poll, if exactly one was waiting; every waiting code is consumed.
    // Keys sent as several codes (arrows, function keys, multi-byte characters) and two keys typed between two
    // polls thus give no value. Nothing is read when stdin is not a terminal or belongs to a background job.
    std::optional<int> pollKey();

    // Whether pollKey can see keys at all: stdin is a terminal and this process is its foreground job.
    bool canReadKeys();
}
