/*
 * Splits a resource name at its slashes in one pass. locate does the work and gives folders as
 * offsets and lengths, split turns these into strings, and describeCut separately works out from
 * the whole name what the two bounds remove.
 */
#include "ResourceNameParts.h"

#include <algorithm>
#include <string_view>

#include "Base/StringHelper.h"

namespace
{
    std::string_view trim(std::string_view part)
    {
        constexpr char const* Whitespace = "\t\n\v\f\r ";
        auto first = part.find_first_not_of(Whitespace);
        if (first == std::string_view::npos) {
            // An empty view that still points into the text, since locate subtracts the text's
            // start from it to get an offset.
            return part.substr(0, 0);
        }
        return part.substr(first, part.find_last_not_of(Whitespace) - first + 1);
    }
}

ResourceNameParts::Places ResourceNameParts::locate(std::string const& name)
{
    // Before the cut, the kept name is the name itself, so places in it are places in the name.
    auto const keptName = StringHelper::truncate(name, MaxNameBytes, 0);
    std::string_view text = keptName;
    Places result;
    size_t start = 0;
    while (true) {
        auto end = text.find('/', start);
        if (end == std::string_view::npos) {
            // A name without a slash is all last part; a name that ends in a slash has an empty
            // one.
            result.lastPart = trim(text.substr(start));
            return result;
        }
        // Past the limit the scan goes on without storing folders, because the last part is only
        // found behind the final slash.
        if (result.folders.size() < MaxFolderLevels) {
            auto folder = trim(text.substr(start, end - start));
            // For " a /b/c" the folders are offset 1 with length 1 and offset 4 with length 1; the
            // last part is "c".
            result.folders.emplace_back(Place{static_cast<uint16_t>(folder.data() - text.data()), static_cast<uint16_t>(folder.size())});
        }
        start = end + 1;
    }
}

std::vector<std::string> ResourceNameParts::split(std::string const& name)
{
    auto places = locate(name);
    std::vector<std::string> result;
    for (auto const& folder : places.folders) {
        result.emplace_back(name.substr(folder.offset, folder.length));
    }
    result.emplace_back(std::move(places.lastPart));
    return result;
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
