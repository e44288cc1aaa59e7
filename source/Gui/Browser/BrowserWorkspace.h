#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Network/NetworkResourceRawTO.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkResourceTreeTO.h"

// Key of one of the browser's twelve workspaces: each resource type on the server, on this computer and
// among the liked resources.
struct WorkspaceId
{
    NetworkResourceType resourceType = NetworkResourceType_Simulation;
    WorkspaceType workspaceType = WorkspaceType_Featured;

    auto operator<=>(WorkspaceId const&) const = default;
};

inline bool isLocalWorkspaceType(WorkspaceType type)
{
    return type == WorkspaceType_Local || type == WorkspaceType_Autosave;
}

// What a workspace's rows depend on besides its records.
struct BrowserWorkspaceSettings
{
    NetworkResourceSortCriteria sortSpecs;
    std::set<FolderPath> collapsedFolders;
    std::string filter;

    bool operator==(BrowserWorkspaceSettings const&) const = default;
};

// The sorting and folds are those asked for; the records and rows are those of the last build that succeeded, which
// differ only while a build for the asked ones found no memory.
struct BrowserWorkspace
{
    NetworkResourceSortCriteria sortSpecs;
    std::vector<NetworkResourceRawTO> rawTOs;    // sorted as shownSettings say, unfiltered
    std::vector<NetworkResourceTreeTO> treeTOs;  // rows of the resources that pass the filter
    std::set<FolderPath> collapsedFolders;
    uint64_t totalContentSize = 0;           // bytes of rawTOs, before filtering
    BrowserWorkspaceSettings shownSettings;  // that rawTOs and treeTOs were built with
};
