/*
 * Turns lists of resource records into tree rows and converts between resource names, folder paths
 * and their joined strings. Names are taken apart by ResourceNameParts and whole trees are built
 * by ResourceTreeBuilder; this code adds the lookup of the records below a row. That lookup is
 * cached by row, so the cache has to be emptied whenever a new tree takes the place of the old
 * one. The other conversions keep no state.
 */
#include "NetworkResourceService.h"

#include <algorithm>
#include <mutex>

#include "ResourceNameParts.h"
#include "ResourceTreeBuilder.h"

namespace
{
    // Compares whole parts, so the folder a/b leads a/b/c but not a/bc. The size test comes first
    // because std::equal would otherwise read past the end of a shorter whole; an empty part leads
    // everything.
    bool isLeadingPart(std::vector<std::string> const& part, std::vector<std::string> const& whole)
    {
        return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
    }

    // The caller keeps count within the number of names; a count of 0 gives an empty string.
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
    // The cache's keys own their rows, so clearing it also releases the previous tree's rows that
    // it kept alive.
    forgetMatchingRawTOs();
    return ResourceTreeBuilder::build(rawTOs, collapsedFolderPaths);
}

void NetworkResourceService::forgetMatchingRawTOs()
{
    _matchingRawTOsCache.clear();
}

std::vector<NetworkResourceRawTO>
NetworkResourceService::getMatchingRawTOs(NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs)
{
    // A leaf is answered from its own record, without the cache and whatever list was passed.
    if (treeTO->isLeaf()) {
        return {treeTO->getLeaf().rawTO};
    }
    // Found by the identity of the row, not by its folder names: an equal folder in another tree
    // has its own entry.
    auto findResult = _matchingRawTOsCache.find(treeTO);
    if (findResult != _matchingRawTOsCache.end()) {
        return findResult->second;
    }
    auto folderNames = treeTO->getFolderNames();
    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : rawTOs) {
        auto parts = ResourceNameParts::split(rawTO->resourceName);
        // Drops the resource's own name, so that only its folders are compared. This relies on
        // split returning at least one part.
        parts.pop_back();
        // Subfolders count as well: the folder "a" takes in both "a/x" and "a/b/y".
        if (isLeadingPart(folderNames, parts)) {
            result.emplace_back(rawTO);
        }
    }
    // An empty result is stored too, so the list is not walked again for that row.
    _matchingRawTOsCache.emplace(treeTO, result);
    return result;
}

NetworkResourceTreeTO NetworkResourceService::createLeafTreeTO(NetworkResourceRawTO const& rawTO) const
{
    auto places = ResourceNameParts::locate(rawTO->resourceName);
    NetworkResourceTreeTO folder;
    // The folders come outermost first, and each becomes the parent of the next. "a/b/c" gives a,
    // then b inside a, then the leaf c inside b. A name without folders leaves the parent null,
    // which makes the leaf a top-level row. The folder rows keep their default counts, since no
    // list is looked at here.
    for (auto const& place : places.folders) {
        folder = _NetworkResourceTreeTO::createFolder(rawTO, place, folder, rawTO->resourceType);
    }
    return _NetworkResourceTreeTO::createLeaf(std::move(places.lastPart), folder, rawTO);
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
        // Appended even when there are no folder names, so an empty list then gives "/".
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
        // Stops before the full name, whose last part is the resource itself. "a/b/c" with
        // minDepth 1 gives {a} and {a, b}; minDepth 0 or less adds the empty path. The set merges
        // the folders that several resources share.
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
        // The text names a folder, not a resource, so its last part is kept, unlike in
        // getFolderNames.
        result.insert(ResourceNameParts::split(text));
    }
    return result;
}
