#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Core/SteadyClock.h"
#include "Persister/Interface/TaskProcessor.h"

#include "BrowserData.h"
#include "BrowserRefreshBuild.h"

// Keeps the browser's data current: loads the server's resources, users, own reactions and simulator counts
// when asked and by itself every 20 minutes. Main thread only; the server work runs on the persister, the trees
// of the server's list on a worker of their own.
class BrowserController : public MainLoopEntity
{
public:
    static BrowserController& get();

    explicit BrowserController(SteadyClockFunction clock = readSteadyClockNs);

    void init() override;
    void shutdown() override;
    void process() override;

    // Every call sends a request, also while one is pending; the answer handled last wins. Does nothing
    // before init.
    void refresh(bool reportErrors);
    // Also while the trees of a refresh are built.
    bool isBusy() const;
    struct TreeBuildProgress
    {
        uint64_t numInsertedRecords = 0;
        uint64_t numRecords = 0;
    };
    std::optional<TreeBuildProgress> getTreeBuildProgress() const;
    BrowserData const& getBrowserData() const { return _browserData; }
    // Why the last refresh that ended failed, reported or not; empty once a refresh succeeded. The lists then
    // still show the last successful answer.
    std::optional<std::string> const& getRefreshError() const { return _refreshError; }

private:
    void onRefreshFinished(PersisterRequestId const& requestId, bool reportErrors);
    void onRefreshFailed(std::vector<PersisterErrorInfo> const& errors, bool reportErrors);
    void onRefreshBuilt(BrowserRefreshBuild::Contents contents);
    // A list whose trees could not be built leaves the lists as they were.
    void onRefreshBuildFailed(std::exception_ptr const& failure);

    SteadyClockFunction _clock;
    BrowserData _browserData;
    // Refreshes whose errors are shown and those whose errors are only kept for the status: the persister
    // hands out errors per sender, so each kind has its own.
    TaskProcessor _reportingTaskProcessor;
    TaskProcessor _silentTaskProcessor;
    std::optional<std::string> _refreshError;
    std::optional<int64_t> _lastAutomaticRefreshTimeNs;
    BrowserRefreshBuild _refreshBuild;
    bool _refreshBuildReportsErrors = false;  // of the refresh whose list is built
};
