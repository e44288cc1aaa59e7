#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/SimulationDesc.h"

#include "DownloadCache.h"

// Requests that move a simulation or genome between this computer and the community server.

struct SimulationUploadPayload
{
    float zoom = 4.0f;
    RealVector2D center;
    std::string previewPicture;                           // JPEG bytes, possibly empty
    std::optional<std::filesystem::path> simulationFile;  // read instead of the running simulation
};

struct GenomeUploadPayload
{
    GenomeDesc genome;
    std::string previewPicture;
};

using UploadPayload = std::variant<SimulationUploadPayload, GenomeUploadPayload>;

struct DownloadNetworkResourceRequestData
{
    std::string resourceId;
    std::string resourceName;
    std::string resourceVersion;
    int resourceType = 0;  // 0 simulation, 1 genome
    DownloadCachePtr downloadCache;
};

struct DownloadNetworkResourceResultData
{
    std::string resourceId;
    std::string resourceName;
    std::string resourceVersion;
    int resourceType = 0;
    std::variant<SimulationDesc, GenomeDesc> resourceData;
};

struct UploadNetworkResourceRequestData
{
    std::string folder;  // joined with name without a separator
    std::string name;
    std::string description;
    int workspaceType = 0;
    DownloadCachePtr downloadCache;
    UploadPayload payload;
};

struct UploadNetworkResourceResultData
{
    std::string resourceId;
    // What the program gave up to find memory for reading the world ("the flashback"), in its order.
    std::vector<std::string> copiesGivenUp;
};

struct ReplaceNetworkResourceRequestData
{
    std::string resourceId;
    bool announce = false;
    DownloadCachePtr downloadCache;
    UploadPayload payload;
};

struct ReplaceNetworkResourceResultData
{};
