#pragma once

#include <memory>
#include <string>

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
