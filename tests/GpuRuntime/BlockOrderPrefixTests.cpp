#include <chrono>
#include <string>

#include "GpuRuntimeTestSupport.h"

namespace
{
    // Zero for every third block and then some, so that runs of blocks add nothing.
    uint64_t valueOfBlock(void* seed, unsigned int block)
    {
        auto const value = (block * 7 + *static_cast<unsigned int*>(seed)) % 11;
        return block % 3 == 1 ? 0 : value;
    }

    // Block 0 may first wait a while for the others to get through, so that they find its value, and those
    // of the blocks its worker took with it, unpublished and work them out themselves.
    __global__ void cudaWritePrefixes(unsigned int seed, int holdFirstBlock, int* numOthersDone, uint64_t* prefixes)
    {
        if (threadIdx.x != 0) {
            return;
        }
        if (holdFirstBlock && blockIdx.x == 0) {
            auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (atomicAdd(numOthersDone, 0) < static_cast<int>(gridDim.x) - 1 && std::chrono::steady_clock::now() < deadline) {
            }
        }
        // A block with nothing to add need not ask, as a compaction's block without survivors.
        if (auto const value = valueOfBlock(&seed, blockIdx.x)) {
            prefixes[blockIdx.x] = GpuRuntimeDevice::exclusiveBlockPrefix(value, &valueOfBlock, &seed);
        }
        atomicAdd(numOthersDone, 1);
    }
}

using BlockOrderPrefixTest = GpuRuntimeTest;

// Every launch starts from nothing published: the seed changes the values, so an entry left over from the
// launch before would show. The grids grow past the table's first size and shrink again.
TEST_F(BlockOrderPrefixTest, eachBlockGetsTheSumOfTheValuesBeforeItOnAnyNumberOfWorkers)
{
    struct Case
    {
        int gridSize;
        bool holdFirstBlock;
    };
    Case const cases[] = {{1, false}, {2, false}, {37, false}, {1024, false}, {5000, false}, {64, false}, {1024, true}, {3, true}};
    for (auto const numWorkers : {"1", "3", "8"}) {
        withWorkerThreads(numWorkers, [&] {
            unsigned int seed = 0;
            for (auto const& testCase : cases) {
                if (testCase.holdFirstBlock && GpuRuntime::getNumWorkerThreads() < 2) {
                    continue;
                }
                for (int repetition = 0; repetition < 3; ++repetition, ++seed) {
                    SCOPED_TRACE(
                        std::string(numWorkers) + " workers, grid " + std::to_string(testCase.gridSize) + (testCase.holdFirstBlock ? ", block 0 held" : "")
                        + ", seed " + std::to_string(seed));
                    DeviceBuffer<int> numOthersDone(1);
                    DeviceBuffer<uint64_t> prefixes(testCase.gridSize);
                    ASSERT_EQ(
                        GpuSuccess,
                        GpuRuntime::launch<cudaWritePrefixes>(
                            "cudaWritePrefixes", testCase.gridSize, 2, nullptr, seed, testCase.holdFirstBlock ? 1 : 0, numOthersDone.get(), prefixes.get()));
                    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
                    auto const results = prefixes.download();
                    uint64_t expected = 0;
                    for (int block = 0; block < testCase.gridSize; ++block) {
                        auto const value = valueOfBlock(&seed, block);
                        if (value != 0) {
                            ASSERT_EQ(expected, results[block]) << "block " << block;
                        }
                        expected += value;
                    }
                }
            }
        });
    }
}
