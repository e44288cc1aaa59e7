#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Vector2D.h"

// The points of a triangular lattice that lie inside a polygon by the even-odd rule. Rows lie 0.866 distances
// apart from the lowest corner up, every second row shifted by half a distance. A scanline fill: each row
// looks only at the edges that cross it, so the work is the number of row crossings of the outline plus the
// points found, and the crossings are known from the corners alone before the fill starts.
class PolygonLattice
{
public:
    PolygonLattice(std::vector<RealVector2D> const& vertices, float distance);

    // Summed over the edges, the rows each one crosses: the work of the fill besides its points.
    uint64_t getNumRowCrossings() const { return _numRowCrossings; }

    // The exact number of points of the fill, found without building them.
    uint64_t countPoints() const;
    // Stops at maxPoints.
    std::vector<RealVector2D> fill(size_t maxPoints) const;

private:
    struct Edge
    {
        RealVector2D from;
        RealVector2D to;
        int64_t firstRow;
        int64_t lastRow;
    };

    float getRowY(int64_t row) const;
    // Calls visit(row, first column, end column) for each run of inside columns, row by row; stops when it returns false.
    template <typename Visit>
    void forEachRun(Visit const& visit) const;
    float getColumnX(int64_t row, int64_t column) const;

    float _distance = 0;
    float _rowDistance = 0;
    RealVector2D _minPos;
    RealVector2D _maxPos;
    int64_t _numRows = 0;
    std::vector<Edge> _edges;  // sorted by first row
    uint64_t _numRowCrossings = 0;
};
