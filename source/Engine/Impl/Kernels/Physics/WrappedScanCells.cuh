#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"

// The world cells that a scan over a square of at most MaxSide x MaxSide cells has met. A square wider or
// higher than the world wraps its columns or rows onto the same world cells, up to 17 times in a world one
// unit high; the scan walks each world cell at its first occurrence only.
template <int MaxSide>
class WrappedScanCells
{
public:
    __device__ __inline__ WrappedScanCells(int squareWidth, int squareHeight, int worldWidth, int worldHeight)
        : _worldWidth(worldWidth)
        , _worldHeight(worldHeight)
        , _distinctColumns(min(squareWidth, worldWidth))
        , _wraps(squareWidth > worldWidth || squareHeight > worldHeight)
    {
        if (_wraps) {
            CUDA_CHECK(squareWidth <= MaxSide && squareHeight <= MaxSide);
            for (auto& word : _met) {
                word = 0;
            }
        }
    }

    // Whether the world cell under column, row of the square (from 0) is met for the first time; marks it met.
    __device__ __inline__ bool meetFirstTime(int column, int row)
    {
        if (!_wraps) {
            return true;
        }
        auto index = row % _worldHeight * _distinctColumns + column % _worldWidth;
        auto bit = 1u << (index % 32);
        if ((_met[index / 32] & bit) != 0) {
            return false;
        }
        _met[index / 32] |= bit;
        return true;
    }

private:
    int _worldWidth;
    int _worldHeight;
    int _distinctColumns;
    bool _wraps;
    uint32_t _met[(MaxSide * MaxSide + 31) / 32];
};

// One axis of a scan square of side cells from first on, in a world extent cells long, also for the scans
// that share their cells out over threads, where no thread can mark what the others met. A square longer than the
// world is cut to the world's extent, so that each world cell of the axis is met once. The cut square no
// longer holds the nearest copy of each cell: along a cut axis no cell may be left out for its distance, and
// the scan's test of each record by its periodic distance decides.
struct WrappedScanAxis
{
    int first;
    int count;
    bool isCut;

    __device__ __inline__ WrappedScanAxis(int firstCell, int side, int extent)
        : first(firstCell)
        , count(side <= extent ? side : extent)
        , isCut(side > extent)
    {}
};
