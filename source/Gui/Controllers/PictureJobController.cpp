/*
 * Drives the one picture job from the main loop and reports its end. start stores job and
 * callback, process advances the job by one budgeted step per call, and finishing, failing and
 * cancelling all pass through end.
 */
#include "PictureJobController.h"

#include <utility>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"

namespace
{
    std::string describeEnd(PictureJobOutcome const& outcome)
    {
        switch (outcome.kind) {
        case PictureJobOutcome::Kind::Finished:
            return "finished";
        case PictureJobOutcome::Kind::Cancelled:
            return "cancelled";
        case PictureJobOutcome::Kind::Failed:
            return "failed: " + outcome.failure;
        }
        return "";
    }
}

PictureJobController& PictureJobController::get()
{
    static PictureJobController instance;
    return instance;
}

void PictureJobController::process()
{
    if (!_job) {
        return;
    }
    try {
        _job->step(_stepBudgetNs);
    } catch (std::exception const& exception) {
        end({PictureJobOutcome::Kind::Failed, exception.what(), {}});
        // end has already dropped the job, so the check below would go through a null pointer.
        return;
    }
    if (_job->isFinished()) {
        // The picture is taken out while the job still exists, as end destroys it. For a file it
        // is empty.
        end({PictureJobOutcome::Kind::Finished, {}, _job->takePicture()});
    }
}

void PictureJobController::shutdown()
{
    cancel();
}

void PictureJobController::start(std::unique_ptr<PictureJob> job, std::string const& description, EndFunction onEnd)
{
    if (_job) {
        // Thrown before anything is stored, so the running picture goes on unharmed.
        throw KivoException("Another picture is being made: " + _description + ".");
    }
    _job = std::move(job);
    _description = description;
    _onEnd = std::move(onEnd);
    LoggingService::get()->log(LogPriority::Important, _description);
}

void PictureJobController::cancel()
{
    if (_job) {
        end({PictureJobOutcome::Kind::Cancelled, {}, {}});
    }
}

double PictureJobController::getProgress() const
{
    return _job ? _job->getProgress() : 0.0;
}

// The job is gone before the caller hears of the end, so that the caller may start the next picture.
void PictureJobController::end(PictureJobOutcome const& outcome)
{
    _job.reset();
    // Moved out first, because the callback may call start, which assigns _onEnd and _description.
    // The log line is written before the callback for the same reason.
    auto onEnd = std::exchange(_onEnd, {});
    LoggingService::get()->log(LogPriority::Important, _description + " " + describeEnd(outcome));
    if (onEnd) {
        onEnd(outcome);
    }
}
