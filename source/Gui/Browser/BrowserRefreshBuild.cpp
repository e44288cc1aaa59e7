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
    _contents.reset();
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

std::optional<BrowserRefreshBuild::Contents> BrowserRefreshBuild::takeContents()
{
    if (!_thread.joinable() || !_ended) {
        return std::nullopt;
    }
    _thread.join();
    auto result = std::move(_contents);
    _contents.reset();
    return result;
}

uint64_t BrowserRefreshBuild::getNumInsertedRecords() const
{
    return _control ? _control->numInsertedRecords.load() : 0;
}

void BrowserRefreshBuild::run(Request request)
{
    Contents contents;
    for (auto& [id, workspace] : request) {
        contents.emplace(id, BrowserWorkspaceBuild::build(std::move(workspace.rawTOs), workspace.settings, _control.get()));
        if (_control->stopToken.stop_requested()) {
            break;
        }
    }
    if (!_control->stopToken.stop_requested()) {
        _contents = std::move(contents);
    }
    _ended = true;
}
