#include <string>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "GenomeConsistency.h"

// A time step that finds the world heap too small for what it makes leaves that out and runs on: the
// construction or the mutation that found no room is skipped, nothing is half made, and the refusal is
// counted for the host to grow the heap before the next step.
namespace
{
    // Takes the heap's room up to freeBytes, as content that no entity references would.
    __global__ void cudaTakeHeapRoom(Heap heap, uint64_t freeBytes)
    {
        auto const used = heap.getNumBytes() + freeBytes + 32;
        if (used < heap.getCapacity()) {
            heap.getRawSubArray(heap.getCapacity() - used);
        }
    }

    struct ShortageCase
    {
        std::string name;
        uint64_t freeBytes;
    };

    void PrintTo(ShortageCase const& shortageCase, std::ostream* stream)
    {
        *stream << shortageCase.name;
    }

    class HeapShortageTest
        : public ConstructionTestWorld
        , public ::testing::WithParamInterface<ShortageCase>
    {
    protected:
        void SetUp() override
        {
            ConstructionTestWorld::SetUp();
            for (int color = 0; color < MAX_COLORS; ++color) {
                _parameters.radiationType1Strength.baseValue.values[color] = 0;
                _parameters.radiationType2Strength.baseValue.values[color] = 0;
            }
            uploadParameters();
        }

        void takeHeapRoom(uint64_t freeBytes) { launchAndWait(cudaTakeHeapRoom, 1, 1, _data.entities.heap, freeBytes); }

        static MutationRates everyStructureMutation()
        {
            MutationRates result{};
            for (auto rate :
                 {&MutationRates::extendGeneMutation,
                  &MutationRates::trimGeneMutation,
                  &MutationRates::copyNodeSectionMutation,
                  &MutationRates::moveNodeSectionMutation,
                  &MutationRates::rollOutGeneMutation,
                  &MutationRates::compactGeneMutation,
                  &MutationRates::addGeneMutation,
                  &MutationRates::duplicateGeneMutation,
                  &MutationRates::deleteGeneMutation,
                  &MutationRates::swapGeneMutation}) {
                (result.*rate).geneProbability = 1;
            }
            for (auto rate : {&MutationRates::addNodeMutation, &MutationRates::deleteNodeMutation, &MutationRates::voidMutation}) {
                (result.*rate).nodeProbability = 1;
            }
            return result;
        }
    };
}

TEST_P(HeapShortageTest, aConstructionWithoutRoomIsSkippedAndCostsNothing)
{
    auto genome = createGenome(TestGenome{.genes = {TestGene{.nodes = std::vector<TestNode>(3)}}});
    auto constructorId = createConstructorCell(
        genome, TestConstructorCell{.provideEnergy = ProvideEnergy_CellOnly, .usableEnergy = 1000, .mutationState = MutationState_Mutated});
    takeHeapRoom(GetParam().freeBytes);

    runTimesteps(1);

    auto const built = GetParam().freeBytes > 0;
    EXPECT_FALSE(CudaErrorState::get());
    EXPECT_EQ(built ? 2u : 1u, readObjects().size());
    auto const energy = readObject(constructorId).typeData.cell.usableEnergy;
    if (built) {
        EXPECT_LT(energy, 1000.0f);
    } else {
        EXPECT_EQ(1000.0f, energy) << "a skipped construction takes no energy";
    }
    EXPECT_EQ(built, _data.takeRefusedDemand().heap == 0);
}

TEST_P(HeapShortageTest, aMutationWithoutRoomLeavesAValidGenome)
{
    ConstructorGenome buildsGene1{};
    buildsGene1.autoTriggerInterval = 100;
    buildsGene1.geneIndex = 1;
    buildsGene1.numBranches = 1;
    buildsGene1.numConcatenations = 2;
    TestGene gene0{.nodes = std::vector<TestNode>(40)};
    gene0.nodes[20] = TestNode{.hasConstructor = true, .constructor = buildsGene1};
    TestGene gene1{.nodes = std::vector<TestNode>(40)};
    auto genome = createGenome(TestGenome{.genes = {gene0, gene1}, .mutationRates = everyStructureMutation()});
    auto constructorId = createConstructorCell(genome, TestConstructorCell{.usableEnergy = 1000});
    takeHeapRoom(GetParam().freeBytes);

    runTimesteps(1);

    EXPECT_FALSE(CudaErrorState::get());
    auto const creature = readCreature(readObject(constructorId).typeData.cell.creature);
    auto const issues = findGeneGraphIssues(readGenome(creature.genome));
    EXPECT_TRUE(issues.empty()) << issues.front();
    EXPECT_NE(0u, _data.takeRefusedDemand().heap) << "every structure pass at once copies the genes many times over";
}

// No room at all, room for the constructed cell or a copy of the genome but not for the mutations, and more.
INSTANTIATE_TEST_SUITE_P(
    FreeRoom,
    HeapShortageTest,
    ::testing::Values(ShortageCase{"none", 0}, ShortageCase{"some_kilobytes", 40000}, ShortageCase{"a_megabyte", 1 << 20}),
    [](auto const& info) { return info.param.name; });
