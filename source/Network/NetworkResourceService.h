#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "NetworkResourceRawTO.h"
#include "NetworkResourceTreeTO.h"

// Builds the folder tree that the browser draws from resource names ("/" separates folders) and splits and
// joins such names, within the bounds of ResourceNameParts. Main thread only; it keeps, per folder row of the
// last tree, the records below it. ResourceTreeBuilder builds a tree on another thread.
class NetworkResourceService
{
public:
    static NetworkResourceService& get();

    // Every folder stands at the place of its first resource, directly followed by its content; records keep
    // their given order within a folder. Rows inside a collapsed folder are left out, the counts of a
    // collapsed folder still cover everything inside it.
    std::vector<NetworkResourceTreeTO> createTreeTOs(std::vector<NetworkResourceRawTO> const& rawTOs, std::set<FolderPath> const& collapsedFolderPaths);
    // For a tree built elsewhere: the cached records refer to the rows of the tree it replaces.
    void forgetMatchingRawTOs();

    // A leaf's record, or the records below a folder row in list order. Cached per folder row until the next
    // createTreeTOs, even when another list is passed.
    std::vector<NetworkResourceRawTO> getMatchingRawTOs(NetworkResourceTreeTO const& treeTO, std::vector<NetworkResourceRawTO> const& rawTOs);

    // A row of the record alone, with the folders of its name around it, as a row of the tree has them.
    NetworkResourceTreeTO createLeafTreeTO(NetworkResourceRawTO const& rawTO) const;

    std::vector<std::string> getFolderNames(std::string const& resourceName) const;
    std::string removeFoldersFromName(std::string const& resourceName) const;
    std::string concatenateFolderNames(std::vector<std::string> const& folderNames, bool withSlashAtEnd) const;
    // The first k parts of every name, minDepth <= k < number of parts.
    std::set<FolderPath> calcFolderPaths(std::vector<NetworkResourceRawTO> const& rawTOs, int minDepth) const;
    std::vector<std::string> convertFolderPathsToStrings(std::set<FolderPath> const& folderPaths) const;
    std::set<FolderPath> convertStringsToFolderPaths(std::vector<std::string> const& folderPathStrings) const;

private:
    NetworkResourceService() = default;

    std::unordered_map<NetworkResourceTreeTO, std::vector<NetworkResourceRawTO>> _matchingRawTOsCache;
};
