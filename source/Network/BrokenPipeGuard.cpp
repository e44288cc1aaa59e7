/*
 * Blocks SIGPIPE for the calling thread and, at the end, takes away one that arrived meanwhile
 * before restoring the mask, so both ends must run on the same thread.
 */
#include "BrokenPipeGuard.h"

#include <cerrno>
#include <ctime>

#include <pthread.h>

namespace
{
    sigset_t brokenPipeOnly()
    {
        sigset_t result;
        sigemptyset(&result);
        sigaddset(&result, SIGPIPE);
        return result;
    }

    bool isBrokenPipePending()
    {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }
}

BrokenPipeGuard::BrokenPipeGuard()
{
    auto signals = brokenPipeOnly();
    pthread_sigmask(SIG_BLOCK, &signals, &_previousMask);
    _pendingBefore = isBrokenPipePending();
}

BrokenPipeGuard::~BrokenPipeGuard()
{
    if (!_pendingBefore && isBrokenPipePending()) {
        auto signals = brokenPipeOnly();
        timespec const noWait{};
        // The zero timeout makes this a poll: it ends with the signal taken or none left, and
        // repeats only when interrupted.
        while (sigtimedwait(&signals, nullptr, &noWait) == -1 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &_previousMask, nullptr);
}
