#include "BrowserRefreshBuild.h"

#include "Base/FreedMemory.h"

BrowserRefreshBuild::~BrowserRefreshBuild()
{
    stop();
}

void BrowserRefreshBuild::start(Request request)
{
    stop();
    _stopSource = {};
    _control = std::make_unique<ResourceTreeBuildControl>();
    _control->stopToken = _stopSource.get_token();
    _numRecords = 0;
    _ended = false;
    _thread = std::thread([this, request = std::move(request)]() mutable { run(std::move(request)); });
}

void BrowserRefreshBuild::stop()
{
    if (_thread.joinable()) {
        _stopSource.request_stop();
        _thread.join();
    }
    if (_disposal.joinable()) {
        _disposal.join();
    }
    std::lock_guard lock(_contentsMutex);
    _contents.reset();
}

void BrowserRefreshBuild::dispose(std::vector<BrowserWorkspaceContent> replaced)
{
    if (_disposal.joinable()) {
        _disposal.join();
    }
    _disposal = std::thread([replaced = std::move(replaced)]() mutable {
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
    std::lock_guard lock(_contentsMutex);
    auto result = std::move(_contents);
    _contents.reset();
    return result;
}

uint64_t BrowserRefreshBuild::getNumInsertedRecords() const
{
    return _control ? _control->numInsertedRecords.load() : 0;
}

std::vector<NetworkResourceRawTO>
BrowserRefreshBuild::selectResources(std::vector<NetworkResourceRawTO> const& resourceTOs, WorkspaceId const& id, std::optional<std::string> const& userName)
{
    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : resourceTOs) {
        if (rawTO->resourceType != id.resourceType) {
            continue;
        }
        auto belongs = false;
        switch (id.workspaceType) {
        case WorkspaceType_Community:
            belongs = rawTO->workspaceType == WorkspaceType_Community || rawTO->workspaceType == WorkspaceType_Featured;
            break;
        case WorkspaceType_Featured:
            belongs = rawTO->workspaceType == WorkspaceType_Featured;
            break;
        case WorkspaceType_Private:
            belongs = userName && rawTO->userName == *userName;
            break;
        }
        if (belongs) {
            result.emplace_back(rawTO);
        }
    }
    return result;
}

void BrowserRefreshBuild::run(Request request)
{
    std::map<WorkspaceId, std::vector<NetworkResourceRawTO>> selected;
    uint64_t numRecords = 0;
    for (auto const& [id, settings] : request.settings) {
        auto& rawTOs = selected[id] = selectResources(request.resourceTOs, id, request.userName);
        numRecords += rawTOs.size();
    }
    _numRecords = numRecords;
    request.resourceTOs.clear();

    Contents contents;
    for (auto& [id, rawTOs] : selected) {
        contents.emplace(id, BrowserWorkspaceBuild::build(std::move(rawTOs), request.settings.at(id), _control.get()));
        if (_control->stopToken.stop_requested()) {
            break;
        }
    }
    {
        std::lock_guard lock(_contentsMutex);
        if (!_control->stopToken.stop_requested()) {
            _contents = std::move(contents);
        }
    }
    _ended = true;
}
