/*
 * Runs a kernel in which 1024 threads draw from one number generator, then checks the ranges, the
 * spread and the shared index on the host. The fixture owns the generator and a device array with
 * one result slot per thread; both are created after the engine is set up and released before it
 * is torn down. Further tests compare the tables of two generators and the check on the table
 * size.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"

#include "Engine/Impl/Kernels/Core/CudaNumberGenerator.cuh"
#include "KernelTestSupport.h"

namespace
{
    constexpr int NumBlocks = 16;
    constexpr int BlockSize = 64;
    constexpr int NumThreads = NumBlocks * BlockSize;
    // Must equal the number of generator calls in cudaDraw(), because the expected index is
    // computed from it.
    constexpr int DrawsPerThread = 8;

    struct Draws
    {
        float unit;
        float scaled;
        float ranged;
        int modulo;
        int byte;
        int boolean;
        float forAllThreads;
        float forAllThreadsAgain;
    };

    // The generator arrives by value, but its index sits in device memory behind a pointer, so the
    // threads advance one common counter.
    __global__ void cudaDraw(CudaNumberGenerator generator, Draws* draws)
    {
        // Block 2, thread 5 writes slot 2 * 64 + 5 = 133, so no two threads share a slot.
        auto index = blockIdx.x * blockDim.x + threadIdx.x;
        auto& draw = draws[index];
        draw.unit = generator.random();
        draw.scaled = generator.random(10.0f);
        draw.ranged = generator.random(-2.0f, 3.0f);
        draw.modulo = generator.random(7);
        draw.byte = generator.randomByte();
        draw.boolean = generator.randomBool() ? 1 : 0;
        draw.forAllThreads = generator.randomForAllThreads();
        draw.forAllThreadsAgain = generator.randomForAllThreads();
    }
}

class CudaNumberGeneratorTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        _generator.init(1024);
        CudaMemoryManager::getInstance().acquireMemory(NumThreads, _draws);
    }

    void TearDown() override
    {
        _generator.free();
        CudaMemoryManager::getInstance().freeMemory(_draws);
        EngineTest::TearDown();
    }

    CudaNumberGenerator _generator{};
    Draws* _draws = nullptr;
};

TEST_F(CudaNumberGeneratorTest, drawsStayInTheirRangesAndAdvanceTheSharedIndex)
{
    launchAndWait(cudaDraw, NumBlocks, BlockSize, _generator, _draws);

    std::vector<Draws> draws(NumThreads);
    copyDeviceToHost(draws.data(), _draws, sizeof(Draws) * NumThreads);
    int numTrue = 0;
    for (auto const& draw : draws) {
        EXPECT_GE(draw.unit, 0.0f);
        EXPECT_LE(draw.unit, 1.0f);
        EXPECT_GE(draw.scaled, 0.0f);
        EXPECT_LE(draw.scaled, 10.0f);
        EXPECT_GE(draw.ranged, -2.0f);
        EXPECT_LE(draw.ranged, 3.0f);
        EXPECT_GE(draw.modulo, 0);
        EXPECT_LT(draw.modulo, 7);
        EXPECT_GE(draw.byte, 0);
        EXPECT_LT(draw.byte, 256);
        EXPECT_GE(draw.forAllThreads, 0.0f);
        EXPECT_LE(draw.forAllThreads, 1.0f);
        numTrue += draw.boolean;
    }
    // The draws are random, so only a wide band is demanded: more than 256 and fewer than 768 of
    // 1024.
    EXPECT_GT(numTrue, NumThreads / 4);
    EXPECT_LT(numTrue, NumThreads * 3 / 4);
    // 1024 threads with 8 draws each give 8192: the index counts on past the 1024 table entries
    // instead of wrapping.
    EXPECT_EQ(static_cast<uint32_t>(NumThreads * DrawsPerThread), readDeviceValue(_generator.currentIndex));
}

TEST_F(CudaNumberGeneratorTest, generatorsOfOneSizeShareTheirTable)
{
    CudaNumberGenerator other{};
    other.init(1024);
    std::vector<int32_t> first(1024);
    std::vector<int32_t> second(1024);
    copyDeviceToHost(first.data(), _generator.numbers, sizeof(int32_t) * 1024);
    copyDeviceToHost(second.data(), other.numbers, sizeof(int32_t) * 1024);
    other.free();

    EXPECT_EQ(first, second);
    // One less than the size: for a power of two, index & 1023 equals index % 1024.
    EXPECT_EQ(1023u, _generator.mask);
    for (auto number : first) {
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 32767);
    }
}

TEST_F(CudaNumberGeneratorTest, tableSizeMustBeAPowerOfTwo)
{
    CudaNumberGenerator generator{};
    try {
        generator.init(1000000);
        FAIL() << "no exception";
    } catch (KivoException const& exception) {
        // The message quotes the checked expression as it stands in the source, so rewording that
        // check means changing this text.
        EXPECT_STREQ("CHECK failed with expression: std::has_single_bit(static_cast<uint32_t>(size))", exception.what());
    }
}
