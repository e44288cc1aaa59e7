#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DescriptionEnums.h"
#include "GeneShape.h"
#include "NodeDesc.h"

// A world keeps at most this many bytes of a genome's or a gene's name, cut at the last whole character that fits;
// a genome file keeps the whole name.
inline constexpr size_t MaxNameBytesInWorld = 63;

struct GeneDesc
{
    std::string _name;             // only used for display
    std::vector<NodeDesc> _nodes;  // in construction order
    GeneShape _shape = GeneShape_Segment;
    float _stiffness = 1.0f;
    float _connectionDistance = 1.0f;   // reference distance between two cells built one after another
    bool _homogeneousCellType = false;  // every cell uses the cell type and settings of node 0

    // The cell type of node 0 for a homogeneous gene, else of the given node; std::out_of_range if absent.
    CellType getCellType(int32_t nodeIndex) const;

    // True when the node's _referenceAngle is not evaluated because its angle follows from the shape.
    bool isReferenceAngleDeduced(int32_t nodeIndex) const;

    bool operator==(GeneDesc const&) const = default;
};
