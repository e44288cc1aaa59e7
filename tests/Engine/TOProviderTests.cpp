#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Transfer/CudaTOProvider.h"
#include "Engine/Impl/TOProvider.h"

#include "KernelTestSupport.h"

// The transfer-object blocks grow all or none: an array that cannot be had leaves the block with its arrays,
// capacities and counts, and holds nothing more; the next call grows it as if nothing had happened.
namespace
{
    ArraySizesForTOs const SmallSizes{.creatures = 2, .genomes = 2, .genes = 3, .nodes = 4, .objects = 10, .energies = 5, .heap = 64, .spawningPoints = 1};

    // What identifies a block and its content: the arrays, their capacities and the counts.
    struct BlockState
    {
        std::vector<void const*> arrays;
        ArraySizesForTOs capacities;
        std::vector<uint64_t> counts;

        bool operator==(BlockState const& other) const
        {
            return arrays == other.arrays && std::memcmp(&capacities, &other.capacities, sizeof(capacities)) == 0 && counts == other.counts;
        }
    };

    std::vector<uint64_t*> countsOf(TOs const& to)
    {
        return {to.numObjects, to.numEnergies, to.numSpawningPoints, to.numCreatures, to.numGenomes, to.numGenes, to.numNodes, to.heapSize};
    }

    BlockState stateOf(TOs const& to, bool onDevice)
    {
        BlockState result{{to.objects, to.energies, to.spawningPoints, to.creatures, to.genomes, to.genes, to.nodes, to.heap}, to.capacities, {}};
        for (auto count : countsOf(to)) {
            result.counts.push_back(onDevice ? readDeviceValue(count) : *count);
        }
        return result;
    }

    void setCounts(TOs const& to, bool onDevice)
    {
        uint64_t value = 1;
        for (auto count : countsOf(to)) {
            if (onDevice) {
                writeDeviceValue(count, value);
            } else {
                *count = value;
            }
            ++value;
        }
    }

    struct FailedGrowthCase
    {
        std::string name;
        bool onDevice;
        ArraySizesForTOs failingSizes;
    };

    void PrintTo(FailedGrowthCase const& failedGrowthCase, std::ostream* stream)
    {
        *stream << failedGrowthCase.name;
    }

    // More than the limits below allow: a host array of more than a MiB, a device array beyond the machine.
    constexpr uint64_t HostLimitBytes = uint64_t(1) << 20;
    constexpr uint64_t TooManyForTheDevice = uint64_t(1) << 42;

    ArraySizesForTOs with(std::function<void(ArraySizesForTOs&)> const& change)
    {
        auto result = SmallSizes;
        result.objects = 20;
        result.energies = 10;
        change(result);
        return result;
    }
}

class TOProviderTests
    : public EngineTest
    , public ::testing::WithParamInterface<FailedGrowthCase>
{
protected:
    void TearDown() override
    {
        _TOProvider::testOnly_setLargestArrayBytes(0);
        EngineTest::TearDown();
    }

    // Grows to the small sizes, sets every count, fails to grow to the case's sizes and checks that the block stayed
    // as it was; then grows it for real, twice, and lets it go.
    template <typename Provider, typename Failure>
    void checkFailedGrowth(Provider& provider)
    {
        auto const onDevice = GetParam().onDevice;
        auto const block = provider.provideDataTO(SmallSizes);
        setCounts(block, onDevice);
        auto const before = stateOf(block, onDevice);
        auto const heldBytes = CudaMemoryManager::getInstance().getSizeOfAcquiredMemory();

        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_THROW(provider.provideDataTO(GetParam().failingSizes), Failure) << attempt;
            EXPECT_EQ(heldBytes, CudaMemoryManager::getInstance().getSizeOfAcquiredMemory()) << attempt;
            EXPECT_TRUE(before == stateOf(provider.provideDataTO(SmallSizes), onDevice)) << attempt;
        }

        _TOProvider::testOnly_setLargestArrayBytes(0);
        auto const grownSizes = with([](ArraySizesForTOs& sizes) { sizes.heap = 4096; });
        auto const grown = provider.provideDataTO(grownSizes);
        EXPECT_EQ(20u, grown.capacities.objects);
        EXPECT_EQ(4096u, grown.capacities.heap);
        EXPECT_EQ(1u, grown.capacities.spawningPoints) << "an array large enough is kept";
        EXPECT_EQ(3u, stateOf(grown, onDevice).counts[2]) << "its count too";
        EXPECT_EQ(0u, stateOf(grown, onDevice).counts[0]) << "a grown array starts empty";
    }
};

TEST_P(TOProviderTests, aGrowthThatFindsNoMemoryLeavesTheBlockAsItWas)
{
    if (GetParam().onDevice) {
        _CudaTOProvider provider;
        checkFailedGrowth<_CudaTOProvider, CudaMemoryAllocationException>(provider);
    } else {
        _TOProvider::testOnly_setLargestArrayBytes(HostLimitBytes);
        _TOProvider provider;
        checkFailedGrowth<_TOProvider, std::bad_alloc>(provider);
    }
}

// The first array that the provider grows (objects), and a later one after earlier arrays of the same call have been
// allocated; in host memory and on the device.
INSTANTIATE_TEST_SUITE_P(
    Arrays,
    TOProviderTests,
    ::testing::Values(
        FailedGrowthCase{"host_first_array", false, with([](ArraySizesForTOs& sizes) { sizes.objects = HostLimitBytes; })},
        FailedGrowthCase{"host_later_array", false, with([](ArraySizesForTOs& sizes) { sizes.heap = HostLimitBytes + 1; })},
        FailedGrowthCase{"device_first_array", true, with([](ArraySizesForTOs& sizes) { sizes.objects = TooManyForTheDevice; })},
        FailedGrowthCase{"device_later_array", true, with([](ArraySizesForTOs& sizes) { sizes.spawningPoints = TooManyForTheDevice; })}),
    [](auto const& info) { return info.param.name; });

TEST_F(EngineTest, aNewHostBlockThatFindsNoMemoryHoldsNothing)
{
    _TOProvider::testOnly_setLargestArrayBytes(HostLimitBytes);
    EXPECT_THROW(_TOProvider::createDataTO(with([](ArraySizesForTOs& sizes) { sizes.heap = HostLimitBytes + 1; })), std::bad_alloc);
    _TOProvider::testOnly_setLargestArrayBytes(0);
    auto block = _TOProvider::createDataTO(SmallSizes);
    EXPECT_EQ(0u, *block.numObjects);
    EXPECT_EQ(10u, block.capacities.objects);
    destroyDataTO(block);
    EXPECT_EQ(nullptr, block.objects);
}

TEST_F(EngineTest, aNewDeviceBlockThatFindsNoMemoryHoldsNothing)
{
    auto const heldBytes = CudaMemoryManager::getInstance().getSizeOfAcquiredMemory();
    {
        _CudaTOProvider provider;
        EXPECT_THROW(provider.provideDataTO(with([](ArraySizesForTOs& sizes) { sizes.nodes = TooManyForTheDevice; })), CudaMemoryAllocationException);
        EXPECT_EQ(heldBytes, CudaMemoryManager::getInstance().getSizeOfAcquiredMemory());
        EXPECT_EQ(10u, provider.provideDataTO(SmallSizes).capacities.objects);
    }
    EXPECT_EQ(heldBytes, CudaMemoryManager::getInstance().getSizeOfAcquiredMemory());
}
