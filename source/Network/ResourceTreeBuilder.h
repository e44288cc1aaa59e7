#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <stop_token>
#include <vector>

#include "NetworkResourceRawTO.h"
#include "NetworkResourceTreeTO.h"

// Lets another thread follow a build and end it early.
struct ResourceTreeBuildControl
{
    std::stop_token stopToken;
    std::atomic<uint64_t> numInsertedRecords = 0;
};

// The folder tree of resource names as rows: every folder stands at the place of its first resource, directly
// followed by its content; records keep their given order within a folder. Rows inside a collapsed folder are
// left out, the counts of a collapsed folder still cover everything inside it. Touches nothing but its
// arguments (the records are only read), so it may run on any thread; a build asked to stop returns no rows.
namespace ResourceTreeBuilder
{
    std::vector<NetworkResourceTreeTO>
    build(std::vector<NetworkResourceRawTO> const& rawTOs, std::set<FolderPath> const& collapsedFolderPaths, ResourceTreeBuildControl* control = nullptr);
}
