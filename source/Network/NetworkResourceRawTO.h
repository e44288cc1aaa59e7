#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NetworkResourceColumnId.h"
#include "NetworkResourceType.h"
#include "WorkspaceType.h"

// Sort criteria in priority order: (column id, direction), direction 1 meaning ascending.
using NetworkResourceSortCriteria = std::vector<std::pair<NetworkResourceColumnId, int>>;

// One simulation or genome stored on the server. Shared by the browser's lists, the tree rows and caches.
struct _NetworkResourceRawTO
{
    std::string id;
    std::string timestamp;
    std::string userName;
    std::string resourceName;                // "/" separates folders from the last part
    std::map<int, int> numLikesByEmojiType;  // counts are never negative
    int numDownloads = 0;
    int width = 0;
    int height = 0;
    int particles = 0;        // objects of a simulation, nodes of a genome
    int64_t contentSize = 0;  // bytes, never negative
    std::string description;
    std::string version;
    WorkspaceType workspaceType = WorkspaceType_Community;
    NetworkResourceType resourceType = NetworkResourceType_Simulation;

    // -1, 0 or +1; the first criterion whose values differ decides.
    static int compare(
        std::shared_ptr<_NetworkResourceRawTO> const& left,
        std::shared_ptr<_NetworkResourceRawTO> const& right,
        NetworkResourceSortCriteria const& sortCriteria);

    // Wide enough for any number of counts of the largest int.
    int64_t getTotalReactions() const;
    bool matchWithFilter(std::string const& filter) const;
    // Of a type and a server workspace that this program knows. A newer server may send others: the browser
    // and the tools leave such an entry out and never read its content as a world or a genome.
    bool isOfKnownKind() const;
};
using NetworkResourceRawTO = std::shared_ptr<_NetworkResourceRawTO>;
