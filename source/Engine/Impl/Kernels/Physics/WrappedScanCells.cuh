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
