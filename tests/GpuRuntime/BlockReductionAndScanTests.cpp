/*
 * Compares two kernels for block-wide sums and prefix sums with results computed on the host by
 * the standard algorithms. The first kernel works on shared arrays with a barrier between steps;
 * the second reduces each warp by shuffles, then combines the warps' totals in the first warp.
 * Both share one signature, so the test runs them in one loop over the same input. Block sizes
 * that are no multiple of 32 or no power of two exercise the range checks in both.
 */
#include <numeric>

#include "GpuRuntimeTestSupport.h"

// Block-wide sum and inclusive prefix sum, once through shared memory and barriers and once through warp
// shuffles, for block sizes that cover single threads, partial warps and several warps.
namespace
{
    constexpr int GridSize = 40;
    constexpr unsigned int FullMask = 0xffffffffu;

    __device__ unsigned int lanesOfWarp(unsigned int warp)
    {
        auto const numLanes = min(32u, blockDim.x - warp * 32);
        // Shifting a 32-bit value by 32 is undefined, so a full warp takes the constant. In a
        // block of 33 threads, warp 1 has one lane and the mask 1.
        return numLanes == 32 ? FullMask : (1u << numLanes) - 1;
    }

    __global__ void cudaSharedMemorySumAndScan(int const* input, int* blockSums, int* prefixSums)
    {
        // Both arrays hold one entry per thread, so a block may have at most 512 threads.
        __shared__ int sums[512];
        __shared__ int scan[512];
        auto const thread = threadIdx.x;
        auto const index = blockIdx.x * blockDim.x + thread;
        sums[thread] = input[index];
        scan[thread] = input[index];
        __syncthreads();

        // Rounds the block size up to a power of two, so that halving reaches every thread: 33
        // gives 64, and the first step uses a half of 32.
        auto activeRange = 1u;
        while (activeRange < blockDim.x) {
            activeRange *= 2;
        }
        for (auto half = activeRange / 2; half > 0; half /= 2) {
            // In each step the lower half adds entries of the upper half, which nobody writes in
            // that step. The second check skips partners beyond the block: with 33 threads and a
            // half of 32, only thread 0 has one.
            if (thread < half && thread + half < blockDim.x) {
                sums[thread] += sums[thread + half];
            }
            __syncthreads();
        }
        for (auto offset = 1u; offset < blockDim.x; offset *= 2) {
            auto const addend = thread >= offset ? scan[thread - offset] : 0;
            // All threads must have read their addend before any entry changes; otherwise a thread
            // could pick up a sum already updated in this round.
            __syncthreads();
            scan[thread] += addend;
            __syncthreads();
        }
        prefixSums[index] = scan[thread];
        if (thread == 0) {
            blockSums[blockIdx.x] = sums[0];
        }
    }

    __device__ int scanWarpInclusive(int value, unsigned int lane, unsigned int mask)
    {
        for (auto offset = 1u; offset < 32; offset *= 2) {
            // All lanes of the mask join each shuffle, even those that drop the result, because
            // the others wait for them.
            auto const lower = __shfl_up_sync(mask, value, offset);
            if (lane >= offset) {
                value += lower;
            }
        }
        return value;
    }

    // Only lane 0 is sure to end with the warp's full sum; other lanes hold partial sums.
    __device__ int sumWarp(int value, unsigned int lane, unsigned int mask)
    {
        // Counting bits gives the lane limit only because the mask's lanes are contiguous from
        // lane 0.
        auto const numLanes = static_cast<unsigned int>(__popc(mask));
        for (auto offset = 16u; offset > 0; offset /= 2) {
            auto const upper = __shfl_down_sync(mask, value, offset);
            if (lane + offset < numLanes) {
                value += upper;
            }
        }
        return value;
    }

    __global__ void cudaWarpShuffleSumAndScan(int const* input, int* blockSums, int* prefixSums)
    {
        // One entry per warp: 512 threads make 16 warps.
        __shared__ int warpSums[16];
        __shared__ int warpScans[16];
        auto const thread = threadIdx.x;
        auto const index = blockIdx.x * blockDim.x + thread;
        auto const lane = thread % 32;
        auto const warp = thread / 32;
        auto const numWarps = (blockDim.x + 31) / 32;
        auto const mask = lanesOfWarp(warp);
        auto const value = input[index];

        auto const sum = sumWarp(value, lane, mask);
        auto const scan = scanWarpInclusive(value, lane, mask);
        if (lane == 0) {
            warpSums[warp] = sum;
        }
        // True only for the warp's highest lane, whose inclusive scan is the total of the warp.
        if ((mask >> lane) == 1) {
            warpScans[warp] = scan;
        }
        __syncthreads();

        if (warp == 0) {
            auto const firstWarpMask = lanesOfWarp(0);
            // Lanes of warp 0 stand for whole warps here. That fits, because a second warp exists
            // only if the first has all 32 lanes, and there are at most 16 warps.
            auto const warpSum = lane < numWarps ? warpSums[lane] : 0;
            auto const blockSum = sumWarp(warpSum, lane, firstWarpMask);
            auto const warpTotal = lane < numWarps ? warpScans[lane] : 0;
            auto const warpsScan = scanWarpInclusive(warpTotal, lane, firstWarpMask);
            if (lane == 0) {
                blockSums[blockIdx.x] = blockSum;
            }
            if (lane < numWarps) {
                warpScans[lane] = warpsScan;
            }
        }
        // The other warps wait here until warp 0 has replaced the warp totals by running totals.
        __syncthreads();
        // Adds the total of all warps before this one; in a block of 33, thread 32 adds the sum of
        // threads 0 to 31.
        prefixSums[index] = scan + (warp > 0 ? warpScans[warp - 1] : 0);
    }

    struct ReductionKernel
    {
        char const* name;
        void (*kernel)(int const*, int*, int*);
    };
}

class BlockReductionAndScanTest
    : public GpuRuntimeTest
    , public ::testing::WithParamInterface<int>
{};

TEST_P(BlockReductionAndScanTest, sumsAndInclusivePrefixSumsMatchTheHost)
{
    auto const blockSize = GetParam();
    std::vector<int> input(GridSize * blockSize);
    for (size_t index = 0; index < input.size(); ++index) {
        // Yields values from -500 to 500 in a scrambled order, so a wrongly placed or missed
        // element is likely to change the result.
        input[index] = static_cast<int>(index * 7919 % 1001) - 500;
    }
    std::vector<int> expectedSums(GridSize);
    std::vector<int> expectedScans(input.size());
    for (int block = 0; block < GridSize; ++block) {
        auto const first = input.begin() + block * blockSize;
        std::inclusive_scan(first, first + blockSize, expectedScans.begin() + block * blockSize);
        expectedSums[block] = std::accumulate(first, first + blockSize, 0);
    }

    DeviceBuffer<int> deviceInput(input.size());
    deviceInput.upload(input);
    for (auto const [name, kernel] :
         {ReductionKernel{"cudaSharedMemorySumAndScan", cudaSharedMemorySumAndScan}, ReductionKernel{"cudaWarpShuffleSumAndScan", cudaWarpShuffleSumAndScan}}) {
        for (int launch = 0; launch < 2; ++launch) {
            DeviceBuffer<int> blockSums(GridSize);
            DeviceBuffer<int> prefixSums(input.size());
            ASSERT_EQ(GpuSuccess, GpuRuntime::launch(name, kernel, GridSize, blockSize, nullptr, deviceInput.get(), blockSums.get(), prefixSums.get()));
            ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
            EXPECT_EQ(expectedSums, blockSums.download()) << name << ", launch " << launch;
            EXPECT_EQ(expectedScans, prefixSums.download()) << name << ", launch " << launch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, BlockReductionAndScanTest, ::testing::Values(1, 2, 31, 32, 33, 64, 100, 256, 512), ::testing::PrintToStringParamName());
