#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Base/WorkerThread.h"

// What long work says of itself while it runs: the step it is at.
class LongWorkProgress
{
public:
    void setStep(std::string const& step);
    std::string getStep() const;

    // Work that ends without an exception and yet did not do what it was for (a save that the persister refused) says
    // so, so that the log does not call it done; the work's end tells why.
    void setFailed();
    bool isFailed() const;
    void reset();

private:
    mutable std::mutex _mutex;
    std::string _step;
    bool _failed = false;
};

// Runs one piece of long work on the simulation facade (a flashback, a world loaded or rebuilt) on a thread of
// its own, so that the window goes on drawing. While it runs, the main loop draws only the world as it was and the
// work's progress: no window, MCP request or autosave touches the facade meanwhile, and input waits. Work that ends
// within the first frame's wait ends as if it had run in place, without a frame of its own. Main thread only, but
// the work itself.
class LongWorkController
{
public:
    using Work = std::function<void(LongWorkProgress& progress)>;
    // On the main thread, once the work has ended: empty, or what the work's exception said, or, for work that
    // found no thread to run on and so did not run, why.
    using EndFunction = std::function<void(std::optional<std::string> const& error)>;

    // Short enough not to be seen as a stall, long enough that a small world's flashback never shows the screen.
    static constexpr int64_t WaitInFrameMs = 60;

    static LongWorkController& get();

    // The work starts at the beginning of a later frame, so that the frame that asked for it is drawn whole first;
    // work asked for while other work waits or runs follows it, in the order asked, each after a whole frame.
    void start(std::string const& description, Work work, EndFunction onEnd);
    bool isQueued() const { return !_queued.empty(); }
    bool isRunning() const { return _thread.joinable(); }
    bool isBusy() const { return isQueued() || isRunning(); }

    // At the start of each frame: ends work that finished, or starts the next queued work and waits a little for it.
    void process();
    // Runs all queued work to its end, ends included: for an ending program and where no window draws.
    void finish();

    std::string const& getDescription() const { return _description; }
    LongWorkProgress const& getProgress() const { return _progress; }
    double getSecondsRunning() const;

    // Tests make short work long.
    void setWaitInFrameMs(int64_t value) { _waitInFrameMs = value; }

private:
    LongWorkController() = default;

    void runOnThread(Work const& work);
    bool waitForThread(std::optional<int64_t> timeoutMs);
    void end();
    void refuseForNoThread();

    struct QueuedWork
    {
        std::string description;
        Work work;
        EndFunction onEnd;
    };
    std::deque<QueuedWork> _queued;
    EndFunction _onEnd;
    std::string _description;
    LongWorkProgress _progress;
    int64_t _startNs = 0;
    int64_t _waitInFrameMs = WaitInFrameMs;

    WorkerThread _thread;
    std::mutex _mutex;
    std::condition_variable _ended;
    bool _workEnded = false;
    std::optional<std::string> _error;
};
