#pragma once

#include <boost/context/fiber.hpp>

#include "FiberSwitchAnnouncer.h"

class BlockExecutor;

// A long-lived fiber that runs one GPU thread at a time for one worker. Created once and reused for every
// block and launch, so a launch allocates nothing.
class ThreadFiber
{
public:
    static constexpr size_t StackSizeBytes = 64 * 1024;

    // index spreads the stack tops of a worker's fibers over the cache sets (see the stack allocator).
    ThreadFiber(BlockExecutor& executor, unsigned int index);
    ~ThreadFiber();
    ThreadFiber(ThreadFiber const&) = delete;
    ThreadFiber& operator=(ThreadFiber const&) = delete;

    void assign(unsigned int thread);
    unsigned int getThread() const { return _thread; }

    // From the worker: runs the fiber until it suspends or finishes its assignment.
    void resume()
    {
        _announcer.enterFiber();
        _context = std::move(_context).resume();
        _announcer.returnedToWorker();
    }
    // From inside the fiber: returns control to the worker.
    void suspend()
    {
        _announcer.leaveFiber();
        _scheduler = std::move(_scheduler).resume();
        _announcer.enteredFiber();
    }

private:
    FiberSwitchAnnouncer _announcer;  // before _context, whose stack allocator reports to it
    boost::context::fiber _context;
    boost::context::fiber _scheduler;
    unsigned int _thread = 0;
    bool _retiring = false;  // under the sanitizer: set by the destructor to end the fiber's loop
};
