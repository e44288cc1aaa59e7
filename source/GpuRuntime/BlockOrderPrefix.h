#pragma once

#include <cstdint>

// For kernels whose blocks append to one array: with it a block learns where its entries go if the blocks
// ran in index order, whatever order they really run in, so that the array comes out as it would on one
// worker. A block of the CPU backend runs to its end on one worker and cannot wait for the blocks before
// it; it looks back at what they published and, for a block that has not published yet, computes that
// block's value itself, so no block waits for another.
namespace GpuRuntimeDevice
{
    // The value of any block of the launch; it must give every caller the same result for a block.
    using BlockValueFunction = uint64_t (*)(void* context, unsigned int block);

    // The sum of the values of the blocks before the calling one. One thread per block calls it, at most
    // once per launch, with the value valueOfBlock gives for its block.
    uint64_t exclusiveBlockPrefix(uint64_t ownValue, BlockValueFunction valueOfBlock, void* context);
}
