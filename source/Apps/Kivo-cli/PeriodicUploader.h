#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Apps/Kivo-cli/CommandLineArguments.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "Persister/Interface/DownloadCache.h"
#include "Persister/Interface/PersisterErrorInfo.h"
#include "Persister/Interface/TaskProcessor.h"

// Uploads the running simulation every few minutes into the private workspace of the logged-in user, named
// "<base name>_1", "<base name>_2", ..., and prints one line per upload above the status panel, completed with
// "done" or the failure. At most one upload is pending; the persister does the work on its threads.
// Used on the main thread only, from the run loops.
class PeriodicUploader
{
public:
    // Creates the uploader (replacing a previous one) when an upload name or interval is given and prints its
    // setup line; main has checked the options before.
    static void startPeriodicUploads(std::optional<PeriodicUploader>& uploader, ConsoleStatusPanel& panel, CommandLineArguments const& arguments);

    PeriodicUploader(ConsoleStatusPanel& panel, std::string const& baseName, int32_t intervalMinutes);
    // The task processor's handlers point to this object.
    PeriodicUploader(PeriodicUploader const&) = delete;
    PeriodicUploader& operator=(PeriodicUploader const&) = delete;

    // Schedules an upload when one interval has passed since the last one and none is pending; polls the pending one.
    void process();
    void waitForPendingUpload();

    // The text that completes the line of a failed upload: the first line of the first error, or "failed".
    static std::string getFailureText(std::vector<PersisterErrorInfo> const& errors);

private:
    void scheduleUpload();
    void printUploadResult(std::string const& text, bool isError);

    ConsoleStatusPanel* _panel;
    std::string _baseName;
    int32_t _intervalMinutes;
    int32_t _counter = 0;
    std::string _pendingLine;
    int64_t _lastUploadTimeNs;
    TaskProcessor _taskProcessor;
    DownloadCachePtr _downloadCache;
};
