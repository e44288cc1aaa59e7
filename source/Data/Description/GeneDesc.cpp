/*
 * Answers per-node questions that depend on the whole gene: its homogeneity, its ends and its
 * restarts.
 */
#include "GeneDesc.h"

CellType GeneDesc::getCellType(int32_t nodeIndex) const
{
    auto effectiveIndex = _homogeneousCellType ? 0 : nodeIndex;
    return _nodes.at(effectiveIndex).getCellType();
}

bool GeneDesc::isReferenceAngleDeduced(int32_t nodeIndex) const
{
    auto numNodes = static_cast<int32_t>(_nodes.size());
    if (nodeIndex == 0 || nodeIndex == numNodes - 1) {
        return false;
    }
    if (_nodes.at(nodeIndex)._restartConstruction) {
        return false;
    }
    // Both ends have returned already, so a following node exists here.
    return !_nodes.at(nodeIndex + 1)._restartConstruction;
}
