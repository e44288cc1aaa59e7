/*
 * Queued work runs one piece at a time on a worker thread, while the main thread polls for its end
 * in process. The worker stores the outcome under the mutex and signals it; the main thread then
 * joins the thread and hands the outcome to the end function. The progress has a mutex of its own,
 * because the work writes it while the main thread may read it.
 */
#include "LongWorkController.h"

#include <chrono>
#include <new>
#include <utility>

#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "SteadyClock.h"

void LongWorkProgress::setStep(std::string const& step)
{
    std::lock_guard lock(_mutex);
    _step = step;
}

std::string LongWorkProgress::getStep() const
{
    std::lock_guard lock(_mutex);
    return _step;
}

void LongWorkProgress::setFailed()
{
    std::lock_guard lock(_mutex);
    _failed = true;
}

bool LongWorkProgress::isFailed() const
{
    std::lock_guard lock(_mutex);
    return _failed;
}

void LongWorkProgress::reset()
{
    std::lock_guard lock(_mutex);
    _step.clear();
    _failed = false;
}

LongWorkController& LongWorkController::get()
{
    static LongWorkController instance;
    return instance;
}

void LongWorkController::start(std::string const& description, Work work, EndFunction onEnd)
{
    _queued.emplace_back(QueuedWork{description, std::move(work), std::move(onEnd)});
}

void LongWorkController::process()
{
    if (isRunning()) {
        if (waitForThread(0)) {
            end();
        }
        // Returns even after end(), so the next queued work starts in a later call at the
        // earliest.
        return;
    }
    if (_queued.empty()) {
        return;
    }
    auto queued = std::move(_queued.front());
    _queued.pop_front();
    _description = std::move(queued.description);
    _onEnd = std::move(queued.onEnd);
    _progress.reset();
    // Must be cleared before the thread starts, or the wait below would take the previous work's
    // end for this one's.
    _workEnded = false;
    _error.reset();
    _startNs = readSteadyClockNs();
    if (!_thread.start([this, work = std::move(queued.work)] { runOnThread(work); })) {
        refuseForNoThread();
        return;
    }
    if (waitForThread(_waitInFrameMs)) {
        end();
        return;
    }
    LoggingService::get()->log(LogPriority::Important, _description);
}

void LongWorkController::finish()
{
    // An end function may queue further work; the loop runs that as well.
    while (isBusy()) {
        if (isRunning()) {
            waitForThread(std::nullopt);
            end();
        } else {
            process();
        }
    }
}

double LongWorkController::getSecondsRunning() const
{
    return isRunning() ? static_cast<double>(readSteadyClockNs() - _startNs) / 1e9 : 0.0;
}

void LongWorkController::runOnThread(Work const& work)
{
    std::optional<std::string> error;
    try {
        work(_progress);
    } catch (std::bad_alloc const&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it.
        error = "The work could not be completed: there was not enough memory for it.";
    } catch (std::exception const& exception) {
        error = exception.what();
    } catch (...) {
        error = "The work failed for an unknown reason.";
    }
    {
        // Flag and error change under one lock, so whoever sees the work ended also finds its
        // error.
        std::lock_guard lock(_mutex);
        _workEnded = true;
        _error = std::move(error);
    }
    _ended.notify_all();
}

bool LongWorkController::waitForThread(std::optional<int64_t> timeoutMs)
{
    std::unique_lock lock(_mutex);
    if (!timeoutMs) {
        _ended.wait(lock, [this] { return _workEnded; });
        return true;
    }
    // The condition is checked before waiting too: a signal sent earlier is not missed, and a
    // timeout of 0 merely asks whether the work has ended.
    return _ended.wait_for(lock, std::chrono::milliseconds(*timeoutMs), [this] { return _workEnded; });
}

// Work that cannot run is refused in words, as its failure would be: nothing of it ran.
void LongWorkController::refuseForNoThread()
{
    auto const error = _description + " did not start: " + WorkerThread::describeNoThread("it") + ".";
    LoggingService::get()->log(LogPriority::Important, error);
    // Taken out of the member first, since the end function may itself start the next work through
    // the controller, which replaces _onEnd.
    auto onEnd = std::exchange(_onEnd, {});
    if (onEnd) {
        onEnd(error);
    }
}

// The thread is gone before the caller hears of the end, so that the end may start the next work.
void LongWorkController::end()
{
    _thread.join();
    auto seconds = static_cast<double>(readSteadyClockNs() - _startNs) / 1e9;
    if (seconds * 1000 >= static_cast<double>(_waitInFrameMs)) {
        auto const duration = StringHelper::formatDecimal(seconds, 2) + " s";
        // Work that called setFailed without throwing has no error text, so only its duration is
        // logged.
        auto const failed = _error || _progress.isFailed();
        LoggingService::get()->log(
            LogPriority::Important, _description + (failed ? " failed after " + duration + (_error ? ": " + *_error : "") : " done in " + duration));
    }
    auto onEnd = std::exchange(_onEnd, {});
    auto error = std::exchange(_error, std::nullopt);
    if (onEnd) {
        onEnd(error);
    }
}
