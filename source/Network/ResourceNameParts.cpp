#include "ResourceNameParts.h"

#include <algorithm>
#include <string_view>

#include "Base/StringHelper.h"

namespace
{
    std::string trim(std::string_view part)
    {
        constexpr char const* Whitespace = "\t\n\v\f\r ";
        auto first = part.find_first_not_of(Whitespace);
        if (first == std::string_view::npos) {
            return {};
        }
        return std::string(part.substr(first, part.find_last_not_of(Whitespace) - first + 1));
    }
}

std::vector<std::string> ResourceNameParts::split(std::string const& name)
{
    auto const keptName = StringHelper::truncate(name, MaxNameBytes, 0);
    std::string_view text = keptName;
    std::vector<std::string> result;
    size_t start = 0;
    while (true) {
        auto end = text.find('/', start);
        auto isLast = end == std::string_view::npos;
        if (isLast || result.size() < MaxFolderLevels) {
            result.emplace_back(trim(text.substr(start, isLast ? std::string_view::npos : end - start)));
        }
        if (isLast) {
            return result;
        }
        start = end + 1;
    }
}

std::optional<std::string> ResourceNameParts::describeCut(std::string const& name)
{
    std::vector<std::string> cuts;
    if (name.size() > MaxNameBytes) {
        cuts.emplace_back("cut from " + StringHelper::formatCount(name.size(), "byte") + " to " + StringHelper::formatCount(MaxNameBytes, "byte"));
    }
    // The levels of the whole name: those that the byte cut took away are left out as well.
    auto folderLevels = static_cast<size_t>(std::ranges::count(name, '/'));
    if (folderLevels > MaxFolderLevels) {
        cuts.emplace_back(
            "with its folders beyond the first " + std::to_string(MaxFolderLevels) + " left out ("
            + StringHelper::formatCount(folderLevels - MaxFolderLevels, "level") + ")");
    }
    if (cuts.empty()) {
        return std::nullopt;
    }
    return StringHelper::joinWithAnd(cuts);
}
