/*
 * Turns a polygon into runs of inside lattice columns, one row at a time. The constructor does the
 * setup: it bounds the corners, fixes the number of rows and keeps the edges that cross at least
 * one row, sorted by their first row. The private sweep relies on that order to keep a list of
 * active edges, and counting and filling both go through it, so they agree on every point. A
 * polygon that is refused has zero rows and gives an empty result.
 */
#include "PolygonLattice.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Lets a row or column that lies on the far bound of the corners count as inside it, against rounding.
    float constexpr BoundSlack = 0.0001f;
    float constexpr MinDistance = 0.0001f;
    // Half the square root of 3, the height of an equilateral triangle with side 1: with the
    // half-step shift, neighbours in adjacent rows are also one distance apart.
    float constexpr RowDistanceFactor = 1.7320508f * 0.5f;
    double constexpr MaxRows = 1e9;

    // The rule of the fill: an edge crosses the row at y when y lies in [lower end, upper end).
    bool crossesRow(RealVector2D const& from, RealVector2D const& to, float y)
    {
        // The half-open range makes a corner shared by two edges count once when the outline
        // passes through it: at y = 2 the edge from 0 to 2 does not cross, the edge from 2 to 4
        // does. Direction does not matter.
        return (y < from.y) != (y < to.y);
    }
}

PolygonLattice::PolygonLattice(std::vector<RealVector2D> const& vertices, float distance)
    : _distance(distance)
    , _rowDistance(RowDistanceFactor * distance)
{
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!(distance >= MinDistance) || vertices.size() < 3) {
        return;
    }
    _minPos = vertices.front();
    _maxPos = vertices.front();
    for (auto const& vertex : vertices) {
        _minPos = {std::min(_minPos.x, vertex.x), std::min(_minPos.y, vertex.y)};
        _maxPos = {std::max(_maxPos.x, vertex.x), std::max(_maxPos.y, vertex.y)};
    }
    auto const rowSpan = (static_cast<double>(_maxPos.y) + BoundSlack - _minPos.y) / _rowDistance;
    // Corners far beyond any world: no fill rather than an overflowing row count.
    if (!(rowSpan < MaxRows)) {
        return;
    }
    // One row more than the division suggests, then trimmed with the rounded row positions the
    // sweep will use. For distance 1 and corners from y = 0 to 2, the span is about 2.31, giving 4
    // rows; row 3 at 2.598 is dropped and 3 remain.
    _numRows = static_cast<int64_t>(std::floor(rowSpan)) + 2;
    while (_numRows > 0 && !(getRowY(_numRows - 1) < _maxPos.y + BoundSlack)) {
        --_numRows;
    }

    for (size_t k = 0; k < vertices.size(); ++k) {
        auto const& from = vertices[k];
        auto const& to = vertices[(k + 1) % vertices.size()];
        auto lower = std::min(from.y, to.y);
        auto upper = std::max(from.y, to.y);
        // A horizontal edge crosses no row under the half-open rule.
        if (lower == upper) {
            continue;
        }
        // One row of slack on either side; the rule itself decides within it.
        auto firstRow = std::max<int64_t>(0, static_cast<int64_t>(std::floor((static_cast<double>(lower) - _minPos.y) / _rowDistance)));
        auto lastRow = std::min<int64_t>(_numRows - 1, static_cast<int64_t>(std::ceil((static_cast<double>(upper) - _minPos.y) / _rowDistance)));
        while (firstRow <= lastRow && !crossesRow(from, to, getRowY(firstRow))) {
            ++firstRow;
        }
        while (lastRow >= firstRow && !crossesRow(from, to, getRowY(lastRow))) {
            --lastRow;
        }
        // An edge that fits between two rows is dropped here.
        if (firstRow > lastRow) {
            continue;
        }
        _edges.push_back({from, to, firstRow, lastRow});
        _numRowCrossings += static_cast<uint64_t>(lastRow - firstRow + 1);
    }
    // The sweep admits edges with a single forward index, which works only in this order.
    std::ranges::sort(_edges, [](Edge const& left, Edge const& right) { return left.firstRow < right.firstRow; });
}

float PolygonLattice::getRowY(int64_t row) const
{
    // In double, so that rows stay apart however many there are.
    return static_cast<float>(static_cast<double>(_minPos.y) + static_cast<double>(row) * _rowDistance);
}

float PolygonLattice::getColumnX(int64_t row, int64_t column) const
{
    auto const startX = row % 2 == 1 ? _minPos.x + 0.5f * _distance : _minPos.x;
    return static_cast<float>(static_cast<double>(startX) + static_cast<double>(column) * _distance);
}

// A lattice point x is inside when an odd number of crossings lie to its right (crossing > x).
template <typename Visit>
void PolygonLattice::forEachRun(Visit const& visit) const
{
    // Points into _edges, which stays unchanged during the sweep.
    std::vector<Edge const*> active;
    std::vector<float> crossings;
    size_t nextEdge = 0;
    auto const endX = _maxPos.x + BoundSlack;
    for (int64_t row = 0; row < _numRows; ++row) {
        while (nextEdge < _edges.size() && _edges[nextEdge].firstRow <= row) {
            active.emplace_back(&_edges[nextEdge++]);
        }
        // Edges past their last row go, so a row tests only edges whose row range contains it.
        std::erase_if(active, [row](Edge const* edge) { return edge->lastRow < row; });
        auto const y = getRowY(row);
        crossings.clear();
        for (auto const* edge : active) {
            auto const& from = edge->from;
            auto const& to = edge->to;
            if (crossesRow(from, to, y)) {
                // The division is safe from zero because a crossing edge has ends at different
                // heights.
                crossings.emplace_back((to.x - from.x) * ((y - from.y) / (to.y - from.y)) + from.x);
            }
        }
        if (crossings.empty()) {
            continue;
        }
        std::ranges::sort(crossings);
        auto const startX = getColumnX(row, 0);
        // An even count starts at j = 1, to the right of the first crossing; an odd count starts
        // at j = 0, at the row's first column. With 4 crossings the runs lie between crossings 0
        // and 1 and between 2 and 3.
        auto const numCrossings = std::ssize(crossings);
        // Between crossing j - 1 and crossing j, numCrossings - j crossings lie to the right.
        for (auto j = (numCrossings % 2 == 1) ? 0 : 1; j <= numCrossings; j += 2) {
            auto const left = j > 0 ? crossings[j - 1] : startX;
            auto const right = std::min(j < numCrossings ? crossings[j] : endX, endX);
            // The run takes columns with left <= x < right. The division gives an estimate, and
            // the loops correct it against getColumnX, whose rounding decides. With startX 0,
            // distance 1, left 0.3 and right 2.5, first is 1 and end is 3: columns 1 and 2.
            auto first = std::max<int64_t>(0, static_cast<int64_t>(std::ceil((static_cast<double>(left) - startX) / _distance)));
            while (first > 0 && getColumnX(row, first - 1) >= left) {
                --first;
            }
            while (getColumnX(row, first) < left) {
                ++first;
            }
            auto end = std::max(first, static_cast<int64_t>(std::ceil((static_cast<double>(right) - startX) / _distance)));
            while (end > first && !(getColumnX(row, end - 1) < right)) {
                --end;
            }
            while (getColumnX(row, end) < right) {
                ++end;
            }
            if (end > first && !visit(row, first, end)) {
                return;
            }
        }
    }
}

// Adds up run lengths, so the cost does not grow with the number of points inside a run.
uint64_t PolygonLattice::countPoints() const
{
    uint64_t result = 0;
    forEachRun([&](int64_t, int64_t first, int64_t end) {
        result += static_cast<uint64_t>(end - first);
        return true;
    });
    return result;
}

std::vector<RealVector2D> PolygonLattice::fill(size_t maxPoints) const
{
    std::vector<RealVector2D> result;
    forEachRun([&](int64_t row, int64_t first, int64_t end) {
        auto const y = getRowY(row);
        for (auto column = first; column < end; ++column) {
            // Tested before each point, so a limit of 0 gives an empty result; returning false
            // ends the whole sweep, not just this row.
            if (result.size() >= maxPoints) {
                return false;
            }
            result.push_back({getColumnX(row, column), y});
        }
        return true;
    });
    return result;
}
