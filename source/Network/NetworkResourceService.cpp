#include "NetworkResourceService.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "ResourceNameParts.h"

namespace
{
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

    NetworkResourceTreeTO createFolderRow(std::string folderName, NetworkResourceTreeTO const& parentFolder, NetworkResourceType resourceType)
    {
        auto result = std::make_shared<_NetworkResourceTreeTO>();
        result->resourceType = resourceType;
        result->parentFolder = parentFolder;
        result->node = FolderTreeTO{.folderName = std::move(folderName)};
        return result;
    }

    NetworkResourceTreeTO createLeafRow(std::string leafName, NetworkResourceTreeTO const& parentFolder, NetworkResourceRawTO const& rawTO)
    {
        auto result = std::make_shared<_NetworkResourceTreeTO>();
        result->resourceType = rawTO->resourceType;
        result->parentFolder = parentFolder;
        result->node = LeafTreeTO{.leafName = std::move(leafName), .rawTO = rawTO};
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
            auto parts = ResourceNameParts::split(rawTO->resourceName);
            auto leafName = std::move(parts.back());
            parts.pop_back();

            auto reactions = rawTO->getTotalReactions();
            size_t folderIndex = 0;
            for (auto& folderName : parts) {
                folderIndex = findOrAddSubfolder(folderIndex, std::move(folderName), rawTO->resourceType);
                auto& folderTO = _folders[folderIndex].row->getFolder();
                ++folderTO.numLeafs;
                folderTO.numReactions += reactions;
            }
            auto leafRow = createLeafRow(std::move(leafName), _folders[folderIndex].row, rawTO);
            _folders[folderIndex].items.emplace_back(Item{.row = leafRow, .folderIndex = std::nullopt});
        }

        // Rows inside a collapsed folder are left out; symbols and counts are those of the whole tree.
        std::vector<NetworkResourceTreeTO> createRows(std::set<FolderPath> const& collapsedFolderPaths) const
        {
            std::vector<NetworkResourceTreeTO> result;
            struct Position
            {
                size_t folderIndex;
                size_t itemIndex;
            };
            std::vector<Position> path = {{0, 0}};
            FolderPath folderNames;  // of the folder at the end of the path
            while (!path.empty()) {
                auto& position = path.back();
                auto const& items = _folders[position.folderIndex].items;
                if (position.itemIndex == items.size()) {
                    path.pop_back();
                    if (!folderNames.empty()) {
                        folderNames.pop_back();
                    }
                    continue;
                }
                auto const& item = items[position.itemIndex++];
                item.row->hasLaterSibling = position.itemIndex < items.size();
                result.emplace_back(item.row);
                if (!item.folderIndex) {
                    continue;
                }
                auto& folderTO = item.row->getFolder();
                folderNames.emplace_back(folderTO.folderName);
                folderTO.collapsed = collapsedFolderPaths.contains(folderNames);
                if (folderTO.collapsed) {
                    folderNames.pop_back();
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
            std::vector<Item> items;    // in the order of their first resource
            std::unordered_map<std::string, size_t> subfolderIndexByName;
        };

        // A new folder takes the type of the resource whose insertion creates it.
        size_t findOrAddSubfolder(size_t parentIndex, std::string folderName, NetworkResourceType resourceType)
        {
            auto found = _folders[parentIndex].subfolderIndexByName.find(folderName);
            if (found != _folders[parentIndex].subfolderIndexByName.end()) {
                return found->second;
            }
            auto index = _folders.size();
            auto row = createFolderRow(folderName, _folders[parentIndex].row, resourceType);
            _folders.emplace_back(Folder{.row = row, .items = {}, .subfolderIndexByName = {}});
            _folders[parentIndex].subfolderIndexByName.emplace(std::move(folderName), index);
            _folders[parentIndex].items.emplace_back(Item{.row = row, .folderIndex = index});
            return index;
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
    return tree.createRows(collapsedFolderPaths);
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
    auto folderNames = treeTO->getFolderNames();
    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : rawTOs) {
        auto parts = ResourceNameParts::split(rawTO->resourceName);
        parts.pop_back();
        if (isLeadingPart(folderNames, parts)) {
            result.emplace_back(rawTO);
        }
    }
    _matchingRawTOsCache.emplace(treeTO, result);
    return result;
}

NetworkResourceTreeTO NetworkResourceService::createLeafTreeTO(NetworkResourceRawTO const& rawTO) const
{
    auto parts = ResourceNameParts::split(rawTO->resourceName);
    auto leafName = std::move(parts.back());
    parts.pop_back();
    NetworkResourceTreeTO folder;
    for (auto& folderName : parts) {
        folder = createFolderRow(std::move(folderName), folder, rawTO->resourceType);
    }
    return createLeafRow(std::move(leafName), folder, rawTO);
}

std::vector<std::string> NetworkResourceService::getFolderNames(std::string const& resourceName) const
{
    auto parts = ResourceNameParts::split(resourceName);
    parts.pop_back();
    return parts;
}

std::string NetworkResourceService::removeFoldersFromName(std::string const& resourceName) const
{
    return ResourceNameParts::split(resourceName).back();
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
        auto parts = ResourceNameParts::split(rawTO->resourceName);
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
        result.insert(ResourceNameParts::split(text));
    }
    return result;
}
