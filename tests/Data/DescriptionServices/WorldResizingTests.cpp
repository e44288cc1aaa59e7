/*
 * Checks how resizing the world and joining structures across its border change hand-placed
 * objects, energies, creatures and genomes. Enlarging repeats the content tile by tile, and
 * shrinking cuts what lies beyond the new border along with references to it. The service changes
 * the content in place, so the tests keep copies or ids from before the call to compare with.
 * Positions are chosen so that each expected value follows from adding or subtracting a world
 * size.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"
#include "Data/DescriptionServices/DescEditService.h"

#include "ContentInvariants.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    // The type keeps its default, which is a cell: the tests read such objects through getCellRef.
    ObjectDesc createCell(RealVector2D const& pos)
    {
        ObjectDesc result;
        result._pos = pos;
        return result;
    }

    // Sorting makes the comparison independent of the order in which the service leaves the
    // objects.
    std::vector<float> sortedXPositions(ContentDesc const& content)
    {
        std::vector<float> result;
        for (auto const& object : content._objects) {
            result.emplace_back(object._pos.x);
        }
        std::sort(result.begin(), result.end());
        return result;
    }
}

class WorldResizingTests : public ::testing::Test
{
protected:
    DescEditService& _service = DescEditService::get();
};

TEST_F(WorldResizingTests, unchangedOrInvalidSizesChangeNothing)
{
    // The pair is joined across the border at 1000, so a call that made it contiguous despite the
    // rejected size would move an object and break the equality.
    auto content = createSolidChain({{999, 10}, {1, 10}});
    // This id lies far beyond the generator's last one, so a call that advanced the generator past
    // the ids in the content would show in the id check below. The connection stored in the other
    // object has to follow by hand.
    content._objects[0]._id = NumberGenerator::get().createObjectId() + 1000;
    content._objects[1]._connections[0]._objectId = content._objects[0]._id;
    auto const original = content;

    // Equal sizes, then a zero old height, a zero new width and a negative old width.
    for (auto const& [oldSize, newSize] : std::vector<std::pair<IntVector2D, IntVector2D>>{
             {{1000, 1000}, {1000, 1000}}, {{1000, 0}, {2000, 1000}}, {{1000, 1000}, {0, 1000}}, {{-5, 1000}, {2000, 1000}}}) {
        auto const idBefore = NumberGenerator::get().createObjectId();
        _service.resizeWorld(content, oldSize, newSize);
        EXPECT_EQ(original, content);
        // Creating idBefore used up one id itself; getting the direct successor proves that the
        // call in between took none.
        EXPECT_EQ(idBefore + 1, NumberGenerator::get().createObjectId());
    }
}

TEST_F(WorldResizingTests, enlargingTilesTheWorldWithFreshIdsInEveryFurtherCopy)
{
    auto content = createCreatureChain({{100, 100}, {101, 100}});
    // Lands at indices 2 and 3 behind the two cells, so the copies of the second tile are expected
    // at 4 to 7 in the same order.
    content.add(createSolidChain({{999, 200}, {1, 200}}), false);
    EnergyDesc energy;
    energy._pos = {500, 250};
    content._energies.emplace_back(energy);
    content._spawningPoints.emplace_back(SpawningPointDesc());
    auto const original = content;
    uint64_t maxOldId = 0;
    for (auto const& object : original._objects) {
        maxOldId = std::max(maxOldId, object._id);
    }

    _service.resizeWorld(content, {1000, 500}, {2000, 500});

    // Doubling the width gives two tiles, hence twice the four objects and twice each other
    // entity.
    ASSERT_EQ(8, content._objects.size());
    EXPECT_EQ(2, content._energies.size());
    EXPECT_EQ(2, content._creatures.size());
    EXPECT_EQ(2, content._genomes.size());
    EXPECT_EQ(2, content._spawningPoints.size());
    for (size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(original._objects[index]._id, content._objects[index]._id);
        // The first tile keeps its ids, whereas the second must use ids that no original object
        // had.
        EXPECT_GT(content._objects[index + 4]._id, maxOldId);
        EXPECT_FLOAT_EQ(content._objects[index]._pos.y, content._objects[index + 4]._pos.y);
    }
    // Second tile is shifted by the old width: 100 becomes 1100, and the energy at 500 becomes
    // 1500.
    EXPECT_FLOAT_EQ(1100, content._objects[4]._pos.x);
    EXPECT_FLOAT_EQ(1500, content._energies[1]._pos.x);
    // The pair that straddled the old border arrives in one piece in both copies.
    EXPECT_FLOAT_EQ(999, content._objects[2]._pos.x);
    // The object at 1 moves next to its partner at 999, giving 1001. Its copy would be at 2001,
    // which wraps at the new width of 2000 back to 1.
    EXPECT_FLOAT_EQ(1001, content._objects[3]._pos.x);
    EXPECT_FLOAT_EQ(1999, content._objects[6]._pos.x);
    EXPECT_FLOAT_EQ(1, content._objects[7]._pos.x);
    // A copied cell must belong to the copied creature and not to the original one.
    EXPECT_EQ(content._creatures[1]._id, content._objects[4].getCellRef()._creatureId);
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(WorldResizingTests, shrinkingCutsEverythingBeyondTheNewBorderWithWhatRefersToIt)
{
    ContentDesc content;
    auto const genomeA = createGenome({2});
    auto const genomeB = createGenome({1});
    auto const genomeC = createGenome({1});
    CreatureDesc creatureA;
    CreatureDesc creatureB;
    CreatureDesc creatureC;
    // Creature B loses its sole cell, at x = 700, so this ancestor reference has to be cleared
    // while creature C itself stays.
    creatureC._ancestorId = creatureB._id;
    // Its cell at x = 800 is cut too, but genome A has to stay because creature A still uses it.
    CreatureDesc creatureSharingGenomeA;
    auto const keptCellA = createCell({100, 100});
    auto const cutCellA = createCell({600, 100});
    content.addCreature({keptCellA, cutCellA}, creatureA, genomeA);
    content.addCreature({createCell({700, 100})}, creatureB, genomeB);
    content.addCreature({createCell({200, 200})}, creatureC, genomeC);
    content.addCreature({createCell({800, 800})}, creatureSharingGenomeA, genomeA);
    content.addConnection(keptCellA._id, cutCellA._id);
    content._objects[0].getCellRef()._constructor = ConstructorDesc{};
    // A reference from a kept cell to a cut one, in addition to their connection; both must
    // disappear.
    content._objects[0].getCellRef()._constructor->_lastConstructedCellId = cutCellA._id;

    // The centre at (499, 400) gets three neighbours, of which the one at x = 501 lies beyond the
    // new border at 500. Two connections should remain.
    auto star = createSolidChain({{499, 400}, {499, 399}});
    star._objects.emplace_back(createSolid({501, 400}));
    star._objects.emplace_back(createSolid({499, 401}));
    star.addConnection(star._objects[0]._id, star._objects[2]._id);
    star.addConnection(star._objects[0]._id, star._objects[3]._id);
    auto const starCenterId = star._objects[0]._id;
    content.add(star, false);
    EnergyDesc cutEnergy;
    cutEnergy._pos = {750, 10};
    content._energies.emplace_back(cutEnergy);

    _service.resizeWorld(content, {1000, 1000}, {500, 1000});

    // 100, 200 and three star objects at 499 remain; 501, 600, 700 and 800 are cut.
    EXPECT_EQ(std::vector<float>({100, 200, 499, 499, 499}), sortedXPositions(content));
    EXPECT_TRUE(content._energies.empty());
    ASSERT_EQ(2, content._creatures.size());
    EXPECT_EQ(creatureA._id, content._creatures[0]._id);
    EXPECT_EQ(1, content._creatures[0]._numCells);
    EXPECT_EQ(creatureC._id, content._creatures[1]._id);
    EXPECT_FALSE(content._creatures[1]._ancestorId.has_value());
    ASSERT_EQ(2, content._genomes.size());
    EXPECT_EQ(genomeA._id, content._genomes[0]._id);
    EXPECT_EQ(genomeC._id, content._genomes[1]._id);
    EXPECT_FALSE(content._objects[0].getCellRef()._constructor->_lastConstructedCellId.has_value());
    EXPECT_TRUE(content._objects[0]._connections.empty());
    EXPECT_EQ(2, content.getObjectRef(starCenterId)._connections.size());
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(WorldResizingTests, aPartialLastTileKeepsOnlyWhatFits)
{
    ContentDesc content;
    content._objects = {createSolid({100, 10}), createSolid({700, 10})};

    _service.resizeWorld(content, {1000, 1000}, {2500, 1000});

    // 2500 holds two full tiles and half of a third: 100 gives 1100 and 2100, whereas 700 gives
    // 1700 and then 2700, which is outside.
    EXPECT_EQ(std::vector<float>({100, 700, 1100, 1700, 2100}), sortedXPositions(content));
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(WorldResizingTests, aCreatureWithoutItsGenomeCanBeCutButNotTiled)
{
    auto content = createCreatureChain({{100, 100}});
    content._genomes.clear();
    // Copied before the throwing call, so the shrinking starts from untouched content.
    auto shrunk = content;

    // Tiling has to duplicate the genome together with the creature, while cutting can do without
    // it.
    EXPECT_THROW(_service.resizeWorld(content, {1000, 1000}, {2000, 1000}), KivoException);
    _service.resizeWorld(shrunk, {1000, 1000}, {500, 1000});
    EXPECT_EQ(1, shrunk._objects.size());
}

TEST_F(WorldResizingTests, makeConnectedObjectsContiguousJoinsAStructureAcrossTheBorder)
{
    auto content = createSolidChain({{998, 10}, {999.5f, 10}, {1, 10}, {2, 999}});
    content._objects.emplace_back(createSolid({500, 500}));
    EnergyDesc energy;
    energy._pos = {0.5f, 0.5f};
    content._energies.emplace_back(energy);

    _service.makeConnectedObjectsContiguous(content, {1000, 1000});

    EXPECT_EQ((RealVector2D{998, 10}), content._objects[0]._pos);
    EXPECT_EQ((RealVector2D{999.5f, 10}), content._objects[1]._pos);
    // Each object is placed the short way from its neighbour, starting at the first: 1 becomes
    // 1001, and results may leave the world.
    EXPECT_EQ((RealVector2D{1001, 10}), content._objects[2]._pos);
    // In y, the way from 10 to 999 is 989 directly but -11 across the border, so the object ends
    // at -1.
    EXPECT_EQ((RealVector2D{1002, -1}), content._objects[3]._pos);
    EXPECT_EQ((RealVector2D{500, 500}), content._objects[4]._pos);
    // Energies have no connections and stay put, even this close to the border.
    EXPECT_EQ((RealVector2D{0.5f, 0.5f}), content._energies[0]._pos);
}
