#pragma once

#include <optional>

#include "Base/TaskProcessor.h"
#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Core/SteadyClock.h"

#include "BrowserData.h"

// Keeps the browser's data current: loads the server's resources, users, own reactions and simulator counts
// when asked and by itself every 20 minutes. Main thread only; the server work runs on the persister.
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
    bool isBusy() const;
    BrowserData const& getBrowserData() const { return _browserData; }

private:
    void onRefreshFinished(PersisterRequestId const& requestId);

    SteadyClockFunction _clock;
    BrowserData _browserData;
    TaskProcessor _taskProcessor;
    std::optional<int64_t> _lastAutomaticRefreshTimeNs;
};
