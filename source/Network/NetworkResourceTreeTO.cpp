/*
 * Creates the rows of the folder tree and derives their paths and drawing symbols from the chain
 * of parent folders. A row points outwards to its parent and never inwards, so each query walks
 * from the row to the top level and then brings the result into outermost-first order where that
 * matters. The symbols also depend on hasLaterSibling and collapsed, which the create functions
 * leave at their defaults; they have to be set before the symbols are asked for.
 */
#include "NetworkResourceTreeTO.h"

#include <algorithm>

#include "Base/KivoException.h"

#include "ResourceTreeRowMemory.h"

namespace
{
    std::shared_ptr<_NetworkResourceTreeTO> createRow()
    {
        // allocate_shared puts the row and its reference counts into one block, taken from the row
        // allocator instead of the general heap.
        return std::allocate_shared<_NetworkResourceTreeTO>(ResourceTreeRowAllocator<_NetworkResourceTreeTO>());
    }

    // The innermost folder of a row's path: a folder row itself, the folder around a leaf.
    _NetworkResourceTreeTO const* getInnermostFolder(_NetworkResourceTreeTO const& row)
    {
        // Null for a leaf at top level; the walks below take that as an empty path.
        return row.isLeaf() ? row.parentFolder.get() : &row;
    }
}

std::shared_ptr<_NetworkResourceTreeTO> _NetworkResourceTreeTO::createFolder(
    NetworkResourceRawTO const& nameSource,
    ResourceNameParts::Place const& namePlace,
    std::shared_ptr<_NetworkResourceTreeTO const> parentFolder,
    NetworkResourceType resourceType)
{
    // getName cuts this range out of the record's name at each call, so it has to lie within the
    // name from the start.
    CHECK(namePlace.offset + namePlace.length <= nameSource->resourceName.size());
    auto result = createRow();
    result->resourceType = resourceType;
    result->parentFolder = std::move(parentFolder);
    // The row shares ownership of the record, which keeps the name readable after the list it came
    // from is gone.
    result->node = FolderTreeTO{.nameSource = nameSource, .namePlace = namePlace};
    return result;
}

std::shared_ptr<_NetworkResourceTreeTO>
_NetworkResourceTreeTO::createLeaf(std::string leafName, std::shared_ptr<_NetworkResourceTreeTO const> parentFolder, NetworkResourceRawTO const& rawTO)
{
    auto result = createRow();
    result->resourceType = rawTO->resourceType;
    result->parentFolder = std::move(parentFolder);
    result->node = LeafTreeTO{.leafName = std::move(leafName), .rawTO = rawTO};
    return result;
}

FolderPath _NetworkResourceTreeTO::getFolderNames() const
{
    FolderPath result;
    // Collects the innermost name first, hence the reversal: for the leaf "a/b/c" it finds b, then
    // a, and returns {a, b}.
    for (auto folder = getInnermostFolder(*this); folder; folder = folder->parentFolder.get()) {
        result.emplace_back(folder->getFolder().getName());
    }
    std::ranges::reverse(result);
    return result;
}

bool _NetworkResourceTreeTO::hasSameFolderNames(_NetworkResourceTreeTO const& other) const
{
    auto folder = getInnermostFolder(*this);
    auto otherFolder = getInnermostFolder(other);
    // Compares from the innermost folder outwards without building either path. The leaf "a/b/c"
    // and the folder row "a/b" have the same folders.
    for (; folder && otherFolder; folder = folder->parentFolder.get(), otherFolder = otherFolder->parentFolder.get()) {
        if (folder->getFolder().getName() != otherFolder->getFolder().getName()) {
            return false;
        }
    }
    // If one chain ends earlier, the paths differ in depth and are not the same.
    return !folder && !otherFolder;
}

std::vector<FolderTreeSymbols> _NetworkResourceTreeTO::getTreeSymbols() const
{
    // The items on the row's path, from the innermost (the row's own) outwards; the item at depth d is
    // pathOutwards[ownDepth - d].
    std::vector<_NetworkResourceTreeTO const*> pathOutwards;
    for (auto item = this; item; item = item->parentFolder.get()) {
        pathOutwards.emplace_back(item);
    }
    auto ownDepth = pathOutwards.size();
    // Depths count from 1 at top level. A leaf's own name is no folder name, so its row has one
    // symbol fewer than its depth, and none at top level.
    auto numFolderNames = isLeaf() ? ownDepth - 1 : ownDepth;
    std::vector<FolderTreeSymbols> result(numFolderNames, FolderTreeSymbols_None);
    // Starts at 2 because top-level items draw no branch. For the leaf "a/b/c", where b has a
    // later sibling and c has none, depth 2 sets Continue at level 0 and depth 3 sets End at level
    // 1.
    for (size_t depth = 2; depth <= ownDepth; ++depth) {
        auto const& item = *pathOutwards[ownDepth - depth];
        auto& symbol = result[depth - 2];
        if (depth == ownDepth) {
            symbol = item.hasLaterSibling ? FolderTreeSymbols_Branch : FolderTreeSymbols_End;
        } else if (item.hasLaterSibling) {
            symbol = FolderTreeSymbols_Continue;
        }
    }
    if (!isLeaf()) {
        // A folder's last level is left free by the loop, which ends one level before it. The
        // expanded last folder "a/b" gives End, Expanded.
        result.back() = getFolder().collapsed ? FolderTreeSymbols_Collapsed : FolderTreeSymbols_Expanded;
    }
    return result;
}
