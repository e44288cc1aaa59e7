#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The memory that the system can hand out without swapping ("MemAvailable" of /proc/meminfo), in bytes; none
// where the system does not tell.
std::optional<uint64_t> readAvailableMemory();
std::optional<uint64_t> parseAvailableMemory(std::string_view meminfo);
