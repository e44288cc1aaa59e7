#pragma once

#include <cstddef>

// Writes all bytes to the file descriptor, again after a signal interrupted the write, and stops at an error.
// Async-signal-safe and allocates nothing: a signal handler and a process copy that ran out of memory use it.
void writeAllToDescriptor(int descriptor, char const* data, size_t length);
