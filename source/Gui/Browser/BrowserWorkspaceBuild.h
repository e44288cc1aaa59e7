#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Network/ResourceTreeBuilder.h"

#include "BrowserWorkspace.h"

struct BrowserWorkspaceContent
{
    BrowserWorkspaceSettings settings;                 // that it was built with
    std::vector<NetworkResourceRawTO> rawTOs;          // sorted
    std::vector<NetworkResourceRawTO> filteredRawTOs;  // those that pass the filter, sorted
    std::vector<NetworkResourceTreeTO> treeTOs;
    uint64_t totalContentSize = 0;  // bytes of rawTOs, before filtering
};

// Sorts, filters and turns a workspace's records into its rows. Reads only its arguments, so a worker may build the
// content of records that no other thread touches meanwhile.
namespace BrowserWorkspaceBuild
{
    // An empty filter lets every record pass.
    bool matchesFilter(NetworkResourceRawTO const& rawTO, std::string const& filter);

    BrowserWorkspaceContent
    build(std::vector<NetworkResourceRawTO> rawTOs, BrowserWorkspaceSettings const& settings, ResourceTreeBuildControl* control = nullptr);
}
