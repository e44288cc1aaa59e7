/*
 * Lets 8192 threads in 64 blocks hit one shared Counters object with each atomic helper and checks
 * the exact totals on the host. The operands are derived from a thread index that is unique across
 * blocks, so every expected value follows from NumThreads alone. A second, single-threaded kernel
 * checks the atomic read.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "KernelTestSupport.h"

namespace
{
    constexpr int NumBlocks = 64;
    constexpr int BlockSize = 128;
    constexpr int NumThreads = NumBlocks * BlockSize;

    struct Counters
    {
        uint64_t add64;
        uint32_t add32;
        int32_t sub32;
        uint32_t or32;
        uint64_t or64;
        uint64_t min64;
        uint64_t casTarget;
        uint32_t casWinners;
        uint64_t exchangeTarget;
        uint64_t exchangedSum;
        float maxMixed;
        float minMixed;
        float maxNegative;
        float minPositive;
    };

    __global__ void cudaContendOnAtomics(Counters* counters)
    {
        // Runs from 0 to 8191 without gaps or repeats; the expected sums and extremes rely on
        // this.
        auto index = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
        kivoAtomicAdd64(&counters->add64, 3);
        kivoAtomicAdd32(&counters->add32, 2u);
        kivoAtomicSub32(&counters->sub32, 1);
        // With far more than 64 threads, every bit of both words gets set by some thread.
        kivoAtomicOr32(&counters->or32, 1u << (index % 32));
        kivoAtomicOr64(&counters->or64, 1ull << (index % 64));
        kivoAtomicMin64(&counters->min64, static_cast<uint64_t>(index + 5));
        // The stored value is index + 1 and thus never 0. With plain index, thread 0 could write 0
        // back and let a second thread win.
        if (kivoAtomicCAS64(&counters->casTarget, 0, index + 1) == 0) {
            atomicAdd(&counters->casWinners, 1u);
        }
        // Each thread adds up the value it displaced. The last value written is displaced by
        // nobody, so it stays in exchangeTarget and has to be added for the full sum.
        auto previous = kivoAtomicExch64(&counters->exchangeTarget, static_cast<uint64_t>(index + 1));
        kivoAtomicAdd64(&counters->exchangedSum, previous);

        // Spans -2048 to 2047.5, so the comparisons cross zero.
        auto mixed = (static_cast<float>(index) - NumThreads / 2) * 0.5f;
        kivoAtomicMax(&counters->maxMixed, mixed);
        kivoAtomicMin(&counters->minMixed, mixed);
        // All operands are negative here, with -1 as the largest. Comparing the bit patterns as
        // integers would pick the wrong one.
        kivoAtomicMax(&counters->maxNegative, -static_cast<float>(index + 1));
        kivoAtomicMin(&counters->minPositive, static_cast<float>(index + 1));
    }

    __global__ void cudaReadAtomically(float* value, float* result)
    {
        *result = kivoAtomicRead(value);
    }
}

class AtomicHelpersTest : public EngineTest
{};

// Many blocks on all workers hit the same words at once; every result must be exact.
TEST_F(AtomicHelpersTest, typedAtomicsAreExactUnderContention)
{
    Counters initial{};
    // Zero would be a wrong start for these fields: a minimum over positive values or a maximum
    // over negative ones would stay at 0.
    initial.sub32 = NumThreads;
    initial.min64 = std::numeric_limits<uint64_t>::max();
    initial.maxMixed = -1e30f;
    initial.minMixed = 1e30f;
    initial.maxNegative = -1e30f;
    initial.minPositive = 1e30f;
    DeviceValue<Counters> counters(initial);

    launchAndWait(cudaContendOnAtomics, NumBlocks, BlockSize, counters.get());

    auto result = counters.read();
    EXPECT_EQ(3u * NumThreads, result.add64);
    EXPECT_EQ(2u * NumThreads, result.add32);
    EXPECT_EQ(0, result.sub32);
    EXPECT_EQ(0xffffffffu, result.or32);
    EXPECT_EQ(~0ull, result.or64);
    EXPECT_EQ(5u, result.min64);
    EXPECT_EQ(1u, result.casWinners);
    EXPECT_NE(0u, result.casTarget);
    // 8192 * 8193 / 2 = 33558528, the sum of the ids 1 to 8192.
    uint64_t allIds = static_cast<uint64_t>(NumThreads) * (NumThreads + 1) / 2;
    EXPECT_EQ(allIds, result.exchangedSum + result.exchangeTarget) << "every exchanged value is seen exactly once";
    EXPECT_FLOAT_EQ((NumThreads - 1 - NumThreads / 2) * 0.5f, result.maxMixed);
    EXPECT_FLOAT_EQ(-(NumThreads / 2) * 0.5f, result.minMixed);
    EXPECT_FLOAT_EQ(-1.0f, result.maxNegative);
    EXPECT_FLOAT_EQ(1.0f, result.minPositive);
}

TEST_F(AtomicHelpersTest, atomicReadReturnsTheCurrentValueUnchanged)
{
    DeviceValue<float> value(-2.5f);
    DeviceValue<float> result;
    launchAndWait(cudaReadAtomically, 1, 1, value.get(), result.get());
    EXPECT_FLOAT_EQ(-2.5f, result.read());
    EXPECT_FLOAT_EQ(-2.5f, value.read());
}
