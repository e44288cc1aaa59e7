#include "PlacementGrid.h"

#include <algorithm>
#include <cmath>

#include "Base/Math.h"

namespace
{
    // Cells a little wider than the distance: a position's cell is found by a float division, whose rounding
    // must not move two close positions two cells apart.
    float constexpr CellMargin = 1.01f;

    // Cells per axis for cells at least cellSize wide; a world narrower than one cell is one cell.
    int32_t countCells(float extent, float cellSize)
    {
        return static_cast<int32_t>(std::clamp(std::floor(extent / cellSize), 1.0f, extent));
    }
}

PlacementGrid::PlacementGrid(IntVector2D const& worldSize, float distance, uint64_t expectedPositions)
    : _distance(distance)
    , _worldSize{static_cast<float>(std::max(worldSize.x, 1)), static_cast<float>(std::max(worldSize.y, 1))}
{
    auto const cellSize = distance * CellMargin;
    _columns = countCells(_worldSize.x, cellSize);
    _rows = countCells(_worldSize.y, cellSize);
    _firstInCell.reserve(expectedPositions);
    _positions.reserve(expectedPositions);
    _nextInCell.reserve(expectedPositions);
}

void PlacementGrid::record(RealVector2D const& wrappedPosition)
{
    auto const cell = _firstInCell.try_emplace(cellKey(columnOf(wrappedPosition.x), rowOf(wrappedPosition.y)), -1).first;
    _nextInCell.emplace_back(cell->second);
    cell->second = static_cast<int32_t>(_positions.size());
    _positions.emplace_back(wrappedPosition);
}

bool PlacementGrid::isOccupied(RealVector2D const& wrappedPosition, uint64_t& work) const
{
    auto const column = columnOf(wrappedPosition.x);
    auto const row = rowOf(wrappedPosition.y);
    for (auto y = std::max(row - 1, 0); y <= std::min(row + 1, _rows - 1); ++y) {
        for (auto x = std::max(column - 1, 0); x <= std::min(column + 1, _columns - 1); ++x) {
            auto const cell = _firstInCell.find(cellKey(x, y));
            if (cell == _firstInCell.end()) {
                continue;
            }
            for (auto index = cell->second; index >= 0; index = _nextInCell[index]) {
                ++work;
                if (Math::length(wrappedPosition - _positions[index]) < _distance) {
                    return true;
                }
            }
        }
    }
    return false;
}

uint64_t PlacementGrid::cellKey(int32_t column, int32_t row) const
{
    return static_cast<uint64_t>(row) * static_cast<uint64_t>(_columns) + static_cast<uint64_t>(column);
}

// A wrapped coordinate may equal the world's extent after rounding: it belongs to the last cell.
int32_t PlacementGrid::columnOf(float x) const
{
    return std::clamp(static_cast<int32_t>(x / _worldSize.x * static_cast<float>(_columns)), 0, _columns - 1);
}

int32_t PlacementGrid::rowOf(float y) const
{
    return std::clamp(static_cast<int32_t>(y / _worldSize.y * static_cast<float>(_rows)), 0, _rows - 1);
}
