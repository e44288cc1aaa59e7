#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "DataAccessTestWorld.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    constexpr uint8_t Untouched = 0xab;

    struct TooSmallBlockCase
    {
        std::string name;
        uint64_t ArraySizesForTOs::*kind;
        std::string words;
    };

    void PrintTo(TooSmallBlockCase const& value, std::ostream* stream)
    {
        *stream << value.name;
    }

    std::string caseName(testing::TestParamInfo<TooSmallBlockCase> const& info)
    {
        return info.param.name;
    }

    // Three creatures of their own genomes of four genes with three nodes each.
    ContentDesc createCreaturesWithGenomes()
    {
        GenomeDesc genome;
        genome._genes.resize(4);
        for (auto& gene : genome._genes) {
            gene._nodes.resize(3);
        }
        ContentDesc result;
        for (int index = 0; index < 3; ++index) {
            ObjectDesc cell;
            cell._pos = {10.0f + 20.0f * static_cast<float>(index), 40.0f};
            result.addCreature({cell}, CreatureDesc(), genome);
        }
        return result;
    }

    template <typename T>
    bool isUntouched(std::vector<T> const& records, uint64_t begin)
    {
        auto const bytes = reinterpret_cast<uint8_t const*>(records.data());
        return std::all_of(bytes + begin * sizeof(T), bytes + records.size() * sizeof(T), [](uint8_t byte) { return byte == Untouched; });
    }

    template <typename T>
    std::vector<T> createUntouchedRecords(uint64_t count)
    {
        std::vector<T> result(count);
        std::memset(static_cast<void*>(result.data()), Untouched, count * sizeof(T));
        return result;
    }
}

class TransferBlockCapacityTests
    : public DataAccessTestWorld
    , public testing::WithParamInterface<TooSmallBlockCase>
{};

// The block has room for every record, but claims less of one kind: a read writes nothing past the claimed room
// and fails in its own words. The gene and node arrays are the test's own (device memory is host memory on the
// CPU runtime), so that they outlive the reset of the device that follows the failure.
TEST_P(TransferBlockCapacityTests, aReadIntoATooSmallBlockIsRefusedInsteadOfWrittenPast)
{
    write(createCreaturesWithGenomes());
    auto& service = DataAccessKernelsService::get();
    auto const needed = service.estimateCapacityNeededForTO(_settings, _data);
    auto genes = createUntouchedRecords<GeneTO>(needed.genes);
    auto nodes = createUntouchedRecords<NodeTO>(needed.nodes);
    auto tooSmall = _toProvider->provideDataTO(needed);
    tooSmall.genes = genes.data();
    tooSmall.nodes = nodes.data();
    tooSmall.capacities.*GetParam().kind = needed.*GetParam().kind / 2;

    testing::internal::CaptureStdout();
    auto refused = false;
    try {
        service.getData(_settings, _data, {0, 0}, {WorldWidth, WorldHeight}, tooSmall);
        checkForCudaError(GpuRuntime::synchronizeDevice());
    } catch (KivoException const&) {
        refused = true;
    }
    auto const printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(refused);
    EXPECT_NE(std::string::npos, printed.find(GetParam().words)) << printed;
    EXPECT_TRUE(isUntouched(genes, tooSmall.capacities.genes));
    EXPECT_TRUE(isUntouched(nodes, tooSmall.capacities.nodes));
}
INSTANTIATE_TEST_SUITE_P(
    TransferBlockCapacityTests,
    TransferBlockCapacityTests,
    testing::Values(
        TooSmallBlockCase{"genes", &ArraySizesForTOs::genes, "Insufficient gene memory for transfer objects."},
        TooSmallBlockCase{"nodes", &ArraySizesForTOs::nodes, "Insufficient node memory for transfer objects."}),
    caseName);
