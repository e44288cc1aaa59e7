#include "NetworkResourceService.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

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

    // The tree as folders of items in the order of their first resource. A folder's rows are drawn directly
    // after it, so emitting the tree depth first gives the row sequence; every step looks only at a record's
    // own folders, which keeps building linear in the records (a walk back over earlier rows made lists of
    // 100,000 records take minutes).
    class ResourceTree
    {
    public:
        ResourceTree() { _folders.emplace_back(); }

        void insert(NetworkResourceRawTO const& rawTO)
        {
            auto parts = splitResourceName(rawTO->resourceName);
            auto leafName = parts.back();
            parts.pop_back();

            auto reactions = rawTO->getTotalReactions();
            size_t folderIndex = 0;
            for (size_t level = 0; level < parts.size(); ++level) {
                folderIndex = findOrAddSubfolder(folderIndex, parts, level, rawTO->resourceType);
                auto& folderTO = _folders[folderIndex].row->getFolder();
                ++folderTO.numLeafs;
                folderTO.numReactions += reactions;
            }
            auto leafRow = std::make_shared<_NetworkResourceTreeTO>();
            leafRow->resourceType = rawTO->resourceType;
            leafRow->folderNames = std::move(parts);
            leafRow->node = LeafTreeTO{.leafName = leafName, .rawTO = rawTO};
            _folders[folderIndex].items.emplace_back(Item{.row = leafRow, .folderIndex = std::nullopt});
        }

        // Rows inside a collapsed folder are left out; symbols and counts are those of the whole tree.
        std::vector<NetworkResourceTreeTO> createRows(std::set<std::string> const& collapsedPaths) const
        {
            std::vector<NetworkResourceTreeTO> result;
            // hasLaterSibling[d]: whether the item at depth d (1 = top level) on the current path has a later sibling
            std::vector<bool> hasLaterSibling = {false};
            struct Position
            {
                size_t folderIndex;
                size_t itemIndex;
            };
            std::vector<Position> path = {{0, 0}};
            while (!path.empty()) {
                auto& position = path.back();
                auto const& items = _folders[position.folderIndex].items;
                if (position.itemIndex == items.size()) {
                    path.pop_back();
                    hasLaterSibling.pop_back();
                    continue;
                }
                auto const& item = items[position.itemIndex++];
                hasLaterSibling.emplace_back(position.itemIndex < items.size());
                setTreeSymbols(*item.row, hasLaterSibling);
                result.emplace_back(item.row);
                if (!item.folderIndex) {
                    hasLaterSibling.pop_back();
                    continue;
                }
                auto const& folder = _folders[*item.folderIndex];
                if (collapsedPaths.contains(folder.joinedPath)) {
                    item.row->treeSymbols.back() = FolderTreeSymbols_Collapsed;
                    hasLaterSibling.pop_back();
                    continue;
                }
                path.emplace_back(Position{*item.folderIndex, 0});
            }
            return result;
        }

    private:
        struct Item
        {
            NetworkResourceTreeTO row;
            std::optional<size_t> folderIndex;  // present for a folder
        };
        struct Folder
        {
            NetworkResourceTreeTO row;  // none for the root
            std::string joinedPath;
            std::vector<Item> items;  // in the order of their first resource
            std::unordered_map<std::string, size_t> subfolderIndexByName;
        };

        // A new folder takes the type of the resource whose insertion creates it.
        size_t findOrAddSubfolder(size_t parentIndex, std::vector<std::string> const& folderNames, size_t level, NetworkResourceType resourceType)
        {
            auto const& name = folderNames[level];
            auto found = _folders[parentIndex].subfolderIndexByName.find(name);
            if (found != _folders[parentIndex].subfolderIndexByName.end()) {
                return found->second;
            }
            auto row = std::make_shared<_NetworkResourceTreeTO>();
            row->resourceType = resourceType;
            row->folderNames = std::vector<std::string>(folderNames.begin(), folderNames.begin() + level + 1);
            row->node = FolderTreeTO();
            auto index = _folders.size();
            auto joinedPath = level == 0 ? name : _folders[parentIndex].joinedPath + "/" + name;
            _folders.emplace_back(Folder{.row = row, .joinedPath = std::move(joinedPath), .items = {}, .subfolderIndexByName = {}});
            _folders[parentIndex].subfolderIndexByName.emplace(name, index);
            _folders[parentIndex].items.emplace_back(Item{.row = row, .folderIndex = index});
            return index;
        }

        // Level k of a row draws the item at depth k + 2 on its path: the row's own item gets the branch to it,
        // an item further out the line that passes down to its later sibling; a folder's own level shows it
        // expanded. Top-level items draw nothing.
        static void setTreeSymbols(_NetworkResourceTreeTO& row, std::vector<bool> const& hasLaterSibling)
        {
            auto ownDepth = hasLaterSibling.size() - 1;
            row.treeSymbols.assign(row.folderNames.size(), FolderTreeSymbols_None);
            for (size_t depth = 2; depth <= ownDepth; ++depth) {
                auto& symbol = row.treeSymbols[depth - 2];
                if (depth == ownDepth) {
                    symbol = hasLaterSibling[depth] ? FolderTreeSymbols_Branch : FolderTreeSymbols_End;
                } else if (hasLaterSibling[depth]) {
                    symbol = FolderTreeSymbols_Continue;
                }
            }
            if (!row.isLeaf()) {
                row.treeSymbols.back() = FolderTreeSymbols_Expanded;
            }
        }

        std::vector<Folder> _folders;  // [0] is the root
    };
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

    ResourceTree tree;
    for (auto const& rawTO : rawTOs) {
        tree.insert(rawTO);
    }
    std::set<std::string> collapsedPaths;
    for (auto const& path : collapsedFolderPaths) {
        collapsedPaths.insert(joinFolderNames(path, path.size()));
    }
    return tree.createRows(collapsedPaths);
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
