/*
 * Works out how much more memory the process can take by reading text files of the system, turning
 * them into numbers and keeping the smallest. The read functions fetch the text, and the parse
 * functions work on text alone, so they need no such files. An empty optional means that a source
 * tells nothing and passes up through each layer, so that source drops out of the minimum. Zero is
 * different: it is a real answer, a limit that is used up. Nothing is cached, so each call reads
 * the current state.
 */
#include "AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>

namespace
{
    // Reads to the end of the stream and asks for no size first, since files in /proc report a
    // size of zero. An empty file gives an empty string, not none.
    std::optional<std::string> readText(std::filesystem::path const& path)
    {
        std::ifstream file(path);
        if (!file) {
            return std::nullopt;
        }
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // Takes the digits at the start and ignores what follows, so "4096\n" gives 4096. Text that
    // starts with anything else, such as "max" or a space, gives none, and so does a number beyond
    // 64 bits.
    std::optional<uint64_t> parseNumber(std::string_view text)
    {
        uint64_t result = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        if (error != std::errc() || end == text.data()) {
            return std::nullopt;
        }
        return result;
    }

    // The value in kB after a key at the start of a line of /proc's key-value files.
    std::optional<uint64_t> parseKibibyteEntry(std::string_view text, std::string_view key)
    {
        // Only the first occurrence of the key is tested, so the key must not appear earlier
        // inside another line.
        auto position = text.find(key);
        if (position == std::string_view::npos || (position > 0 && text[position - 1] != '\n')) {
            return std::nullopt;
        }
        auto rest = text.substr(position + key.size());
        auto start = rest.find_first_not_of(" \t");
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        uint64_t kibibytes = 0;
        auto [end, error] = std::from_chars(rest.data() + start, rest.data() + rest.size(), kibibytes);
        // The unit must follow the digits directly: "VmSize:   2048 kB" gives 2048 * 1024 =
        // 2097152, while a line without " kB" gives none.
        if (error != std::errc() || std::string_view(end, rest.data() + rest.size()).substr(0, 3) != " kB") {
            return std::nullopt;
        }
        return kibibytes * 1024;
    }

    // Without a reading of what is mapped, the whole limit is returned: an upper bound still
    // serves the minimum better than none.
    std::optional<uint64_t> readAddressSpaceRoom()
    {
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
            return std::nullopt;
        }
        auto const mapped = readMappedMemory();
        auto const limitBytes = static_cast<uint64_t>(limit.rlim_cur);
        if (!mapped) {
            return limitBytes;
        }
        // The process can already map more than the limit, as lowering a limit unmaps nothing. The
        // unsigned difference would then wrap to a huge number.
        return limitBytes > *mapped ? limitBytes - *mapped : 0;
    }

    // The path of the process's group in a hierarchy: the line "0::path" of cgroup v2, or "N:...memory...:path" of v1.
    std::optional<std::filesystem::path> findGroup(std::string_view membership, bool version2)
    {
        while (!membership.empty()) {
            auto const lineEnd = membership.find('\n');
            auto const line = membership.substr(0, lineEnd);
            membership = lineEnd == std::string_view::npos ? std::string_view() : membership.substr(lineEnd + 1);
            auto const first = line.find(':');
            // Only the first two colons split the line, so a group path that contains colons stays
            // whole.
            auto const second = first == std::string_view::npos ? std::string_view::npos : line.find(':', first + 1);
            if (second == std::string_view::npos) {
                continue;
            }
            auto const controllers = line.substr(first + 1, second - first - 1);
            // The added commas make only a whole name match: "cpu,memory" becomes ",cpu,memory,"
            // and contains ",memory,".
            auto const isMemory = version2 ? controllers.empty() : (',' + std::string(controllers) + ',').find(",memory,") != std::string::npos;
            if (isMemory) {
                // The path starts with a slash, and appending an absolute path to the mount would
                // replace the mount, so the slash is dropped here.
                return std::filesystem::path(std::string(line.substr(second + 1))).relative_path();
            }
        }
        return std::nullopt;
    }

    // What differs between the two cgroup versions, so that one loop can walk both.
    struct CgroupHierarchy
    {
        bool version2;
        char const* mount;
        char const* limitFile;
        char const* usageFile;
        char const* reclaimableKey;  // in memory.stat
    };

    // The limits of the process's cgroup and of each one above it, in either version; the tightest counts. A group
    // that the process cannot see (another namespace) is left out.
    std::optional<uint64_t> readCgroupRoom()
    {
        auto const membership = readText("/proc/self/cgroup");
        if (!membership) {
            return std::nullopt;
        }
        std::optional<uint64_t> result;
        for (auto const& hierarchy : {
                 CgroupHierarchy{true, "/sys/fs/cgroup", "memory.max", "memory.current", "inactive_file"},
                 CgroupHierarchy{false, "/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"},
             }) {
            auto const group = findGroup(*membership, hierarchy.version2);
            if (!group) {
                continue;
            }
            std::filesystem::path const mount = hierarchy.mount;
            // A limit on a parent binds its children too, so the walk goes from the process's own
            // group up to the mount. With 300 MB left in the group and 100 MB in its parent, the
            // result is 100 MB.
            for (auto path = mount / *group;; path = path.parent_path()) {
                // Most groups have no limit ("max"): their use is not read.
                auto const limit = readText(path / hierarchy.limitFile);
                auto const usage = limit && parseNumber(*limit) ? readText(path / hierarchy.usageFile) : std::nullopt;
                if (usage) {
                    auto const stat = readText(path / "memory.stat");
                    if (auto const room = parseCgroupRoom(*limit, *usage, stat.value_or(""), hierarchy.reclaimableKey)) {
                        result = std::min(result.value_or(*room), *room);
                    }
                }
                // The second test ends the walk at the root, whose parent is the root itself.
                if (path == mount || path.parent_path() == path) {
                    break;
                }
            }
        }
        return result;
    }
}

std::optional<uint64_t> readAvailableMemory()
{
    std::optional<uint64_t> result;
    auto const meminfo = readText("/proc/meminfo");
    // A source without an answer is skipped, and the first one with an answer seeds the minimum
    // through value_or.
    for (auto const& room : {meminfo ? parseAvailableMemory(*meminfo) : std::nullopt, readAddressSpaceRoom(), readCgroupRoom()}) {
        if (room) {
            result = std::min(result.value_or(*room), *room);
        }
    }
    return result;
}

std::optional<uint64_t> readMappedMemory()
{
    auto const status = readText("/proc/self/status");
    return status ? parseMappedMemory(*status) : std::nullopt;
}

std::optional<uint64_t> parseAvailableMemory(std::string_view meminfo)
{
    return parseKibibyteEntry(meminfo, "MemAvailable:");
}

std::optional<uint64_t> parseMappedMemory(std::string_view status)
{
    return parseKibibyteEntry(status, "VmSize:");
}

// With a limit of 1000, a use of 900 and 300 reclaimable, 600 are held and 400 are left.
std::optional<uint64_t> parseCgroupRoom(std::string_view limitText, std::string_view usageText, std::string_view memoryStat, std::string_view reclaimableKey)
{
    auto const limit = parseNumber(limitText);
    auto const used = parseNumber(usageText);
    if (!limit || !used) {
        return std::nullopt;
    }
    // Pages of files read long ago count as used but are given back when needed.
    uint64_t reclaimable = 0;
    // The key must fill the whole name at the start of a line, because "inactive_file" also occurs
    // inside "total_inactive_file". A key that is not found leaves reclaimable at 0, which gives
    // the smaller room.
    for (auto position = memoryStat.find(reclaimableKey); position != std::string_view::npos; position = memoryStat.find(reclaimableKey, position + 1)) {
        auto const end = position + reclaimableKey.size();
        if ((position == 0 || memoryStat[position - 1] == '\n') && end < memoryStat.size() && memoryStat[end] == ' ') {
            reclaimable = parseNumber(memoryStat.substr(end + 1)).value_or(0);
            break;
        }
    }
    // The use and the statistics are read one after the other and may not agree, so both
    // differences stop at zero instead of wrapping.
    auto const held = *used > reclaimable ? *used - reclaimable : 0;
    return *limit > held ? *limit - held : 0;
}
