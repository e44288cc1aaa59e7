#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the machine can still give this process, in bytes: the least of the memory that the system can hand out
// without swapping ("MemAvailable" of /proc/meminfo), what the process's address-space limit (RLIMIT_AS) leaves
// above what it maps now, and what the memory limits of its cgroups leave above what they use. None where none
// of them tells. Every check of the program against the free memory asks here.
std::optional<uint64_t> readAvailableMemory();

// What the process maps now ("VmSize"), in bytes; none where the system does not tell.
std::optional<uint64_t> readMappedMemory();

std::optional<uint64_t> parseAvailableMemory(std::string_view meminfo);
// "VmSize" of /proc/self/status, in bytes.
std::optional<uint64_t> parseMappedMemory(std::string_view status);
// What a cgroup's limit leaves (v2: memory.max, "max" for none; v1: memory.limit_in_bytes) above its use (memory.current,
// memory.usage_in_bytes) less the file pages in memory.stat that it would give back (reclaimableKey: inactive_file,
// total_inactive_file).
std::optional<uint64_t> parseCgroupRoom(std::string_view limit, std::string_view usage, std::string_view memoryStat, std::string_view reclaimableKey);
