#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Base/Vector2D.h"

// Positions wrapped into the world, filed by square cells at least as wide as the distance that counts as
// overlapping, so that a test looks into 3 x 3 cells. Distances are taken between the wrapped positions without
// wrapping, as DescEditService::isSpaceOccupied takes them, so both agree on every position. Only cells that hold
// a position are stored, which keeps the memory in proportion to the positions however large the world, while a
// test looks only at positions a cell's width away: a copy that lies beside a dense block costs a few tests per
// object, not the whole block.
class PlacementGrid
{
public:
    PlacementGrid(IntVector2D const& worldSize, float distance, uint64_t expectedPositions);

    void record(RealVector2D const& wrappedPosition);
    // True when a recorded position lies closer than the distance. Every recorded position looked at adds one
    // to work.
    bool isOccupied(RealVector2D const& wrappedPosition, uint64_t& work) const;

private:
    int32_t columnOf(float x) const;
    int32_t rowOf(float y) const;
    uint64_t cellKey(int32_t column, int32_t row) const;

    float _distance;
    RealVector2D _worldSize;
    int32_t _columns;
    int32_t _rows;
    // Each stored cell's positions form a list through _nextInCell, newest first; -1 ends it.
    std::unordered_map<uint64_t, int32_t> _firstInCell;
    std::vector<int32_t> _nextInCell;
    std::vector<RealVector2D> _positions;
};
