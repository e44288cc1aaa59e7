#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Network/NetworkResourceRawTO.h"

inline NetworkResourceRawTO makeResource(
    std::string const& id,
    std::string const& name,
    WorkspaceType visibility = WorkspaceType_Community,
    std::string const& userName = "ann",
    NetworkResourceType type = NetworkResourceType_Simulation)
{
    auto result = std::make_shared<_NetworkResourceRawTO>();
    result->id = id;
    result->resourceName = name;
    result->workspaceType = visibility;
    result->userName = userName;
    result->resourceType = type;
    result->timestamp = "2026-12-01 10:00:00";
    return result;
}

// Records whose names lie 16 folders deep, all in the folder "all": the tree has that folder and 16 rows per record,
// of about 100 bytes each.
inline std::vector<NetworkResourceRawTO> makeDeepList(int numRecords)
{
    std::vector<NetworkResourceRawTO> result;
    for (int record = 0; record < numRecords; ++record) {
        std::string name = "all/";
        for (int level = 1; level < 16; ++level) {
            name += "record " + std::to_string(record) + " level " + std::to_string(level) + "/";
        }
        result.emplace_back(makeResource(std::to_string(record), name + "world"));
    }
    return result;
}
