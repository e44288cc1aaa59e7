/*
 * Checks how a selection is multiplied, either into a regular grid or into copies at random places
 * and angles. A grid result holds only copies, while a random result starts with the unchanged
 * source, followed by the copies as consecutive blocks of equal size; the index arithmetic in the
 * tests relies on this. As places are random, the tests check properties that hold for each
 * outcome, such as distances, rigidity and counts. Limits on the result size and on the room in
 * the world are tested through the exact text of the exceptions, which are thrown before copies
 * are built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Base/Math.h"
#include "Data/Description/WorldSpace.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/DescriptionServices/DescMultiplierService.h"

#include "ContentInvariants.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    // A creature of two cells and a solid: copies must keep cell, creature and genome references inside.
    ContentDesc createSource()
    {
        // Three objects per copy, and the solid is only about 1.41 from each cell.
        auto result = createCreatureChain({{10, 10}, {12, 10}});
        result._objects.emplace_back(createSolid({11, 11}));
        return result;
    }

    // Cuts out one block of consecutive objects. In a random result index 0 is the source itself.
    // Creatures and genomes are not taken along, so the cut-out is meant for reading positions
    // only. A block beyond the end throws through at().
    ContentDesc copyAt(ContentDesc const& content, size_t copyIndex, size_t objectsPerCopy)
    {
        ContentDesc result;
        for (size_t index = 0; index < objectsPerCopy; ++index) {
            result._objects.emplace_back(content._objects.at(copyIndex * objectsPerCopy + index));
        }
        return result;
    }

    void expectNear(RealVector2D const& actual, RealVector2D const& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }
}

class DescMultiplierServiceTests : public ::testing::Test
{
protected:
    DescMultiplierService& _service = DescMultiplierService::get();
};

// Even a single copy is a new entity: it lies where the source lies but has its own object and
// creature ids. The consistency check then shows that the cells refer to the new creature.
TEST_F(DescMultiplierServiceTests, gridOfOneIsTheSourceWithNewIds)
{
    auto const source = createSource();
    DescMultiplierService::GridMultiplyParameters parameters;
    parameters._horizontalNumber = 1;
    parameters._verticalNumber = 1;

    auto const result = _service.createGridCopies(source, parameters);

    ASSERT_EQ(source._objects.size(), result._objects.size());
    for (size_t index = 0; index < source._objects.size(); ++index) {
        EXPECT_NE(source._objects[index]._id, result._objects[index]._id);
        expectNear(result._objects[index]._pos, source._objects[index]._pos);
    }
    EXPECT_NE(source._creatures[0]._id, result._creatures[0]._id);
    EXPECT_TRUE(isConsistent(result));
}

// Copy i is shifted by 10 x i and turned by 90 x i degrees about its own centre. The source has
// its centre at (1, 0), so copy 1 has it at (11, 0) and its objects at (11, -1) and (11, 1). Copy
// 2 is turned by 180 degrees about (21, 0), which swaps left and right: (22, 0) comes before (20,
// 0).
TEST_F(DescMultiplierServiceTests, gridCopiesStepPositionRotationAndVelocity)
{
    ContentDesc source = createSolidChain({{0, 0}, {2, 0}});
    DescMultiplierService::GridMultiplyParameters parameters;
    parameters._horizontalNumber = 3;
    parameters._horizontalDistance = 10;
    parameters._horizontalAngleInc = 90;
    parameters._verticalNumber = 1;

    auto const rotated = _service.createGridCopies(source, parameters);

    ASSERT_EQ(6, rotated._objects.size());
    expectNear(rotated._objects[0]._pos, {0, 0});
    expectNear(rotated._objects[2]._pos, {11, -1});
    expectNear(rotated._objects[3]._pos, {11, 1});
    expectNear(rotated._objects[4]._pos, {22, 0});
    expectNear(rotated._objects[5]._pos, {20, 0});
    EXPECT_TRUE(isConsistent(rotated));

    ContentDesc single;
    single._objects.emplace_back(createSolid({0, 0}));
    DescMultiplierService::GridMultiplyParameters velocityParameters;
    velocityParameters._horizontalNumber = 2;
    velocityParameters._verticalNumber = 2;
    velocityParameters._horizontalVelXinc = 1;
    velocityParameters._verticalVelYinc = 1;
    auto const accelerated = _service.createGridCopies(single, velocityParameters);
    ASSERT_EQ(4, accelerated._objects.size());
    // The vertical index runs fastest. The increments are multiplied by the column and row index,
    // so the first copy keeps the velocity of the source.
    std::vector<RealVector2D> const expectedVelocities{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (size_t index = 0; index < 4; ++index) {
        expectNear(accelerated._objects[index]._vel, expectedVelocities[index]);
    }

    // One empty direction makes the whole grid empty, whatever the other number is.
    velocityParameters._verticalNumber = 0;
    EXPECT_TRUE(_service.createGridCopies(single, velocityParameters)._objects.empty());
}

TEST_F(DescMultiplierServiceTests, randomCopiesFollowTheSourceAndTurnByWholeDegrees)
{
    auto const source = createSolidChain({{0, 0}, {10, 0}});
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = 20;
    // The source points to the right, which is an angle of 90. Turned by -40 to 40 it stays
    // between 50 and 130, so the difference taken below never crosses the jump between 360 and 0.
    parameters._minAngle = -40;
    parameters._maxAngle = 40;
    parameters._worldSize = {1000, 1000};

    auto const result = _service.createRandomCopies(source, parameters);

    EXPECT_TRUE(result.isOverlapFree());
    // The source and 20 copies of two objects each make 21 x 2 = 42.
    ASSERT_EQ(42, result._content._objects.size());
    EXPECT_EQ(source._objects[0], result._content._objects[0]);
    EXPECT_EQ(source._objects[1], result._content._objects[1]);
    for (size_t copyIndex = 1; copyIndex <= 20; ++copyIndex) {
        auto const copy = copyAt(result._content, copyIndex, 2);
        // The direction from the first to the second object, minus the 90 degrees it has in the
        // source, is the angle by which the copy was turned.
        auto const angle = Math::angleOfVector(copy._objects[1]._pos - copy._objects[0]._pos) - 90;
        EXPECT_NEAR(angle, std::round(angle), 1e-2f);
    }
    EXPECT_TRUE(isConsistent(result._content));

    // Without copies the result equals the source, ids included.
    parameters._number = 0;
    auto const unchanged = _service.createRandomCopies(source, parameters);
    EXPECT_EQ(source, unchanged._content);
    EXPECT_TRUE(unchanged.isOverlapFree());
}

TEST_F(DescMultiplierServiceTests, randomCopiesWithOverlapCheckKeepTheirDistance)
{
    auto const source = createSource();
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = 30;
    parameters._minAngle = 0;
    parameters._maxAngle = 360;
    parameters._overlappingCheck = true;
    parameters._worldSize = {200, 200};

    auto const result = _service.createRandomCopies(source, parameters);

    ASSERT_TRUE(result.isOverlapFree());
    WorldSpace const space(parameters._worldSize);
    auto const& objects = result._content._objects;
    // The source and 30 copies of three objects each make 31 x 3 = 93.
    ASSERT_EQ(93, objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        for (size_t j = i + 1; j < objects.size(); ++j) {
            // Dividing the index by 3 gives the block. Objects of the same block are skipped,
            // since the source itself has distances below 2.
            if (i / 3 == j / 3) {
                continue;
            }
            // Copies may reach beyond the border, so both positions are brought into the world
            // first. The distance is then taken directly and not across the border.
            auto const delta = space.correctPosition(objects[i]._pos) - space.correctPosition(objects[j]._pos);
            EXPECT_GE(Math::length(delta), 2.0f) << i << " " << j;
        }
    }
    EXPECT_TRUE(isConsistent(result._content));
}

TEST_F(DescMultiplierServiceTests, randomCopiesThatFindNoFreePlaceAreStillPlaced)
{
    // Every point of a 2 x 2 world lies closer than 2 to its centre, though the world has room by its area.
    ContentDesc source;
    // From the centre of the world even a corner is only about 1.41 away, below the required 2, so
    // the search must fail for each copy.
    source._objects.emplace_back(createSolid({1, 1}));
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = 3;
    parameters._overlappingCheck = true;
    parameters._worldSize = {2, 2};

    auto const result = _service.createRandomCopies(source, parameters);

    // Finding no place is reported in the result and is no exception.
    EXPECT_FALSE(result.isOverlapFree());
    EXPECT_EQ(3, result._numCopiesWithoutPlace) << "each copy is tested, also after one found no place";
    // The source and the three copies, although they overlap.
    EXPECT_EQ(4, result._content._objects.size());
    EXPECT_TRUE(isConsistent(result._content));
    EXPECT_EQ(
        "Placed 0 of the 3 copies without overlapping the original selection or each other; 3 found no such place and overlap.",
        result.describeUnplacedCopies(3));
}

// Calls the size check directly with numbers far too large to build, then goes through the
// builders with a small source.
TEST_F(DescMultiplierServiceTests, resultsBeyondAMillionObjectsAndParticlesAreRefusedBeforeAnythingIsBuilt)
{
    using Grid = DescMultiplierService::GridMultiplyParameters;
    using Random = DescMultiplierService::RandomMultiplyParameters;
    struct Case
    {
        // A wide type is needed, since the products go beyond 32 bits.
        uint64_t sourceEntities;
        std::variant<Grid, Random> parameters;
        std::optional<std::string> refusal;
    };
    auto grid = [](int horizontal, int vertical) {
        Grid result;
        result._horizontalNumber = horizontal;
        result._verticalNumber = vertical;
        return result;
    };
    auto random = [](int copies) {
        Random result;
        result._number = copies;
        return result;
    };
    auto tooMany = [](std::string const& count) { return "This would result in about " + count + " objects, but at most 1,000,000 are allowed per command."; };
    // Exactly 1,000,000 is still accepted. A grid counts only its copies, a random result also the
    // source: 2 x (499,999 + 1) fits, 2 x (500,000 + 1) does not. The large cases guard against
    // overflow. 4291 x 1,000,000 would be negative in signed 32 bits, 4291 x 2,147,483,647²
    // exceeds 64 bits, and 2,147,483,647 + 1 exceeds the int that holds the number of copies.
    std::vector<Case> const cases{
        {1, grid(1000, 1000), std::nullopt},
        {2, grid(1000, 1000), tooMany("2,000,000")},
        {4291, grid(1000, 1000), tooMany("4,291,000,000")},
        {4291, grid(2147483647, 2147483647), tooMany("1.98e+22")},
        {2, random(499999), std::nullopt},
        {2, random(500000), tooMany("1,000,002")},
        {1, random(2147483647), tooMany("2,147,483,648")},
    };
    auto const& service = _service;
    for (auto const& [sourceEntities, parameters, refusal] : cases) {
        // Visiting the variant selects the overload of checkResultSize for the grid or the random
        // parameters.
        auto check = [&] { std::visit([&](auto const& p) { service.checkResultSize(sourceEntities, p); }, parameters); };
        if (!refusal) {
            EXPECT_NO_THROW(check()) << sourceEntities;
            continue;
        }
        try {
            check();
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "accepted: " << *refusal;
        } catch (std::invalid_argument const& exception) {
            EXPECT_EQ(*refusal, exception.what());
        }
    }

    // The builders apply the same rule to their source, objects and energy particles together.
    ContentDesc source;
    source._objects.emplace_back(createSolid({1, 1}));
    EnergyDesc energy;
    energy._pos = {3, 3};
    // The particle makes the difference in both calls below. The object alone would give exactly
    // 1,000,000 in the grid and 500,001 in the random result, and both would be accepted.
    source._energies.emplace_back(energy);
    EXPECT_THROW(_service.createGridCopies(source, grid(1000, 1000)), std::invalid_argument);
    auto overflowing = random(500000);
    overflowing._worldSize = {100, 100};
    EXPECT_THROW(_service.createRandomCopies(source, overflowing), std::invalid_argument);
}

TEST_F(DescMultiplierServiceTests, overlapCheckedCopiesAreRigidCopiesAndFindTheRoomThatIsLeft)
{
    // Three objects in a world of 8 x 8: copies have room, though not much of it.
    auto const source = createSolidChain({{1, 1}, {2, 1}, {2, 2}});
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = 2;
    parameters._maxAngle = 360;
    parameters._overlappingCheck = true;
    parameters._worldSize = {8, 8};

    auto const result = _service.createRandomCopies(source, parameters);

    ASSERT_TRUE(result.isOverlapFree());
    ASSERT_EQ(9, result._content._objects.size());
    WorldSpace const space(parameters._worldSize);
    auto const& objects = result._content._objects;
    for (size_t copyIndex = 1; copyIndex <= 2; ++copyIndex) {
        auto const copy = copyAt(result._content, copyIndex, 3);
        // The three distances 1, 1 and 1.41 fix the shape of the triangle. They are taken from the
        // raw positions, so a copy has to stay in one piece and not have single objects wrapped to
        // the other side of the world.
        EXPECT_NEAR(1.0f, Math::length(copy._objects[1]._pos - copy._objects[0]._pos), 1e-4f);
        EXPECT_NEAR(1.0f, Math::length(copy._objects[2]._pos - copy._objects[1]._pos), 1e-4f);
        EXPECT_NEAR(std::sqrt(2.0f), Math::length(copy._objects[2]._pos - copy._objects[0]._pos), 1e-4f);
        // Compares the objects of this copy with those of the source and of the earlier copies,
        // which are the ones stored before it. Later copies check themselves against this one in
        // their own turn.
        for (size_t object = copyIndex * 3; object < copyIndex * 3 + 3; ++object) {
            for (size_t earlier = 0; earlier < copyIndex * 3; ++earlier) {
                auto const delta = space.correctPosition(objects[object]._pos) - space.correctPosition(objects[earlier]._pos);
                EXPECT_GE(Math::length(delta), 2.0f) << object << " " << earlier;
            }
        }
    }
}

TEST_F(DescMultiplierServiceTests, copiesThatCannotAllLieApartAreRefusedBeforeAnyIsBuilt)
{
    // 40,000 objects a third apart cover a world of 64 x 64.
    ContentDesc filling;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 200; ++y) {
            // The grid runs from 0.1 to 0.1 + 199 x 0.32 = 63.78 in both directions.
            filling._objects.emplace_back(createSolid({0.1f + static_cast<float>(x) * 0.32f, 0.1f + static_cast<float>(y) * 0.32f}));
        }
    }
    ContentDesc single;
    single._objects.emplace_back(createSolid({0.5f, 0.5f}));
    struct Case
    {
        // A reference avoids copying the 40,000 objects for each case. The contents declared above
        // therefore have to outlive the table.
        ContentDesc const& source;
        int copies;
        IntVector2D worldSize;
        std::optional<std::string> refusal;
    };
    // The first three cases turn on a single copy: in the full world and in the 1 x 1 world there
    // is no room for it, while the taller world has free rows beyond y = 64.
    std::vector<Case> const cases{
        {filling, 1, {64, 64}, "Without overlaps, the world of 64 x 64 has room for at most 0 copies of the selection, not 1."},
        {filling, 1, {65, 300}, std::nullopt},
        {single, 1, {1, 1}, "Without overlaps, the world of 1 x 1 has room for at most 0 copies of the selection, not 1."},
        // 3 x 3 squares of 1.33, one of them the source's.
        {single, 9, {4, 4}, "Without overlaps, the world of 4 x 4 has room for at most 8 copies of the selection, not 9."},
    };
    for (auto const& [source, copies, worldSize, refusal] : cases) {
        DescMultiplierService::RandomMultiplyParameters parameters;
        parameters._number = copies;
        parameters._overlappingCheck = true;
        parameters._worldSize = worldSize;
        if (!refusal) {
            auto const result = _service.createRandomCopies(source, parameters);
            EXPECT_TRUE(result.isOverlapFree()) << "a taller world leaves room beside the source";
            // The count includes the source, hence copies + 1.
            EXPECT_EQ(source._objects.size() * (copies + 1), result._content._objects.size());
            continue;
        }
        try {
            _service.createRandomCopies(source, parameters);
            ADD_FAILURE() << "accepted: " << *refusal;
        } catch (std::invalid_argument const& exception) {
            EXPECT_EQ(*refusal + " Ask for fewer copies or leave out the overlap check.", exception.what());
        }
        // The same request without the overlap check must succeed, so the refusal depends on that
        // check and not on the size of the result.
        parameters._overlappingCheck = false;
        EXPECT_EQ(source._objects.size() * (copies + 1), _service.createRandomCopies(source, parameters)._content._objects.size())
            << "without the check the copies may overlap";
    }
}

namespace
{
    // Objects lie at distance 1, so a block of n columns spans n - 1 units from its corner. A 20 x
    // 20 block covers 19 x 19.
    ContentDesc createBlock(int columns, int rows, RealVector2D const& corner)
    {
        ContentDesc result;
        for (int x = 0; x < columns; ++x) {
            for (int y = 0; y < rows; ++y) {
                result._objects.emplace_back(createSolid({corner.x + static_cast<float>(x), corner.y + static_cast<float>(y)}));
            }
        }
        return result;
    }

    // The copies, in the order they were placed, that keep the overlap distance from the source and every
    // earlier copy.
    int countCopiesApartFromEarlierOnes(ContentDesc const& result, size_t objectsPerCopy, IntVector2D const& worldSize)
    {
        WorldSpace const space(worldSize);
        auto const& objects = result._objects;
        int count = 0;
        // Starts behind the source, which takes the first block. Copies that found no place stay
        // in the list of earlier objects, so later copies are measured against them as well.
        for (size_t first = objectsPerCopy; first < objects.size(); first += objectsPerCopy) {
            // Both loops stop at the first object that is too near, because one such pair already
            // disqualifies the copy.
            auto apart = true;
            for (size_t object = first; apart && object < first + objectsPerCopy; ++object) {
                for (size_t earlier = 0; apart && earlier < first; ++earlier) {
                    // A distance of exactly 2 counts as apart. Positions are brought into the
                    // world first and then compared directly, not across the border. Objects of
                    // the same copy are never compared with each other.
                    apart = Math::length(space.correctPosition(objects[object]._pos) - space.correctPosition(objects[earlier]._pos)) >= 2.0f;
                }
            }
            count += apart ? 1 : 0;
        }
        return count;
    }
}

// A block of 20 x 20 objects covers at least 100 squares wherever a copy of it lies: a world of 64 x 64 has room
// for at most 20 such copies, however few squares the block itself fills. Each copy is tested, and the result
// counts exactly those that found no place.
TEST_F(DescMultiplierServiceTests, theRoomForCopiesCountsTheSelectionsFootprintAndEveryCopyIsTested)
{
    auto const block = createBlock(20, 20, {10, 10});
    struct Case
    {
        int copies;
        IntVector2D worldSize;
        std::optional<std::string> refusal;
        // Tells whether each copy must have found a place. It has no effect for cases with a
        // refusal, since they end before a result exists.
        bool allApart;
    };
    // 20 and 21 copies mark the two sides of the limit. Passing it does not promise a place for
    // each copy: 20 are accepted in the 64 x 64 world although they cannot all lie apart.
    std::vector<Case> const cases{
        {1000, {64, 64}, "Without overlaps, the world of 64 x 64 has room for at most 20 copies of the selection, not 1,000.", false},
        {21, {64, 64}, "Without overlaps, the world of 64 x 64 has room for at most 20 copies of the selection, not 21.", false},
        // By their area no more than 8 copies and the block fit: some of them find no place.
        {20, {64, 64}, std::nullopt, false},
        {5, {1000, 1000}, std::nullopt, true},
        // A block as wide as the world may meet itself across the wrap: only its squares count.
        {1, {20, 400}, std::nullopt, true},
    };
    for (auto const& [copies, worldSize, refusal, allApart] : cases) {
        // Adds the case to each failure message, including those from the shared checks below.
        SCOPED_TRACE(std::to_string(copies) + " copies in " + std::to_string(worldSize.x) + " x " + std::to_string(worldSize.y));
        DescMultiplierService::RandomMultiplyParameters parameters;
        parameters._number = copies;
        parameters._maxAngle = 360;
        parameters._overlappingCheck = true;
        parameters._worldSize = worldSize;
        if (refusal) {
            try {
                _service.createRandomCopies(block, parameters);
                ADD_FAILURE() << "accepted: " << *refusal;
            } catch (std::invalid_argument const& exception) {
                EXPECT_EQ(*refusal + " Ask for fewer copies or leave out the overlap check.", exception.what());
            }
            continue;
        }
        auto const result = _service.createRandomCopies(block, parameters);
        // The assertion guards the counting below, which walks through the objects in blocks of
        // 400.
        ASSERT_EQ(400u * (copies + 1), result._content._objects.size());
        auto const numApart = countCopiesApartFromEarlierOnes(result._content, 400, worldSize);
        // The number reported by the service is compared with one worked out from the positions
        // alone, so it has to be right whatever places were drawn.
        EXPECT_EQ(copies - numApart, result._numCopiesWithoutPlace);
        EXPECT_EQ(allApart, result.isOverlapFree());
        if (!allApart) {
            // Objects of different blocks need a distance of 2, so each block claims a margin of 1
            // around its 19 x 19: about 361 + 76 + 3 = 440 of the 4,096 units. That leaves room
            // for nine blocks, and one of them is the source.
            EXPECT_LT(numApart, 9);
            // The text names 20 copies literally, because only that case gets here. A further case
            // with overlaps would need the number taken from the case.
            EXPECT_EQ(
                "Placed " + std::to_string(numApart) + " of the 20 copies without overlapping the original selection or each other; "
                    + std::to_string(copies - numApart) + " found no such place and overlap.",
                result.describeUnplacedCopies(copies));
        }
    }
}
