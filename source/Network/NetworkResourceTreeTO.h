#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "NetworkResourceRawTO.h"
#include "NetworkResourceType.h"
#include "ResourceNameParts.h"

using FolderPath = std::vector<std::string>;

// What one row draws at one folder level, from the outermost level inwards.
using FolderTreeSymbols = int;
enum FolderTreeSymbols_
{
    FolderTreeSymbols_Collapsed = 0,  // the row's own folder, collapsed
    FolderTreeSymbols_Expanded = 1,   // the row's own folder, expanded
    FolderTreeSymbols_Continue = 2,   // a vertical line passing the row
    FolderTreeSymbols_Branch = 3,     // the branch to the row's item, which has a later sibling
    FolderTreeSymbols_End = 4,        // the branch to the row's item, the last one in its folder
    FolderTreeSymbols_None = 5,
};

// The folder's own name, without the folders around it, is read from the name of the resource whose insertion made
// the folder: a list of deep names would otherwise hold each folder's name in its record and in its row. Records are
// never renamed in place (a renamed resource comes as a new record), so the place stays valid.
struct FolderTreeTO
{
    NetworkResourceRawTO nameSource;
    ResourceNameParts::Place namePlace;  // in nameSource's resource name
    bool collapsed = false;              // beside the place, where it fills the padding before the count
    int numLeafs = 0;                    // resources anywhere below the folder
    int64_t numReactions = 0;            // sum of their total reactions

    std::string_view getName() const { return std::string_view(nameSource->resourceName).substr(namePlace.offset, namePlace.length); }
};

struct LeafTreeTO
{
    std::string leafName;
    NetworkResourceRawTO rawTO;
};

// One row of the folder tree of resource names. A row refers to the folder row around it instead of copying
// the folders' names, and its path and symbols are read from that chain when asked for: a tree thus holds no copy
// of a name, and its memory grows with the list rather than with the square of the names' depth.
struct _NetworkResourceTreeTO
{
    // A list may make millions of rows: the small fields share one word.
    NetworkResourceType resourceType = NetworkResourceType_Simulation;
    bool hasLaterSibling = false;                                // within its folder, as drawn
    std::shared_ptr<_NetworkResourceTreeTO const> parentFolder;  // none at top level
    std::variant<FolderTreeTO, LeafTreeTO> node;

    // The place is one of ResourceNameParts::locate for the resource's name.
    static std::shared_ptr<_NetworkResourceTreeTO> createFolder(
        NetworkResourceRawTO const& nameSource,
        ResourceNameParts::Place const& namePlace,
        std::shared_ptr<_NetworkResourceTreeTO const> parentFolder,
        NetworkResourceType resourceType);
    static std::shared_ptr<_NetworkResourceTreeTO>
    createLeaf(std::string leafName, std::shared_ptr<_NetworkResourceTreeTO const> parentFolder, NetworkResourceRawTO const& rawTO);

    bool isLeaf() const { return std::holds_alternative<LeafTreeTO>(node); }
    // Both throw std::bad_variant_access on the other alternative.
    LeafTreeTO& getLeaf() { return std::get<LeafTreeTO>(node); }
    LeafTreeTO const& getLeaf() const { return std::get<LeafTreeTO>(node); }
    FolderTreeTO& getFolder() { return std::get<FolderTreeTO>(node); }
    FolderTreeTO const& getFolder() const { return std::get<FolderTreeTO>(node); }

    // A folder: its path including itself. A leaf: the folders of its resource (empty at top level).
    FolderPath getFolderNames() const;
    bool hasSameFolderNames(_NetworkResourceTreeTO const& other) const;
    // One per folder name. Level k draws the item at depth k + 2 on the row's path: the row's own item the
    // branch to it, an item further out the line that passes down to its later sibling; a folder's own level
    // shows whether it is collapsed. Top-level items draw nothing.
    std::vector<FolderTreeSymbols> getTreeSymbols() const;
};
using NetworkResourceTreeTO = std::shared_ptr<_NetworkResourceTreeTO>;
