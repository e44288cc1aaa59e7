#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Base/WorkerThread.h"

#include "BrowserWorkspaceBuild.h"

// Turns the records of the server's workspaces after a refresh into their contents on a thread of its own, so that
// the window goes on drawing while a long list becomes its trees. The worker reads only records of the new list,
// which nothing else touches until the contents are taken. Main thread only, but the worker, whose contents the
// main thread reads only once it has joined it.
class BrowserRefreshBuild
{
public:
    struct WorkspaceRequest
    {
        std::vector<NetworkResourceRawTO> rawTOs;
        BrowserWorkspaceSettings settings;
    };
    using Request = std::map<WorkspaceId, WorkspaceRequest>;
    using Contents = std::map<WorkspaceId, BrowserWorkspaceContent>;
    // A build that failed (for memory, say) has no contents: the browser keeps what it showed.
    struct Result
    {
        Contents contents;
        std::exception_ptr failure;
    };

    ~BrowserRefreshBuild();

    // A build that still runs is stopped: the newer list replaces its result.
    void start(Request request);
    // Stops a running build and drops its result.
    void stop();
    // Stops a running build and waits for a running disposal.
    void finish();
    // Frees the contents that the built ones replaced, and hands the memory back, on a thread of its own: freeing
    // millions of rows would cost the main thread a noticeable pause. Rows that others still share live on.
    void dispose(std::vector<BrowserWorkspaceContent> replaced);
    bool isBusy() const { return _thread.joinable(); }
    // The contents, or why there are none, once the build has ended.
    std::optional<Result> takeResult();
    // Records put into the trees so far and in all: the progress of a running build.
    uint64_t getNumInsertedRecords() const;
    uint64_t getNumRecords() const { return _numRecords; }

private:
    void run(Request request);

    std::stop_source _stopSource;
    std::unique_ptr<ResourceTreeBuildControl> _control;
    uint64_t _numRecords = 0;
    std::atomic<bool> _ended = false;
    std::optional<Result> _result;
    // Where the system gives no thread, the work runs on the caller: the window pauses, nothing is lost.
    WorkerThread _thread;
    WorkerThread _disposal;
};
