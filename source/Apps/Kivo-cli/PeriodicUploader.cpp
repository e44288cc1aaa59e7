/*
 * Turns the passing of time into numbered uploads. The run loop has to call `process` again and
 * again: it schedules an upload when one is due and drives the task processor, whose handlers
 * complete the console line that `scheduleUpload` printed. `_pendingLine` links the two steps, and
 * one string is enough because a new upload waits until the previous one has ended.
 */
#include "PeriodicUploader.h"

#include <chrono>
#include <thread>

#include "Apps/Kivo-cli/ConsoleOutput.h"
#include "Base/StringHelper.h"
#include "ConsoleUi/ConsoleText.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/WorkspaceType.h"
#include "Persister/Interface/PersisterFacade.h"

namespace
{
    constexpr ConsoleColor UploadColor{120, 220, 130};
    constexpr ConsoleColor UploadErrorColor{255, 95, 95};

    int64_t nowNs()
    {
        // The steady clock keeps the interval right when the system time is changed. Its values
        // have no calendar meaning; only differences between them are used.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

void PeriodicUploader::startPeriodicUploads(std::optional<PeriodicUploader>& uploader, ConsoleStatusPanel& panel, CommandLineArguments const& arguments)
{
    if (arguments.uploadName.empty() && !arguments.uploadIntervalMinutes) {
        return;
    }
    // A name without an interval means one upload per minute.
    auto interval = arguments.uploadIntervalMinutes.value_or(1);
    uploader.emplace(panel, arguments.uploadName, interval);
    ConsoleOutput::printItem("upload", arguments.uploadName, "every " + StringHelper::formatInteger(static_cast<uint64_t>(interval)) + " min");
}

// The time of the last upload starts at construction, so the first upload comes one full interval
// later.
PeriodicUploader::PeriodicUploader(ConsoleStatusPanel& panel, std::string const& baseName, int32_t intervalMinutes)
    : _panel(&panel)
    , _baseName(baseName)
    , _intervalMinutes(intervalMinutes)
    , _lastUploadTimeNs(nowNs())
    , _taskProcessor(_TaskProcessor::createTaskProcessor(getPersisterFacade()))
    , _downloadCache(std::make_shared<DownloadCache>())
{}

void PeriodicUploader::process()
{
    auto now = nowNs();
    // The 64-bit factor is needed: 5 minutes are already 300,000,000,000 ns, far beyond 32 bits.
    if (!_taskProcessor->pendingTasks() && now - _lastUploadTimeNs >= int64_t{_intervalMinutes} * 60'000'000'000) {
        // Intervals count from start to start, and missed ones are not made up: with a 1-minute
        // interval, an upload that takes 2.5 minutes is followed by a single new one.
        _lastUploadTimeNs = now;
        scheduleUpload();
    }
    _taskProcessor->process();
}

void PeriodicUploader::waitForPendingUpload()
{
    // Polls here because the caller is blocked meanwhile. There is no time limit, and no further
    // upload is scheduled.
    while (_taskProcessor->pendingTasks()) {
        _taskProcessor->process();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string PeriodicUploader::getFailureText(std::vector<PersisterErrorInfo> const& errors)
{
    // Without a line feed, `find` returns `npos` and the whole message is kept.
    auto firstLine = errors.empty() ? std::string() : errors.front().message.substr(0, errors.front().message.find('\n'));
    // A message that starts with a line feed would otherwise leave the line looking unfinished.
    return firstLine.empty() ? "failed" : firstLine;
}

void PeriodicUploader::scheduleUpload()
{
    // Counts attempts, so a failed upload uses up its number.
    ++_counter;
    auto name = _baseName + "_" + std::to_string(_counter);
    auto worldSize = SimulationFacade::get()->getWorldSize();

    UploadNetworkResourceRequestData requestData;
    requestData.name = name;
    requestData.description = "Periodically uploaded by the KIVO command line.";
    requestData.workspaceType = WorkspaceType_Private;
    requestData.downloadCache = _downloadCache;
    SimulationUploadPayload payload;
    payload.zoom = 1.0f;
    payload.center = {static_cast<float>(worldSize.x) / 2, static_cast<float>(worldSize.y) / 2};
    requestData.payload = payload;

    _pendingLine = "  " + ConsoleText::formatTimestampPrefix(std::chrono::system_clock::now()) + " "
        + ConsoleText::colorize("Uploading '" + name + "' ...", UploadColor);
    _panel->printMessage(_pendingLine);

    // The request data is captured by value, as it has to outlive this method; the two handlers
    // below use `this`, so the uploader must still exist when they run.
    _taskProcessor->executeTask(
        [requestData](SenderId const& senderId) {
            return getPersisterFacade()->scheduleUploadNetworkResource(RequestSender{senderId, true, true}, requestData);
        },
        [this](PersisterRequestId const& requestId) {
            auto const result = getPersisterFacade()->fetchUploadNetworkResourceData(requestId);
            auto const givenUp = describeCopiesGivenUp(result.copiesGivenUp, "the upload");
            printUploadResult(givenUp.empty() ? "done" : "done." + givenUp, false);
        },
        [this](std::vector<PersisterErrorInfo> const& errors) { printUploadResult(getFailureText(errors), true); });
}

void PeriodicUploader::printUploadResult(std::string const& text, bool isError)
{
    std::string suffix = " ";
    suffix += ConsoleText::colorize(text, isError ? UploadErrorColor : UploadColor);
    // The line is passed along with the suffix, so it must be exactly the text that was printed
    // before.
    _panel->appendToLastMessage(_pendingLine, suffix);
}
