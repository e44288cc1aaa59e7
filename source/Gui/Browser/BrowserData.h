#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Gui/Widgets/LastSessionBrowserData.h"
#include "Network/ActiveSimulatorCountsTO.h"
#include "Network/UserTO.h"
#include "Persister/Interface/DownloadCache.h"
#include "Persister/Interface/TaskProcessor.h"
#include "Rendering/Interface/TextureService.h"

#include "BrowserWorkspace.h"
#include "BrowserWorkspaceBuild.h"

struct EmojiTexture
{
    uint64_t textureId = 0;
    float uv0[2] = {0, 0};  // upper left
    float uv1[2] = {0, 0};  // lower right
};

struct ResourceEmojiKey
{
    std::string resourceId;
    int emojiType = 0;

    bool operator==(ResourceEmojiKey const&) const = default;
};

struct ResourceEmojiKeyHash
{
    size_t operator()(ResourceEmojiKey const& key) const { return std::hash<std::string>()(key.resourceId) ^ (std::hash<int>()(key.emojiType) << 1); }
};

class _BrowserData;
using BrowserData = std::shared_ptr<_BrowserData>;

// The browser's model: the server's and this computer's resources in twelve workspaces, each sorted,
// filtered and turned into a folder tree; the selection; users; the own reactions and who reacted; and the
// cache of downloaded simulations. Main thread only; the server work it starts itself (reaction toggles,
// names of reacting users) runs through its two task processors, polled in process().
class _BrowserData
{
public:
    // The atlas holds the emojis in 64 x 64 pixel cells, row by row.
    static BrowserData create(TextureData const& emojiAtlas);

    WorkspaceId getCurrentWorkspaceId() const { return _currentWorkspaceId; }
    std::string const& getFilter() const { return _filter; }
    NetworkResourceTreeTO const& getSelectedTreeTO() const { return _selectedTreeTO; }
    bool isScrollToSelection() const { return _scrollToSelection; }
    DownloadCachePtr const& getSimulationCache() const { return _simulationCache; }

    // Throws std::out_of_range for an id outside the twelve.
    BrowserWorkspace& getWorkspace(WorkspaceId const& id);
    BrowserWorkspace& getCurrentWorkspace();
    void setCurrentWorkspace(WorkspaceId const& id);
    void setRawTOs(WorkspaceId const& id, std::vector<NetworkResourceRawTO> const& rawTOs);
    BrowserWorkspaceSettings getWorkspaceSettings(WorkspaceId const& id) const;
    // Takes a content built elsewhere, as setRawTOs with its records would make it; when the workspace's
    // settings changed since, its records are built anew. Returns the records and rows it replaced, for the caller
    // to free where it costs no frame.
    BrowserWorkspaceContent setWorkspaceContent(WorkspaceId const& id, BrowserWorkspaceContent content);
    // Shared by all workspaces of the same resource type on the same side (this computer or the server).
    void setSortSpecs(WorkspaceId const& id, NetworkResourceSortCriteria const& sortSpecs);
    void setCollapsedFolders(WorkspaceId const& id, std::set<FolderPath> const& collapsedFolders);
    void setFilter(std::string const& filter);
    bool matchesFilter(NetworkResourceRawTO const& rawTO) const;
    void removeResources(std::vector<NetworkResourceRawTO> const& rawTOs);
    // Private resources become public, public ones (and featured ones when asked) private. Returns the
    // resources that changed; the caller sends them to the server.
    std::vector<NetworkResourceRawTO> changeVisibility(std::vector<NetworkResourceRawTO> const& rawTOs, bool includeKivoProject);

    void setSelectedTreeTO(NetworkResourceTreeTO const& treeTO);
    bool isSelected(NetworkResourceRawTO const& rawTO) const;
    bool isSelected(NetworkResourceTreeTO const& treeTO) const;
    void setScrollToSelection(bool value);

    NetworkResourceRawTO findRawTOById(std::string const& id) const;
    bool isOwnResource(NetworkResourceRawTO const& rawTO) const;
    bool isOwnTreeTO(NetworkResourceTreeTO const& treeTO);
    // The upload of a local resource among the logged-in user's resources, or null.
    NetworkResourceRawTO findUploadedResource(NetworkResourceRawTO const& rawTO);
    std::vector<NetworkResourceRawTO> getOwnResources(NetworkResourceType resourceType, std::string const& name);
    uint64_t getOwnResourcesTotalSize();

    void loadLastSession();
    void saveLastSession();
    void markAsSeen(NetworkResourceRawTO const& rawTO);
    bool isNew(NetworkResourceRawTO const& rawTO) const;

    std::vector<UserTO> const& getUserTOs() const { return _userTOs; }
    void setUserTOs(std::vector<UserTO> const& userTOs);
    void setUserTOsSortSpecs(NetworkResourceSortCriteria const& sortSpecs);
    void sortUserTOs();
    std::optional<ActiveSimulatorCountsTO> const& getActiveSimulatorCounts() const { return _activeSimulatorCounts; }
    void setActiveSimulatorCounts(std::optional<ActiveSimulatorCountsTO> const& counts);

    bool hasEmoji(int emojiType) const;
    EmojiTexture getEmojiTexture(int emojiType) const;
    void setOwnEmojiTypeByResourceId(std::unordered_map<std::string, int> const& emojiTypeByResourceId);
    bool isOwnEmojiTypeByResourceIdCurrent() const;
    std::optional<int> getOwnEmojiType(std::string const& resourceId) const;
    bool hasOwnReaction(std::string const& resourceId, int emojiType) const;
    // Who gave the reaction; "Loading..." until the names have arrived from the server.
    std::string getUserNamesToEmojiType(NetworkResourceRawTO const& rawTO, int emojiType);
    // One reaction per user and resource: another emoji replaces the own one, the same emoji takes it back.
    void onToggleLike(NetworkResourceTreeTO const& treeTO, int emojiType);
    void onToggleHeart(NetworkResourceRawTO const& rawTO);
    bool isReactionPopupRequested() const { return _reactionPopupRequested; }
    void setReactionPopupRequested(bool value) { _reactionPopupRequested = value; }
    NetworkResourceTreeTO const& getReactionPopupTreeTO() const { return _reactionPopupTreeTO; }
    void setReactionPopupTreeTO(NetworkResourceTreeTO const& treeTO) { _reactionPopupTreeTO = treeTO; }

    void onOpenResource(NetworkResourceTreeTO const& treeTO);

    // Once per frame: runs the handlers of finished requests and rebuilds the liked workspaces after changes.
    void process();

private:
    explicit _BrowserData(TextureData const& emojiAtlas);

    // Builds the workspace's rows from the given records with its current settings. A build that fails keeps the
    // records the workspace had and the rows it showed, and says so.
    void rebuildWorkspace(WorkspaceId const& id, std::vector<NetworkResourceRawTO> const& rawTOs);
    void rebuildWorkspace(WorkspaceId const& id);
    // Returns the records and rows it replaced.
    BrowserWorkspaceContent applyWorkspaceContent(WorkspaceId const& id, BrowserWorkspaceContent content);
    // The reactions' user names belong to the old records; a server workspace's data counts as changed.
    void onWorkspaceReplaced(WorkspaceId const& id);
    void rebindSelection(std::vector<NetworkResourceRawTO> const& filteredRawTOs, std::vector<NetworkResourceTreeTO> const& treeTOs);
    void updateLikedWorkspaces();
    void sortUserTOsByCriterion(std::pair<int, int> const& criterion);

    std::map<WorkspaceId, BrowserWorkspace> _workspaces;
    WorkspaceId _currentWorkspaceId;
    std::string _filter;
    bool _dataChanged = false;  // server resources or own reactions changed: the liked workspaces follow
    NetworkResourceTreeTO _selectedTreeTO;
    bool _scrollToSelection = false;
    LastSessionBrowserData _lastSession;
    std::vector<UserTO> _userTOs;
    NetworkResourceSortCriteria _userTOsSortSpecs;
    std::optional<ActiveSimulatorCountsTO> _activeSimulatorCounts;
    DownloadCachePtr _simulationCache;
    TextureData _emojiAtlas;
    std::unordered_map<std::string, int> _ownEmojiTypeByResourceId;
    std::optional<std::string> _ownEmojiTypesUser;  // whose reactions those are; empty: nobody logged in
    bool _reactionPopupRequested = false;
    NetworkResourceTreeTO _reactionPopupTreeTO;
    TaskProcessor _toggleReactionProcessor;
    TaskProcessor _userNamesProcessor;
    std::unordered_map<ResourceEmojiKey, std::set<std::string>, ResourceEmojiKeyHash> _userNamesByResourceIdAndEmojiType;
};
