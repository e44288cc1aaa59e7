#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "NetworkResourceRawTO.h"
#include "NetworkResourceType.h"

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

struct FolderTreeTO
{
    int numLeafs = 0;          // resources anywhere below the folder
    int64_t numReactions = 0;  // sum of their total reactions
};

struct LeafTreeTO
{
    std::string leafName;
    NetworkResourceRawTO rawTO;
};

// One row of the folder tree of resource names.
struct _NetworkResourceTreeTO
{
    NetworkResourceType resourceType = NetworkResourceType_Simulation;
    // A folder: its path including itself. A leaf: the folders of its resource (empty at top level).
    std::vector<std::string> folderNames;
    std::vector<FolderTreeSymbols> treeSymbols;  // one per folder name
    std::variant<FolderTreeTO, LeafTreeTO> node;

    bool isLeaf() const { return std::holds_alternative<LeafTreeTO>(node); }
    // Both throw std::bad_variant_access on the other alternative.
    LeafTreeTO& getLeaf() { return std::get<LeafTreeTO>(node); }
    LeafTreeTO const& getLeaf() const { return std::get<LeafTreeTO>(node); }
    FolderTreeTO& getFolder() { return std::get<FolderTreeTO>(node); }
    FolderTreeTO const& getFolder() const { return std::get<FolderTreeTO>(node); }
};
using NetworkResourceTreeTO = std::shared_ptr<_NetworkResourceTreeTO>;
