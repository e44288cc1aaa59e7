#include "ThreadFiber.h"

#include <boost/context/protected_fixedsize_stack.hpp>

#include "BlockExecutor.h"

ThreadFiber::ThreadFiber(BlockExecutor& executor)
    : _context(std::allocator_arg, boost::context::protected_fixedsize_stack(StackSizeBytes), [this, &executor](boost::context::fiber&& scheduler) {
        _scheduler = std::move(scheduler);
        for (;;) {
            executor.runAssignedWork(*this);
            _idle = true;
            _scheduler = std::move(_scheduler).resume();
        }
        return std::move(_scheduler);
    })
{}

void ThreadFiber::assign(unsigned int firstThread, bool sequential)
{
    _firstThread = firstThread;
    _sequential = sequential;
    _idle = false;
}

void ThreadFiber::resume()
{
    _context = std::move(_context).resume();
}

void ThreadFiber::suspend()
{
    _scheduler = std::move(_scheduler).resume();
}
