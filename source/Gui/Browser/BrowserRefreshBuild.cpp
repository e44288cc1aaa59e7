#include "BrowserRefreshBuild.h"

#include "Base/FreedMemory.h"

BrowserRefreshBuild::~BrowserRefreshBuild()
{
    finish();
}

void BrowserRefreshBuild::start(Request request)
{
    stop();
    _stopSource = {};
    _control = std::make_unique<ResourceTreeBuildControl>();
    _control->stopToken = _stopSource.get_token();
    _numRecords = 0;
    for (auto const& [id, workspace] : request) {
        _numRecords += workspace.rawTOs.size();
    }
    _ended = false;
    _thread.startOrRunHere([this, request = std::move(request)]() mutable { run(std::move(request)); });
}

void BrowserRefreshBuild::stop()
{
    if (_thread.joinable()) {
        _stopSource.request_stop();
        _thread.join();
    }
    _result.reset();
}

void BrowserRefreshBuild::finish()
{
    stop();
    if (_disposal.joinable()) {
        _disposal.join();
    }
}

void BrowserRefreshBuild::dispose(std::vector<BrowserWorkspaceContent> replaced)
{
    if (_disposal.joinable()) {
        _disposal.join();
    }
    _disposal.startOrRunHere([replaced = std::move(replaced)]() mutable {
        replaced.clear();
        // The lists and trees were freed in many small blocks, which the allocator would otherwise keep for good.
        FreedMemory::handBack();
    });
}

std::optional<BrowserRefreshBuild::Result> BrowserRefreshBuild::takeResult()
{
    if (!_thread.joinable() || !_ended) {
        return std::nullopt;
    }
    _thread.join();
    auto result = std::move(_result);
    _result.reset();
    return result;
}

uint64_t BrowserRefreshBuild::getNumInsertedRecords() const
{
    return _control ? _control->numInsertedRecords.load() : 0;
}

// Nothing may leave the worker: an exception there would end the program. What the build made so far is freed
// with the failure, and the main thread reports it.
void BrowserRefreshBuild::run(Request request)
{
    try {
        Contents contents;
        for (auto& [id, workspace] : request) {
            contents.emplace(id, BrowserWorkspaceBuild::build(std::move(workspace.rawTOs), workspace.settings, _control.get()));
            if (_control->stopToken.stop_requested()) {
                break;
            }
        }
        if (!_control->stopToken.stop_requested()) {
            _result = Result{.contents = std::move(contents), .failure = nullptr};
        }
    } catch (...) {
        _result = Result{.contents = {}, .failure = std::current_exception()};
    }
    _ended = true;
}
