/*
 * Starts, joins and moves POSIX threads, with failures to start returned as false. The templates
 * in the header wrap the work in a HeldWork, create passes it to the new thread, and run owns it
 * there and calls it through runCatching. _running says that a handle still has to be joined,
 * _ranHere that the caller's thread did the work.
 */
#include "WorkerThread.h"

#include <exception>
#include <string>
#include <utility>

#include "LoggingService.h"

namespace
{
    // Building the text or logging may throw, and an exception leaving a noexcept function would
    // end the process, so it is dropped here.
    void logEnd(char const* failure) noexcept
    {
        try {
            LoggingService::get()->log(LogPriority::Important, std::string("a thread ended on a failure: ") + failure);
        } catch (...) {
        }
    }
}

WorkerThread::~WorkerThread()
{
    join();
}

// The source loses both flags, so that just one object joins the handle: joining a thread twice is
// undefined.
WorkerThread::WorkerThread(WorkerThread&& other) noexcept
    : _stackBytes(other._stackBytes)
    , _handle(other._handle)
    , _running(std::exchange(other._running, false))
    , _ranHere(std::exchange(other._ranHere, false))
{}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept
{
    if (this != &other) {
        // The own thread is joined before its handle is overwritten, since it could not be joined
        // afterwards.
        join();
        _stackBytes = other._stackBytes;
        _handle = other._handle;
        _running = std::exchange(other._running, false);
        _ranHere = std::exchange(other._ranHere, false);
    }
    return *this;
}

void WorkerThread::join() noexcept
{
    if (_running) {
        pthread_join(_handle, nullptr);
        _running = false;
    }
    _ranHere = false;
}

std::string WorkerThread::describeNoThread(std::string const& subject)
{
    return "the system gave no thread for " + subject + " (not enough memory or address space, or too many threads)";
}

bool WorkerThread::create(pthread_t& handle, std::unique_ptr<HeldWork>& work, size_t stackBytes, bool detached) noexcept
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    auto const configured = (stackBytes == SystemStack || pthread_attr_setstacksize(&attributes, stackBytes) == 0)
        && (!detached || pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0);
    auto const created = configured && pthread_create(&handle, &attributes, &WorkerThread::run, work.get()) == 0;
    pthread_attr_destroy(&attributes);
    // On success the new thread owns the work and may already have deleted it, so release only
    // gives up the pointer. On failure the caller keeps the work and can still run it.
    if (created) {
        work.release();
    }
    return created;
}

// The work of every thread catches what it expects and answers it; what still comes here would end the process,
// so it ends the thread's work instead and is told in the log.
void WorkerThread::runCatching(HeldWork& work) noexcept
{
    try {
        work.run();
    } catch (std::exception const& exception) {
        logEnd(exception.what());
    } catch (...) {
        logEnd("unknown");
    }
}

void* WorkerThread::run(void* work) noexcept
{
    std::unique_ptr<HeldWork> ownedWork(static_cast<HeldWork*>(work));
    runCatching(*ownedWork);
    return nullptr;
}
