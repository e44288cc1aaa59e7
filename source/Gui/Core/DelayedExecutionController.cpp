/*
 * Holds jobs with a countdown that each process call lowers by one, and runs those that reach zero
 * in the order they were queued.
 */
#include "DelayedExecutionController.h"

namespace
{
    constexpr int32_t ProcessCallsToWait = 2;
    constexpr int32_t ProcessCallsToShowAMessage = 4;
}

DelayedExecutionController& DelayedExecutionController::get()
{
    static DelayedExecutionController instance;
    return instance;
}

void DelayedExecutionController::executeLater(std::function<void()> const& job)
{
    _jobs.emplace_back(DelayedJob{job, ProcessCallsToWait});
}

void DelayedExecutionController::executeAfterMessage(std::function<void()> const& job)
{
    _jobs.emplace_back(DelayedJob{job, ProcessCallsToShowAMessage});
}

void DelayedExecutionController::process()
{
    std::vector<DelayedJob> dueJobs;
    std::vector<DelayedJob> waitingJobs;
    for (auto& job : _jobs) {
        // A job from executeLater starts at 2: the first call leaves 1, the second runs it. A job
        // queued by a running job is first counted in the next call.
        --job.remainingProcessCalls;
        (job.remainingProcessCalls == 0 ? dueJobs : waitingJobs).emplace_back(std::move(job));
    }
    // Replaced before the due jobs run, so that a job may queue further jobs.
    _jobs = std::move(waitingJobs);
    for (auto const& job : dueJobs) {
        job.job();
    }
}
