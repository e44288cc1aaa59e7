#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "Base/StringHelper.h"

// The protocol versions the MCP endpoint speaks and what differs between them.
namespace McpProtocol
{
    inline constexpr std::array<char const*, 3> SupportedVersions = {"2025-11-25", "2025-06-18", "2025-03-26"};
    // Answered to a client whose version is absent or unknown: the newest, so that the client decides whether
    // it can speak it.
    inline constexpr char const* DefaultVersion = SupportedVersions.front();
    // Clients of this version send no version header; it is the only supported one with JSON-RPC batches.
    inline constexpr char const* VersionWithoutHeader = "2025-03-26";

    inline bool isSupported(std::string_view version)
    {
        return std::ranges::any_of(SupportedVersions, [&](char const* supported) { return version == supported; });
    }

    inline bool allowsBatches(std::string_view version)
    {
        return version == VersionWithoutHeader;
    }

    inline std::string listSupportedVersions()
    {
        return StringHelper::joinWithAnd(std::vector<std::string>(SupportedVersions.begin(), SupportedVersions.end()));
    }
}
