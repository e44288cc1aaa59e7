#pragma once

#include <signal.h>

// Writing to a connection that is closed, by the server or by a deadline, raises SIGPIPE, which would end the
// program. OpenSSL writes with write(), which cannot be told not to raise it, so the signal is blocked for the
// sending thread while the guard lives, and one raised meanwhile is taken away before the old mask returns.
class BrokenPipeGuard
{
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();

    BrokenPipeGuard(BrokenPipeGuard const&) = delete;
    BrokenPipeGuard& operator=(BrokenPipeGuard const&) = delete;

private:
    sigset_t _previousMask;
    bool _pendingBefore = false;  // not ours to take away
};
