#include <gtest/gtest.h>

#include <cmath>
#include <set>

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
        auto result = createCreatureChain({{10, 10}, {12, 10}});
        result._objects.emplace_back(createSolid({11, 11}));
        return result;
    }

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
    std::vector<RealVector2D> const expectedVelocities{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (size_t index = 0; index < 4; ++index) {
        expectNear(accelerated._objects[index]._vel, expectedVelocities[index]);
    }

    velocityParameters._verticalNumber = 0;
    EXPECT_TRUE(_service.createGridCopies(single, velocityParameters)._objects.empty());
}

TEST_F(DescMultiplierServiceTests, randomCopiesFollowTheSourceAndTurnByWholeDegrees)
{
    auto const source = createSolidChain({{0, 0}, {10, 0}});
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = 20;
    parameters._minAngle = -40;
    parameters._maxAngle = 40;
    parameters._worldSize = {1000, 1000};

    auto const result = _service.createRandomCopies(source, parameters);

    EXPECT_TRUE(result._overlapFree);
    ASSERT_EQ(42, result._content._objects.size());
    EXPECT_EQ(source._objects[0], result._content._objects[0]);
    EXPECT_EQ(source._objects[1], result._content._objects[1]);
    for (size_t copyIndex = 1; copyIndex <= 20; ++copyIndex) {
        auto const copy = copyAt(result._content, copyIndex, 2);
        auto const angle = Math::angleOfVector(copy._objects[1]._pos - copy._objects[0]._pos) - 90;
        EXPECT_NEAR(angle, std::round(angle), 1e-2f);
    }
    EXPECT_TRUE(isConsistent(result._content));

    parameters._number = 0;
    auto const unchanged = _service.createRandomCopies(source, parameters);
    EXPECT_EQ(source, unchanged._content);
    EXPECT_TRUE(unchanged._overlapFree);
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

    ASSERT_TRUE(result._overlapFree);
    WorldSpace const space(parameters._worldSize);
    auto const& objects = result._content._objects;
    ASSERT_EQ(93, objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        for (size_t j = i + 1; j < objects.size(); ++j) {
            if (i / 3 == j / 3) {
                continue;
            }
            auto const delta = space.correctPosition(objects[i]._pos) - space.correctPosition(objects[j]._pos);
            EXPECT_GE(Math::length(delta), 2.0f) << i << " " << j;
        }
    }
    EXPECT_TRUE(isConsistent(result._content));
}

TEST_F(DescMultiplierServiceTests, randomCopiesThatCannotAvoidOverlapAreStillPlaced)
{
    ContentDesc source;
    source._objects.emplace_back(createSolid({0.5f, 0.5f}));
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = 3;
    parameters._overlappingCheck = true;
    parameters._worldSize = {1, 1};

    auto const result = _service.createRandomCopies(source, parameters);

    EXPECT_FALSE(result._overlapFree);
    EXPECT_EQ(4, result._content._objects.size());
    EXPECT_TRUE(isConsistent(result._content));
}
