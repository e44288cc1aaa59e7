/*
 * Holds the browser's records per workspace and turns them into sorted, filtered rows through
 * BrowserWorkspaceBuild. Setters store the new setting or records first and then rebuild the
 * workspaces concerned; each finished build is swapped in by applyWorkspaceContent, which also
 * re-points the selection. The liked workspaces are derived from the other server workspaces:
 * changes there only set _dataChanged, and process() rebuilds the liked lists once per call.
 * Records are matched by id, and rows by resource id or folder names, because rows do not survive
 * a rebuild.
 */
#include "BrowserData.h"

#include <algorithm>
#include <exception>
#include <new>

#include "Network/NetworkService.h"

#include "BrowserBuildFailure.h"
#include "BrowserWidgetHelper.h"

namespace
{

    size_t constexpr RowsKeptDuringRebuild = 10'000;

    std::string getLoggedInUserNameOrEmpty()
    {
        return NetworkService::get().getLoggedInUserName().value_or("");
    }
}

BrowserData _BrowserData::create(TextureData const& emojiAtlas)
{
    return BrowserData(new _BrowserData(emojiAtlas));
}

_BrowserData::_BrowserData(TextureData const& emojiAtlas)
    : _currentWorkspaceId{NetworkResourceType_Simulation, WorkspaceType_Featured}
    , _simulationCache(std::make_shared<DownloadCache>())
    , _emojiAtlas(emojiAtlas)
    , _toggleReactionProcessor(_TaskProcessor::createTaskProcessor(getPersisterFacade()))
    , _userNamesProcessor(_TaskProcessor::createTaskProcessor(getPersisterFacade()))
{
    // Creates every workspace up front, for both resource types and each workspace type from
    // Community through Liked. Later accesses use at(), which throws for an id without an entry,
    // and loops that rebuild while iterating rely on rebuilds neither adding nor erasing entries.
    for (auto resourceType : {NetworkResourceType_Simulation, NetworkResourceType_Genome}) {
        for (int workspaceType = WorkspaceType_Community; workspaceType <= WorkspaceType_Liked; ++workspaceType) {
            _workspaces.emplace(WorkspaceId{resourceType, workspaceType}, BrowserWorkspace());
        }
    }
}

BrowserWorkspace& _BrowserData::getWorkspace(WorkspaceId const& id)
{
    return _workspaces.at(id);
}

BrowserWorkspace& _BrowserData::getCurrentWorkspace()
{
    return _workspaces.at(_currentWorkspaceId);
}

void _BrowserData::setCurrentWorkspace(WorkspaceId const& id)
{
    // The selection belongs to the current workspace, so it is dropped on a real change; choosing
    // the same workspace again keeps it.
    if (id != _currentWorkspaceId) {
        _currentWorkspaceId = id;
        _selectedTreeTO.reset();
    }
}

void _BrowserData::setRawTOs(WorkspaceId const& id, std::vector<NetworkResourceRawTO> const& rawTOs)
{
    // A failed build is reported inside rebuildWorkspace and not thrown, so the follow-up below
    // runs in either case.
    rebuildWorkspace(id, rawTOs);
    onWorkspaceReplaced(id);
}

BrowserWorkspaceSettings _BrowserData::getWorkspaceSettings(WorkspaceId const& id) const
{
    auto const& workspace = _workspaces.at(id);
    return {.sortSpecs = workspace.sortSpecs, .collapsedFolders = workspace.collapsedFolders, .filter = _filter};
}

BrowserWorkspaceContent _BrowserData::setWorkspaceContent(WorkspaceId const& id, BrowserWorkspaceContent content)
{
    // The content carries the settings it was built with. If the user has, say, changed the filter
    // from "a" to "ab" in the meantime, its rows no longer fit and only its records are used.
    if (content.settings != getWorkspaceSettings(id)) {
        auto rawTOs = std::move(content.rawTOs);
        // Frees the outdated tree before the rebuild makes another one; the records were moved out
        // above and survive. On this path there is nothing left to hand back, so the caller gets
        // an empty content.
        content = {};
        rebuildWorkspace(id, rawTOs);
        onWorkspaceReplaced(id);
        return {};
    }
    auto result = applyWorkspaceContent(id, std::move(content));
    onWorkspaceReplaced(id);
    return result;
}

void _BrowserData::onWorkspaceReplaced(WorkspaceId const& id)
{
    // Clears the names for all resources, not just those of this workspace; they are fetched again
    // when needed. updateLikedWorkspaces goes straight to rebuildWorkspace and so does not come
    // through here, which keeps a rebuild of the liked lists from marking the data as changed
    // again.
    _userNamesByResourceIdAndEmojiType.clear();
    if (isServerWorkspaceType(id.workspaceType)) {
        _dataChanged = true;
    }
}

void _BrowserData::setSortSpecs(WorkspaceId const& id, NetworkResourceSortCriteria const& sortSpecs)
{
    auto local = isLocalWorkspaceType(id.workspaceType);
    for (auto& [otherId, workspace] : _workspaces) {
        if (otherId.resourceType == id.resourceType && isLocalWorkspaceType(otherId.workspaceType) == local) {
            // Stored before the rebuild, because the rebuild reads the criteria back through
            // getWorkspaceSettings.
            workspace.sortSpecs = sortSpecs;
            rebuildWorkspace(otherId);
        }
    }
}

void _BrowserData::setCollapsedFolders(WorkspaceId const& id, std::set<FolderPath> const& collapsedFolders)
{
    auto& workspace = _workspaces.at(id);
    workspace.collapsedFolders = collapsedFolders;
    rebuildWorkspace(id);
    // The rebuild alone keeps a selected resource whose folder was just folded, since
    // rebindSelection looks it up among the filtered records and not the rows. Here the selection
    // must also have a visible row, otherwise it is cleared.
    if (id == _currentWorkspaceId
        && std::none_of(workspace.treeTOs.begin(), workspace.treeTOs.end(), [this](auto const& treeTO) { return isSelected(treeTO); })) {
        _selectedTreeTO.reset();
    }
}

void _BrowserData::setFilter(std::string const& filter)
{
    // The filter is common to all workspaces and part of each one's settings, so it must be set
    // before the loop rebuilds them.
    _filter = filter;
    for (auto const& [id, workspace] : _workspaces) {
        rebuildWorkspace(id);
    }
}

bool _BrowserData::matchesFilter(NetworkResourceRawTO const& rawTO) const
{
    return BrowserWorkspaceBuild::matchesFilter(rawTO, _filter);
}

void _BrowserData::removeResources(std::vector<NetworkResourceRawTO> const& rawTOs)
{
    auto resourceType = _currentWorkspaceId.resourceType;
    for (auto workspaceType : {WorkspaceType_Community, WorkspaceType_Featured, WorkspaceType_Private}) {
        // The lists are edited directly, by id, since the same resource can stand in several of
        // them. Rows, total size and selection only follow with the rebuild below; the liked
        // workspace follows in the next process().
        auto& workspaceRawTOs = _workspaces.at({resourceType, workspaceType}).rawTOs;
        for (auto const& rawTO : rawTOs) {
            auto found = std::find_if(workspaceRawTOs.begin(), workspaceRawTOs.end(), [&](auto const& other) { return other->id == rawTO->id; });
            if (found != workspaceRawTOs.end()) {
                workspaceRawTOs.erase(found);
            }
        }
        rebuildWorkspace({resourceType, workspaceType});
    }
    _dataChanged = true;
}

// Toggles each record in place, so that everyone holding the same record sees its new workspace
// type. The private list is neither edited nor rebuilt here. A featured resource is skipped unless
// includeKivoProject is set; once made private, a second call turns it into a Community resource,
// not a featured one.
std::vector<NetworkResourceRawTO> _BrowserData::changeVisibility(std::vector<NetworkResourceRawTO> const& rawTOs, bool includeKivoProject)
{
    auto resourceType = _currentWorkspaceId.resourceType;
    auto& publicRawTOs = _workspaces.at({resourceType, WorkspaceType_Community}).rawTOs;
    auto& kivoProjectRawTOs = _workspaces.at({resourceType, WorkspaceType_Featured}).rawTOs;

    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : rawTOs) {
        if (rawTO->workspaceType == WorkspaceType_Private) {
            rawTO->workspaceType = WorkspaceType_Community;
            publicRawTOs.emplace_back(rawTO);
            result.emplace_back(rawTO);
        } else if (rawTO->workspaceType == WorkspaceType_Community || (includeKivoProject && rawTO->workspaceType == WorkspaceType_Featured)) {
            rawTO->workspaceType = WorkspaceType_Private;
            // Both public lists are searched by id, because the type just overwritten no longer
            // tells which of them held the resource.
            auto hasSameId = [&](auto const& other) { return other->id == rawTO->id; };
            std::erase_if(publicRawTOs, hasSameId);
            std::erase_if(kivoProjectRawTOs, hasSameId);
            result.emplace_back(rawTO);
        }
    }
    // If nothing changed, the rebuilds and the update of the liked lists are spared.
    if (!result.empty()) {
        rebuildWorkspace({resourceType, WorkspaceType_Community});
        rebuildWorkspace({resourceType, WorkspaceType_Featured});
        _dataChanged = true;
    }
    return result;
}

void _BrowserData::setSelectedTreeTO(NetworkResourceTreeTO const& treeTO)
{
    _selectedTreeTO = treeTO;
}

bool _BrowserData::isSelected(NetworkResourceRawTO const& rawTO) const
{
    // False while a folder is selected, even for resources inside that folder.
    return _selectedTreeTO && _selectedTreeTO->isLeaf() && _selectedTreeTO->getLeaf().rawTO->id == rawTO->id;
}

bool _BrowserData::isSelected(NetworkResourceTreeTO const& treeTO) const
{
    // A folder and a resource never match, whatever their names; a null row matches nothing.
    if (!_selectedTreeTO || !treeTO || _selectedTreeTO->isLeaf() != treeTO->isLeaf()) {
        return false;
    }
    if (treeTO->isLeaf()) {
        return _selectedTreeTO->getLeaf().rawTO->id == treeTO->getLeaf().rawTO->id;
    }
    // Folders have no id, so resource type and folder names identify them. This lets a selected
    // folder be recognised among rows made by a later rebuild.
    return _selectedTreeTO->resourceType == treeTO->resourceType && _selectedTreeTO->hasSameFolderNames(*treeTO);
}

void _BrowserData::setScrollToSelection(bool value)
{
    _scrollToSelection = value;
}

// Searches the workspaces in key order and returns the first hit, so a resource listed in several
// is taken from the earliest one. Returns null if no workspace has the id.
NetworkResourceRawTO _BrowserData::findRawTOById(std::string const& id) const
{
    for (auto const& [workspaceId, workspace] : _workspaces) {
        for (auto const& rawTO : workspace.rawTOs) {
            if (rawTO->id == id) {
                return rawTO;
            }
        }
    }
    return nullptr;
}

bool _BrowserData::isOwnResource(NetworkResourceRawTO const& rawTO) const
{
    if (isLocalWorkspaceType(rawTO->workspaceType)) {
        return true;
    }
    return rawTO->userName == getLoggedInUserNameOrEmpty();
}

bool _BrowserData::isOwnTreeTO(NetworkResourceTreeTO const& treeTO)
{
    if (!treeTO) {
        return false;
    }
    if (isLocalWorkspaceType(_currentWorkspaceId.workspaceType)) {
        return true;
    }
    auto userName = getLoggedInUserNameOrEmpty();
    // A folder counts as own only if every matching resource in it belongs to the user; one
    // foreign resource is enough to make it false. With no matching resource the result is true,
    // as all_of is for an empty range.
    auto rawTOs = NetworkResourceService::get().getMatchingRawTOs(treeTO, getCurrentWorkspace().rawTOs);
    return std::all_of(rawTOs.begin(), rawTOs.end(), [&](auto const& rawTO) { return rawTO->userName == userName; });
}

NetworkResourceRawTO _BrowserData::findUploadedResource(NetworkResourceRawTO const& rawTO)
{
    auto userName = NetworkService::get().getLoggedInUserName();
    if (rawTO->workspaceType != WorkspaceType_Local || !userName) {
        return nullptr;
    }
    for (auto const& uploaded : _workspaces.at({rawTO->resourceType, WorkspaceType_Private}).rawTOs) {
        // The upload may carry the user name as a folder in front: for user "ann", the local
        // "maze" matches both "maze" and "ann/maze". The first match wins.
        if (uploaded->userName == *userName
            && (uploaded->resourceName == rawTO->resourceName || uploaded->resourceName == *userName + "/" + rawTO->resourceName)) {
            return uploaded;
        }
    }
    return nullptr;
}

std::vector<NetworkResourceRawTO> _BrowserData::getOwnResources(NetworkResourceType resourceType, std::string const& name)
{
    auto userName = NetworkService::get().getLoggedInUserName();
    if (!userName) {
        return {};
    }
    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : _workspaces.at({resourceType, WorkspaceType_Private}).rawTOs) {
        // Unlike findUploadedResource, this accepts the exact name only, and it collects every
        // match, since several resources may share one name.
        if (rawTO->userName == *userName && rawTO->resourceName == name) {
            result.emplace_back(rawTO);
        }
    }
    return result;
}

uint64_t _BrowserData::getOwnResourcesTotalSize()
{
    // Adds totals stored by the last successful build of each private workspace, so no records are
    // walked here.
    return _workspaces.at({NetworkResourceType_Simulation, WorkspaceType_Private}).totalContentSize
        + _workspaces.at({NetworkResourceType_Genome, WorkspaceType_Private}).totalContentSize;
}

void _BrowserData::loadLastSession()
{
    _lastSession.load();
}

void _BrowserData::saveLastSession()
{
    std::vector<NetworkResourceRawTO> serverRawTOs;
    for (auto const& [id, workspace] : _workspaces) {
        if (!isLocalWorkspaceType(id.workspaceType)) {
            serverRawTOs.insert(serverRawTOs.end(), workspace.rawTOs.begin(), workspace.rawTOs.end());
        }
    }
    _lastSession.save(serverRawTOs);
}

void _BrowserData::markAsSeen(NetworkResourceRawTO const& rawTO)
{
    _lastSession.markSeen(*rawTO);
}

bool _BrowserData::isNew(NetworkResourceRawTO const& rawTO) const
{
    // Own resources are never shown as new, whatever the last session knew.
    return !isOwnResource(rawTO) && _lastSession.isNew(*rawTO);
}

void _BrowserData::setActiveSimulatorCounts(std::optional<ActiveSimulatorCountsTO> const& counts)
{
    _activeSimulatorCounts = counts;
}

void _BrowserData::process()
{
    // The processors run first, so a change made by one of their handlers reaches the liked
    // workspaces in this same call. However many changes set the flag, the lists are rebuilt once.
    _toggleReactionProcessor->process();
    _userNamesProcessor->process();
    if (_dataChanged) {
        _dataChanged = false;
        updateLikedWorkspaces();
    }
}

// The old rows are freed before the new ones are made, so that a workspace holds one tree at a time: the tree of a list
// at the limit takes hundreds of megabytes, and its rows give their memory back to the system as they are freed, also
// when another thread (a refresh's worker) made them. Up to RowsKeptDuringRebuild rows take about a megabyte: those
// are kept meanwhile, so that a build that fails leaves them as they were.
//
// The build gets a copy of the records, so that one that fails (for memory, say) loses none of them. Rows that were
// freed are then built again as they were shown. That fits when the failed build was for more records than they show
// (a wider filter, a longer list), not when only the folds changed: a tree costs the same whichever folders are folded.
void _BrowserData::rebuildWorkspace(WorkspaceId const& id, std::vector<NetworkResourceRawTO> const& rawTOs)
{
    auto& workspace = _workspaces.at(id);
    std::vector<NetworkResourceTreeTO> keptRows;
    // With exactly 10,000 rows they are kept; with 10,001 they are freed, and a failure then needs
    // a second build.
    auto rowsKept = workspace.treeTOs.size() <= RowsKeptDuringRebuild;
    if (rowsKept) {
        keptRows = std::move(workspace.treeTOs);
    }
    workspace.treeTOs = {};
    NetworkResourceService::get().forgetMatchingRawTOs();
    std::exception_ptr failure;
    try {
        // The build is evaluated as the argument, before applyWorkspaceContent swaps anything. If
        // it throws, the workspace's records, shown settings and total size are therefore
        // untouched, and only the rows need restoring.
        applyWorkspaceContent(id, BrowserWorkspaceBuild::build(rawTOs, getWorkspaceSettings(id)));
        return;
    } catch (...) {
        // Only stored here, so that the second build below runs outside this handler and the
        // original failure is still the one reported.
        failure = std::current_exception();
    }
    auto previousListShown = true;
    if (rowsKept) {
        workspace.treeTOs = std::move(keptRows);
    } else {
        try {
            // Uses shownSettings, not the current ones: the current settings may already contain
            // the change that made the build fail. If this build fails too, the rows stay empty
            // while the records remain for the next rebuild.
            applyWorkspaceContent(id, BrowserWorkspaceBuild::build(workspace.rawTOs, workspace.shownSettings));
        } catch (...) {
            previousListShown = false;
        }
    }
    BrowserBuildFailure::reportInDialog(BrowserBuildFailure::getListName(id), failure, previousListShown);
}

void _BrowserData::rebuildWorkspace(WorkspaceId const& id)
{
    rebuildWorkspace(id, _workspaces.at(id).rawTOs);
}

BrowserWorkspaceContent _BrowserData::applyWorkspaceContent(WorkspaceId const& id, BrowserWorkspaceContent content)
{
    auto& workspace = _workspaces.at(id);
    // Swapping hands the old records, rows and settings back through content without copying them.
    // filteredRawTOs is not swapped and still describes the new list, which the rebinding below
    // depends on.
    std::swap(workspace.rawTOs, content.rawTOs);
    std::swap(workspace.treeTOs, content.treeTOs);
    std::swap(workspace.shownSettings, content.settings);
    workspace.totalContentSize = content.totalContentSize;
    NetworkResourceService::get().forgetMatchingRawTOs();
    if (id == _currentWorkspaceId) {
        rebindSelection(content.filteredRawTOs, workspace.treeTOs);
    }
    return content;
}

// Tree rows are made anew by every rebuild, so the selection is pointed at the new row of the same resource
// or folder, or cleared when the filter hides it.
void _BrowserData::rebindSelection(std::vector<NetworkResourceRawTO> const& filteredRawTOs, std::vector<NetworkResourceTreeTO> const& treeTOs)
{
    if (!_selectedTreeTO) {
        return;
    }
    if (_selectedTreeTO->isLeaf()) {
        // A reference into the selected row, valid only until _selectedTreeTO is assigned; the
        // search has to be finished by then.
        auto const& selectedId = _selectedTreeTO->getLeaf().rawTO->id;
        auto found = std::find_if(filteredRawTOs.begin(), filteredRawTOs.end(), [&](auto const& rawTO) { return rawTO->id == selectedId; });
        // A selection that finds no memory for its new row is dropped; the list itself is taken.
        try {
            // A fresh leaf is made from the record, because a resource in a folded folder passes
            // the filter without having a row to point to.
            _selectedTreeTO = found != filteredRawTOs.end() ? BrowserWidgetHelper::createLeafTreeTO(*found) : nullptr;
        } catch (std::bad_alloc const&) {
            _selectedTreeTO = nullptr;
        }
        return;
    }
    auto found = std::find_if(treeTOs.begin(), treeTOs.end(), [this](auto const& treeTO) { return isSelected(treeTO); });
    _selectedTreeTO = found != treeTOs.end() ? *found : nullptr;
}

void _BrowserData::updateLikedWorkspaces()
{
    // If the known reactions do not belong to the present user, nothing is collected and both
    // liked lists become empty.
    auto ownReactionsCurrent = isOwnEmojiTypeByResourceIdCurrent();
    for (auto resourceType : {NetworkResourceType_Simulation, NetworkResourceType_Genome}) {
        WorkspaceId likedId{resourceType, WorkspaceType_Liked};
        std::vector<NetworkResourceRawTO> likedRawTOs;
        try {
            std::set<std::string> takenIds;
            for (auto workspaceType : {WorkspaceType_Community, WorkspaceType_Featured, WorkspaceType_Private}) {
                for (auto const& rawTO : _workspaces.at({resourceType, workspaceType}).rawTOs) {
                    // The id is claimed only for liked resources. One found in both Community and
                    // Private is taken once, from Community, which is visited first.
                    if (ownReactionsCurrent && _ownEmojiTypeByResourceId.contains(rawTO->id) && takenIds.insert(rawTO->id).second) {
                        likedRawTOs.emplace_back(rawTO);
                    }
                }
            }
        } catch (...) {
            BrowserBuildFailure::reportInDialog(BrowserBuildFailure::getListName(likedId), std::current_exception(), true);
            // Leaves this liked list as it was and still handles the other resource type.
            continue;
        }
        rebuildWorkspace(likedId, likedRawTOs);
    }
}
