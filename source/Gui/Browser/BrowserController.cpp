#include "BrowserController.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Network/NetworkService.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "Gui/Areas/BrowserHandlers.h"

#include "BrowserBuildFailure.h"

namespace
{
    int64_t constexpr AutomaticRefreshIntervalNs = 20ll * 60 * 1000 * 1000 * 1000;

    // Without the atlas file (or without rendering, as in the command-line tests) the browser still works; it
    // only shows no emojis.
    TextureData loadEmojiAtlas()
    {
        auto path = Resources::ImagesFolder / "emojiAtlas.png";
        auto rendering = RenderingFacade::get();
        if (!rendering || !std::filesystem::exists(path)) {
            LoggingService::get()->log(LogPriority::Important, "browser: emoji atlas " + path.string() + " not loaded");
            return {};
        }
        return rendering->loadTextureFromFile(path);
    }

    // Entries that no workspace shows (of a workspace or type that a newer server may know) are told in the
    // log, so that they are not missing without a word.
    void logUnknownResources(std::vector<NetworkResourceRawTO> const& resourceTOs)
    {
        std::vector<NetworkResourceRawTO> unknown;
        std::copy_if(resourceTOs.begin(), resourceTOs.end(), std::back_inserter(unknown), [](auto const& rawTO) { return !rawTO->isOfKnownKind(); });
        if (unknown.empty()) {
            return;
        }
        auto const& first = unknown.front();
        LoggingService::get()->log(
            LogPriority::Important,
            "browser: " + std::to_string(unknown.size()) + " of " + std::to_string(resourceTOs.size())
                + " server entries are of an unknown workspace or type and are not shown, the first with id '" + first->id + "' (workspace "
                + std::to_string(first->workspaceType) + ", type " + std::to_string(first->resourceType) + ")");
    }

    std::vector<NetworkResourceRawTO>
    selectResources(std::vector<NetworkResourceRawTO> const& resourceTOs, WorkspaceId const& id, std::optional<std::string> const& userName)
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
}

BrowserController& BrowserController::get()
{
    static BrowserController instance;
    return instance;
}

BrowserController::BrowserController(SteadyClockFunction clock)
    : _clock(std::move(clock))
{}

void BrowserController::init()
{
    _reportingTaskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    _silentTaskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    _refreshError.reset();
    _browserData = _BrowserData::create(loadEmojiAtlas());
}

void BrowserController::shutdown()
{
    _refreshBuild.finish();
    _reportingTaskProcessor.reset();
    _silentTaskProcessor.reset();
    _browserData.reset();
}

void BrowserController::process()
{
    auto now = _clock();
    if (!_lastAutomaticRefreshTimeNs) {
        _lastAutomaticRefreshTimeNs = now;
    }
    if (now - *_lastAutomaticRefreshTimeNs >= AutomaticRefreshIntervalNs) {
        _lastAutomaticRefreshTimeNs = now;
        refresh(false);
    }
    _reportingTaskProcessor->process();
    _silentTaskProcessor->process();
    if (auto result = _refreshBuild.takeResult()) {
        if (result->failure) {
            onRefreshBuildFailed(result->failure);
        } else {
            try {
                onRefreshBuilt(std::move(result->contents));
            } catch (...) {
                onRefreshBuildFailed(std::current_exception());
            }
        }
    }
    _browserData->process();
}

void BrowserController::refresh(bool reportErrors)
{
    auto const& taskProcessor = reportErrors ? _reportingTaskProcessor : _silentTaskProcessor;
    if (!taskProcessor) {
        return;
    }
    // Errors are always kept by the persister, so that a failed automatic refresh still shows in the status.
    taskProcessor->executeTask(
        [&](SenderId const& senderId) {
            return getPersisterFacade()->scheduleGetNetworkResources(RequestSender{senderId, true, true}, GetNetworkResourcesRequestData());
        },
        [this, reportErrors](PersisterRequestId const& requestId) { onRefreshFinished(requestId, reportErrors); },
        [this, reportErrors](std::vector<PersisterErrorInfo> const& errors) { onRefreshFailed(errors, reportErrors); });
}

bool BrowserController::isBusy() const
{
    auto pending = [](TaskProcessor const& taskProcessor) { return taskProcessor && taskProcessor->pendingTasks(); };
    return pending(_reportingTaskProcessor) || pending(_silentTaskProcessor) || _refreshBuild.isBusy();
}

std::optional<BrowserController::TreeBuildProgress> BrowserController::getTreeBuildProgress() const
{
    if (!_refreshBuild.isBusy()) {
        return std::nullopt;
    }
    return TreeBuildProgress{.numInsertedRecords = _refreshBuild.getNumInsertedRecords(), .numRecords = _refreshBuild.getNumRecords()};
}

void BrowserController::onRefreshFailed(std::vector<PersisterErrorInfo> const& errors, bool reportErrors)
{
    std::string message;
    for (auto const& error : errors) {
        message += (message.empty() ? "" : " ") + error.message;
    }
    _refreshError = message;
    if (reportErrors) {
        BrowserHandlers::get().showErrors("Error", errors);
    }
}

void BrowserController::onRefreshFinished(PersisterRequestId const& requestId, bool reportErrors)
{
    auto result = getPersisterFacade()->fetchGetNetworkResourcesData(requestId);
    _refreshError.reset();
    _refreshBuildReportsErrors = reportErrors;
    // The records are sorted into the workspaces before anything of the browser changes, so that a list for which
    // that finds no memory leaves the browser as it was.
    BrowserRefreshBuild::Request request;
    try {
        logUnknownResources(result.resourceTOs);
        auto userName = NetworkService::get().getLoggedInUserName();
        for (auto resourceType : {NetworkResourceType_Simulation, NetworkResourceType_Genome}) {
            for (auto workspaceType : {WorkspaceType_Community, WorkspaceType_Featured, WorkspaceType_Private}) {
                WorkspaceId id{resourceType, workspaceType};
                request.emplace(
                    id, BrowserRefreshBuild::WorkspaceRequest{selectResources(result.resourceTOs, id, userName), _browserData->getWorkspaceSettings(id)});
            }
        }
    } catch (...) {
        onRefreshBuildFailed(std::current_exception());
        return;
    }
    _browserData->setUserTOs(result.userTOs);
    _browserData->setOwnEmojiTypeByResourceId(result.emojiTypeByResourceId);
    _browserData->setActiveSimulatorCounts(result.activeSimulatorCounts);
    _refreshBuild.start(std::move(request));
}

void BrowserController::onRefreshBuildFailed(std::exception_ptr const& failure)
{
    auto message = BrowserBuildFailure::report("the server", failure, true);
    _refreshError = message;
    if (_refreshBuildReportsErrors) {
        BrowserHandlers::get().showErrors("Error", {PersisterErrorInfo{.message = message}});
    }
}

// Nothing of the browser changes before every content has its place: a failure on the way keeps the old lists.
void BrowserController::onRefreshBuilt(BrowserRefreshBuild::Contents contents)
{
    std::vector<BrowserWorkspaceContent> replaced;
    replaced.reserve(contents.size());
    // The window may set a workspace's sorting or folds in the frames after the refresh started (at start-up, from
    // the last session). Then all workspaces of the list are built again on the worker, none taken meanwhile: the
    // worker may read the records only while the window cannot change them, and workspaces share records.
    auto isStale = [this](auto const& entry) { return entry.second.settings != _browserData->getWorkspaceSettings(entry.first); };
    if (std::ranges::any_of(contents, isStale)) {
        BrowserRefreshBuild::Request request;
        for (auto& [id, content] : contents) {
            request.emplace(id, BrowserRefreshBuild::WorkspaceRequest{std::move(content.rawTOs), _browserData->getWorkspaceSettings(id)});
            replaced.emplace_back(std::move(content));
        }
        _refreshBuild.dispose(std::move(replaced));
        _refreshBuild.start(std::move(request));
        return;
    }
    for (auto& [id, content] : contents) {
        replaced.emplace_back(_browserData->setWorkspaceContent(id, std::move(content)));
    }
    _refreshBuild.dispose(std::move(replaced));
}
