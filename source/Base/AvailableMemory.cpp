#include "AvailableMemory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

std::optional<uint64_t> readAvailableMemory()
{
    std::ifstream file("/proc/meminfo");
    if (!file) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parseAvailableMemory(content);
}

std::optional<uint64_t> parseAvailableMemory(std::string_view meminfo)
{
    constexpr std::string_view Key = "MemAvailable:";
    auto position = meminfo.find(Key);
    if (position == std::string_view::npos || (position > 0 && meminfo[position - 1] != '\n')) {
        return std::nullopt;
    }
    auto rest = meminfo.substr(position + Key.size());
    auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    uint64_t kibibytes = 0;
    auto [end, error] = std::from_chars(rest.data() + start, rest.data() + rest.size(), kibibytes);
    if (error != std::errc() || std::string_view(end, rest.data() + rest.size()).substr(0, 3) != " kB") {
        return std::nullopt;
    }
    return kibibytes * 1024;
}
