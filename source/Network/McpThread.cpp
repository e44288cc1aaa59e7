/*
 * Runs a piece of work on a pthread with a fixed stack size. start() moves the work to the heap
 * and hands it to run(), which owns it from then on. _running says that a handle is still to be
 * joined, which start(), move assignment and the destructor all do first.
 */
#include "McpThread.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "Base/LoggingService.h"

namespace
{
    void logEnd(char const* failure) noexcept
    {
        // Building the text or logging it may throw, and an exception leaving this noexcept
        // function would end the process.
        try {
            LoggingService::get()->log(LogPriority::Important, std::string("mcp: a thread of the server ended on a failure: ") + failure);
        } catch (...) {
        }
    }
}

McpThread::~McpThread()
{
    join();
}

McpThread::McpThread(McpThread&& other) noexcept
    : _handle(other._handle)
    , _running(std::exchange(other._running, false))
{}

McpThread& McpThread::operator=(McpThread&& other) noexcept
{
    if (this != &other) {
        join();
        _handle = other._handle;
        _running = std::exchange(other._running, false);
    }
    return *this;
}

bool McpThread::start(std::function<void()> work) noexcept
{
    join();
    std::unique_ptr<std::function<void()>> heldWork(new (std::nothrow) std::function<void()>());
    if (!heldWork) {
        return false;
    }
    *heldWork = std::move(work);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    auto const created = pthread_attr_setstacksize(&attributes, StackBytes) == 0 && pthread_create(&_handle, &attributes, &McpThread::run, heldWork.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (!created) {
        return false;
    }
    // The new thread deletes the work; until here a failed start frees it through heldWork.
    heldWork.release();
    _running = true;
    return true;
}

void McpThread::join() noexcept
{
    // _running stays true after the work has returned, until this join, so each handle is joined
    // exactly once.
    if (_running) {
        pthread_join(_handle, nullptr);
        _running = false;
    }
}

// The work of every thread catches what its requests throw and answers them; what still comes here would end
// the process, so it ends the thread's work instead and is told in the log.
void* McpThread::run(void* work) noexcept
{
    std::unique_ptr<std::function<void()>> ownedWork(static_cast<std::function<void()>*>(work));
    try {
        (*ownedWork)();
    } catch (std::exception const& exception) {
        logEnd(exception.what());
    } catch (...) {
        logEnd("unknown");
    }
    return nullptr;
}
