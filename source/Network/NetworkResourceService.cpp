#include "NetworkResourceService.h"

#include <algorithm>
#include <list>
#include <mutex>

#include "Base/KivoException.h"

namespace
{
    std::vector<std::string> splitResourceName(std::string const& name)
    {
        constexpr char const* Whitespace = "\t\n\v\f\r ";
        std::vector<std::string> result;
        size_t start = 0;
        while (true) {
            auto end = name.find('/', start);
            auto part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
            auto first = part.find_first_not_of(Whitespace);
            if (first == std::string::npos) {
                part.clear();
            } else {
                part = part.substr(first, part.find_last_not_of(Whitespace) - first + 1);
            }
            result.emplace_back(part);
            if (end == std::string::npos) {
                return result;
            }
            start = end + 1;
        }
    }

    size_t countEqualLeadingEntries(std::vector<std::string> const& left, std::vector<std::string> const& right)
    {
        auto length = std::min(left.size(), right.size());
        size_t result = 0;
        while (result < length && left[result] == right[result]) {
            ++result;
        }
        return result;
    }

    bool isLeadingPart(std::vector<std::string> const& part, std::vector<std::string> const& whole)
    {
        return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
    }

    std::string joinFolderNames(std::vector<std::string> const& folderNames, size_t count)
    {
        std::string result;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) {
                result += "/";
            }
            result += folderNames[i];
        }
        return result;
    }

    using TreeRows = std::list<NetworkResourceTreeTO>;

    // Folders are created at the first resource inside them; later resources of a folder go after the last
    // row that shares the most leading folders with them, so a folder's content stays contiguous.
    void insertIntoRows(TreeRows& rows, NetworkResourceRawTO const& rawTO)
    {
        auto parts = splitResourceName(rawTO->resourceName);
        auto leafName = parts.back();
        std::vector<std::string> folders(parts.begin(), parts.end() - 1);

        auto insertionPoint = rows.end();
        int bestCount = -1;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            auto count = static_cast<int>(countEqualLeadingEntries((*row)->folderNames, folders));
            if (count > bestCount) {
                bestCount = count;
                insertionPoint = row.base();
            } else if (count < bestCount) {
                break;
            }
        }
        auto existingLevels = static_cast<size_t>(std::max(bestCount, 0));

        for (auto level = existingLevels; level < folders.size(); ++level) {
            auto folderRow = std::make_shared<_NetworkResourceTreeTO>();
            folderRow->resourceType = rawTO->resourceType;
            folderRow->folderNames = std::vector<std::string>(folders.begin(), folders.begin() + level + 1);
            folderRow->node = FolderTreeTO();
            rows.insert(insertionPoint, folderRow);
        }
        auto leafRow = std::make_shared<_NetworkResourceTreeTO>();
        leafRow->resourceType = rawTO->resourceType;
        leafRow->folderNames = folders;
        leafRow->node = LeafTreeTO{.leafName = leafName, .rawTO = rawTO};
        rows.insert(insertionPoint, leafRow);
    }

    void setTreeSymbols(TreeRows& rows)
    {
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            auto const& treeTO = *row;
            if (row == rows.begin()) {
                if (!treeTO->isLeaf()) {
                    treeTO->treeSymbols = {FolderTreeSymbols_Expanded};
                }
                continue;
            }
            auto prev = std::prev(row);
            auto numEqualFolders = countEqualLeadingEntries((*prev)->folderNames, treeTO->folderNames);
            if (treeTO->folderNames.size() > numEqualFolders + 1) {
                CHECK(numEqualFolders + 1 == treeTO->folderNames.size());
            }
            treeTO->treeSymbols = std::vector<FolderTreeSymbols>(treeTO->folderNames.size(), FolderTreeSymbols_None);
            if (!treeTO->isLeaf() && treeTO->folderNames.size() == numEqualFolders + 1) {
                treeTO->treeSymbols.back() = FolderTreeSymbols_Expanded;
            }
            if (numEqualFolders == 0) {
                continue;
            }
            auto level = numEqualFolders - 1;
            treeTO->treeSymbols.at(level) = FolderTreeSymbols_End;

            // The rows above lead down to an earlier sibling of this row's item: their line goes on.
            for (auto earlier = std::make_reverse_iterator(row); earlier != rows.rend(); ++earlier) {
                auto& symbols = (*earlier)->treeSymbols;
                if (level >= symbols.size()) {
                    break;
                }
                if (symbols[level] == FolderTreeSymbols_None) {
                    symbols[level] = FolderTreeSymbols_Continue;
                } else if (symbols[level] == FolderTreeSymbols_End) {
                    symbols[level] = FolderTreeSymbols_Branch;
                } else {
                    break;
                }
            }
        }
    }

    void countLeafs(TreeRows& rows)
    {
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            auto const& leafRow = *row;
            if (!leafRow->isLeaf() || leafRow->folderNames.empty()) {
                continue;
            }
            auto reactions = leafRow->getLeaf().rawTO->getTotalReactions();

            // A leaf's folders all stand before it, within the run of rows that share its top-level folder.
            for (auto earlier = std::make_reverse_iterator(row); earlier != rows.rend(); ++earlier) {
                auto const& treeTO = *earlier;
                if (countEqualLeadingEntries(treeTO->folderNames, leafRow->folderNames) == 0) {
                    break;
                }
                if (!treeTO->isLeaf() && isLeadingPart(treeTO->folderNames, leafRow->folderNames)) {
                    ++treeTO->getFolder().numLeafs;
                    treeTO->getFolder().numReactions += reactions;
                }
            }
        }
    }

    std::vector<NetworkResourceTreeTO> collapse(TreeRows const& rows, std::set<FolderPath> const& collapsedFolderPaths)
    {
        std::set<std::string> collapsedTexts;
        for (auto const& path : collapsedFolderPaths) {
            collapsedTexts.insert(joinFolderNames(path, path.size()));
        }

        std::vector<NetworkResourceTreeTO> result;
        for (auto const& treeTO : rows) {
            auto const& folderNames = treeTO->folderNames;
            auto enclosingLevels = treeTO->isLeaf() ? folderNames.size() : folderNames.size() - 1;
            auto hidden = false;
            for (size_t j = 1; j <= enclosingLevels && !hidden; ++j) {
                hidden = collapsedTexts.contains(joinFolderNames(folderNames, j));
            }
            if (hidden) {
                continue;
            }
            if (!treeTO->isLeaf() && collapsedTexts.contains(joinFolderNames(folderNames, folderNames.size()))) {
                treeTO->treeSymbols.back() = FolderTreeSymbols_Collapsed;
            }
            result.emplace_back(treeTO);
        }
        return result;
    }
}

NetworkResourceService& NetworkResourceService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static NetworkResourceService instance;
    return instance;
}

std::vector<NetworkResourceTreeTO>
NetworkResourceService::createTreeTOs(std::vector<NetworkResourceRawTO> const& rawTOs, std::set<FolderPath> const& collapsedFolderPaths)
{
    _matchingRawTOsCache.clear();

    TreeRows rows;
    for (auto const& rawTO : rawTOs) {
        insertIntoRows(rows, rawTO);
    }
    setTreeSymbols(rows);
    countLeafs(rows);
    return collapse(rows, collapsedFolderPaths);
}

std::vector<NetworkResourceRawTO>
NetworkResourceService::getMatchingRawTOs(NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs)
{
    if (treeTO->isLeaf()) {
        return {treeTO->getLeaf().rawTO};
    }
    auto findResult = _matchingRawTOsCache.find(treeTO);
    if (findResult != _matchingRawTOsCache.end()) {
        return findResult->second;
    }
    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : rawTOs) {
        auto parts = splitResourceName(rawTO->resourceName);
        parts.pop_back();
        if (isLeadingPart(treeTO->folderNames, parts)) {
            result.emplace_back(rawTO);
        }
    }
    _matchingRawTOsCache.emplace(treeTO, result);
    return result;
}

std::vector<std::string> NetworkResourceService::getFolderNames(std::string const& resourceName) const
{
    auto parts = splitResourceName(resourceName);
    parts.pop_back();
    return parts;
}

std::string NetworkResourceService::removeFoldersFromName(std::string const& resourceName) const
{
    return splitResourceName(resourceName).back();
}

std::string NetworkResourceService::concatenateFolderNames(std::vector<std::string> const& folderNames, bool withSlashAtEnd) const
{
    auto result = joinFolderNames(folderNames, folderNames.size());
    if (withSlashAtEnd) {
        result += "/";
    }
    return result;
}

std::set<FolderPath> NetworkResourceService::calcFolderPaths(std::vector<NetworkResourceRawTO> const& rawTOs, int minDepth) const
{
    std::set<FolderPath> result;
    for (auto const& rawTO : rawTOs) {
        auto parts = splitResourceName(rawTO->resourceName);
        auto numParts = static_cast<int>(parts.size());
        for (auto depth = std::max(minDepth, 0); depth <= numParts - 1; ++depth) {
            result.insert(FolderPath(parts.begin(), parts.begin() + depth));
        }
    }
    return result;
}

std::vector<std::string> NetworkResourceService::convertFolderPathsToStrings(std::set<FolderPath> const& folderPaths) const
{
    std::vector<std::string> result;
    for (auto const& path : folderPaths) {
        result.emplace_back(joinFolderNames(path, path.size()));
    }
    return result;
}

std::set<FolderPath> NetworkResourceService::convertStringsToFolderPaths(std::vector<std::string> const& folderPathStrings) const
{
    std::set<FolderPath> result;
    for (auto const& text : folderPathStrings) {
        result.insert(splitResourceName(text));
    }
    return result;
}
