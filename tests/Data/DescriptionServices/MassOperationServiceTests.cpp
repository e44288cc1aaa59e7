/*
 * Checks operations that change many objects, creatures or genomes of a content at once. The
 * shared content mixes creatures, connected solids and a fluid, and getClusters tells which
 * objects count as one unit. Random operations are made predictable by ranges or color lists with
 * a single value, or are checked only for their range and for equality within a cluster.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Data/DescriptionServices/MassOperationService.h"

#include "ContentInvariants.h"
#include "ObjectEnergy.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    // Two creatures of two cells, a chain of three solids and a lone fluid.
    ContentDesc createClusteredContent()
    {
        // The objects get the indices 0 and 1, 2 and 3, 4 to 6, and 7 in the order of adding. The
        // tests rely on these numbers.
        auto result = createCreatureChain({{0, 0}, {1, 0}});
        result.add(createCreatureChain({{10, 0}, {11, 0}}), false);
        result.add(createSolidChain({{20, 0}, {21, 0}, {22, 0}}), false);
        result._objects.emplace_back(createFluid({30, 0}));
        return result;
    }

    // Makes the comparison independent of the order of clusters and of indices within them.
    // Repeated indices or equal clusters would collapse, so sizes have to be checked on the
    // original vectors.
    std::set<std::set<uint64_t>> toSets(std::vector<std::vector<uint64_t>> const& clusters)
    {
        std::set<std::set<uint64_t>> result;
        for (auto const& cluster : clusters) {
            result.emplace(cluster.begin(), cluster.end());
        }
        return result;
    }
}

class MassOperationServiceTests : public ::testing::Test
{
protected:
    MassOperationService& _service = MassOperationService::get();
};

TEST_F(MassOperationServiceTests, clustersAreCreaturesThenComponentsOfNonCells)
{
    auto content = createClusteredContent();
    auto const clusters = _service.getClusters(content);

    EXPECT_EQ((std::set<std::set<uint64_t>>{{0, 1}, {2, 3}, {4, 5, 6}, {7}}), toSets(clusters));
    // The sets above lose the order. Only the creatures have size 2 here, as the other clusters
    // have 3 and 1, so these two sizes show that creatures come first.
    EXPECT_EQ(2, clusters[0].size());
    EXPECT_EQ(2, clusters[1].size());
}

TEST_F(MassOperationServiceTests, connectionsThroughCellsAndOutsideTheContentAreNotFollowed)
{
    auto content = createCreatureChain({{0, 0}});
    content._objects.emplace_back(createSolid({1, 0}));
    content._objects.emplace_back(createSolid({-1, 0}));
    // The cell sits between the two solids. If the search passed through cells, the solids would
    // end up in one cluster {1, 2}.
    content.addConnection(content._objects[0]._id, content._objects[1]._id);
    content.addConnection(content._objects[0]._id, content._objects[2]._id);
    // No object of the content has this id, so the search must skip the connection instead of
    // failing on the lookup.
    content._objects[1]._connections.emplace_back(ConnectionDesc{._objectId = 999999999, ._distance = 1, ._angleFromPrevious = 0});

    EXPECT_EQ((std::set<std::set<uint64_t>>{{0}, {1}, {2}}), toSets(_service.getClusters(content)));
}

TEST_F(MassOperationServiceTests, randomValuesAreDrawnOncePerCluster)
{
    auto content = createClusteredContent();
    _service.randomizeEnergies(content, 10, 1000);

    auto const clusters = _service.getClusters(content);
    for (auto const& cluster : clusters) {
        for (auto const& index : cluster) {
            // Each object is compared with the first of its cluster, so a separate draw per object
            // would almost surely show up. For the lone fluid only the range checks below say
            // anything. Both bounds are allowed values.
            EXPECT_EQ(energyOf(content._objects[cluster.front()]), energyOf(content._objects[index]));
            EXPECT_GE(energyOf(content._objects[index]), 10);
            EXPECT_LE(energyOf(content._objects[index]), 1000);
        }
    }
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(MassOperationServiceTests, eachOperationChangesOnlyItsKindOfObject)
{
    auto content = createClusteredContent();
    // Only object 1 has a countdown. Object 0 of the same creature stays a base cell and shows
    // that other cell types are left alone.
    content._objects[1].getCellRef()._cellType = DetonatorDesc();
    content._objects.emplace_back(createFreeCell({40, 0}));
    // The solids have neither age nor glow, so their expected state is simply the state before the
    // operations.
    auto const original = content;

    // Equal bounds leave one possible value, which allows exact comparisons below.
    _service.randomizeAges(content, 5, 5);
    _service.randomizeCountdowns(content, 7, 7);
    _service.randomizeGlow(content, 0.25f, 0.25f);
    _service.randomizeObjectColors(content, {4});

    for (size_t index = 0; index < content._objects.size(); ++index) {
        auto const& object = content._objects[index];
        EXPECT_EQ(4, object._color);
        switch (object.getObjectType()) {
        case ObjectType_Cell:
            EXPECT_EQ(5, object.getCellRef()._age);
            break;
        case ObjectType_FreeCell:
            EXPECT_EQ(5, object.getFreeCellRef()._age);
            break;
        case ObjectType_Fluid:
            EXPECT_EQ(0.25f, object.getFluidRef()._glow);
            break;
        default:
            // Solids are compared by their whole type data. The color is stored outside of it, in
            // the object itself, and has been checked above.
            EXPECT_EQ(original._objects[index]._type, object._type);
            break;
        }
    }
    EXPECT_EQ(7, std::get<DetonatorDesc>(content._objects[1].getCellRef()._cellType)._countdown);
    EXPECT_EQ(BaseDesc(), std::get<BaseDesc>(content._objects[0].getCellRef()._cellType));

    auto withoutColors = content;
    // With no colors to choose from both operations must leave the content as it is rather than
    // draw from an empty list.
    _service.randomizeObjectColors(withoutColors, {});
    _service.randomizeGenomeColors(withoutColors, {});
    EXPECT_EQ(content, withoutColors);
}

TEST_F(MassOperationServiceTests, genomeOperationsReachEveryGenome)
{
    auto content = createClusteredContent();
    auto unusedGenome = createGenome({2, 3});
    // No creature refers to this genome, so the test fails if the operations reach genomes only by
    // way of creatures.
    content._genomes.emplace_back(unusedGenome);

    _service.randomizeGenomeColors(content, {6});
    MutationRatesDesc rates;
    rates._addGeneMutation._geneProbability = 0.5f;
    _service.setMutationRates(content, rates);
    _service.setApplyMetaMutations(content, false);

    for (auto const& genome : content._genomes) {
        // The rates are replaced as a whole, not merged: the complete description has to be equal,
        // not just the probability set above.
        EXPECT_EQ(rates, genome._mutationRates);
        EXPECT_FALSE(genome._applyMetaMutations);
        for (auto const& gene : genome._genes) {
            for (auto const& node : gene._nodes) {
                EXPECT_EQ(6, node._color);
            }
        }
    }
}

TEST_F(MassOperationServiceTests, newLineageIdsAreConsecutiveInCreatureOrder)
{
    auto content = createClusteredContent();
    content.add(createCreatureChain({{50, 50}}), false);

    _service.assignNewLineageIds(content);

    ASSERT_EQ(3, content._creatures.size());
    // Only the step of 1 between neighbors is checked. The first id is left open, so the test does
    // not depend on how many ids were handed out before.
    EXPECT_EQ(content._creatures[0]._lineageId + 1, content._creatures[1]._lineageId);
    EXPECT_EQ(content._creatures[1]._lineageId + 1, content._creatures[2]._lineageId);
}
