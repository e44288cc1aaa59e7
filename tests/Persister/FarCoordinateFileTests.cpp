/*
 * Saves small simulations with extreme positions or connection angles and checks what a load makes
 * of them. The helpers place one record of each positioned kind at the same spot, or build two
 * connected solids, and the tests hand the saved bytes straight back to the serializer. The
 * outcome is read from the corrections or the error message of the last load, so it has to be
 * queried before another load runs.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Persister/Interface/SerializerService.h"

#include "SerializerTestSupport.h"

// Files whose coordinates are finite but far outside the world: the engine indexes its grids by positions, so
// a load moves every position to its periodic image in the world and refuses connection angles that no
// connection list can hold.
namespace
{
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    IntVector2D constexpr WorldSize{100, 80};

    float wrapped(float value, int size)
    {
        // fmod keeps the sign of its first argument, so a negative remainder is lifted by one
        // world size: -0.5 in a height of 80 gives -0.5 + 80 = 79.5. A value equal to the size
        // gives 0, so the far edge counts as outside.
        auto result = std::fmod(value, static_cast<float>(size));
        return result < 0 ? result + static_cast<float>(size) : result;
    }

    RealVector2D wrapped(RealVector2D const& pos)
    {
        return {wrapped(pos.x, WorldSize.x), wrapped(pos.y, WorldSize.y)};
    }

    std::string save(ContentDesc const& content)
    {
        SimulationDesc simulation;
        simulation._worldSize = WorldSize;
        simulation._content = content;
        return createSimulationFileAsHeld(simulation);
    }

    ContentDesc entitiesAt(RealVector2D const& pos)
    {
        ContentDesc result;
        result._objects = {solidAt(1, pos)};
        EnergyDesc energy;
        // The ids differ between the three records because the refusal test finds the spawning
        // point by its number 3 in the message.
        energy._id = 2;
        energy._pos = pos;
        result._energies = {energy};
        SpawningPointDesc point;
        point._id = 3;
        point._pos = pos;
        result._spawningPoints = {point};
        return result;
    }

    void expectErrorNaming(std::string const& problem)
    {
        auto const message = SerializerService::getLastErrorMessage();
        EXPECT_NE(std::string::npos, message.find(problem)) << message;
    }

    ContentDesc connectedPairWithAngle(float angle)
    {
        ContentDesc result;
        result._objects = {solidAt(1, {10, 10}), solidAt(2, {11, 10})};
        // Only this angle varies. The distance of 1 matches the gap between x = 10 and x = 11, and
        // the connection back holds a fixed 360, so a refusal can only stem from the first object.
        result._objects[0]._connections = {ConnectionDesc{2, 1.0f, angle}};
        result._objects[1]._connections = {ConnectionDesc{1, 1.0f, 360.0f}};
        return result;
    }
}

class FarPositionFileTests : public ::testing::TestWithParam<RealVector2D>
{};

TEST_P(FarPositionFileTests, loadsWithEveryPositionWrappedIntoTheWorld)
{
    auto const pos = GetParam();
    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, save(entitiesAt(pos)))) << SerializerService::getLastErrorMessage();
    auto const& content = loaded._content;
    ASSERT_EQ(1u, content._objects.size());
    ASSERT_EQ(1u, content._energies.size());
    ASSERT_EQ(1u, content._spawningPoints.size());
    EXPECT_EQ(wrapped(pos), content._objects[0]._pos);
    EXPECT_EQ(wrapped(pos), content._energies[0]._pos);
    EXPECT_EQ(wrapped(pos), content._spawningPoints[0]._pos);
    // The move is no silent change: the load says so.
    auto const corrections = SerializerService::getLastLoadCorrections();
    // Of the positions below, only (10.25, 79.5) already lies in the world and takes this branch.
    if (wrapped(pos) == pos) {
        EXPECT_TRUE(corrections.empty());
    } else {
        // The count is of records, not of coordinates: (100, -0.5) is outside on both axes, yet
        // the message still says 3.
        EXPECT_EQ(std::vector<std::string>{"3 positions outside the world were moved to the same place inside it, as the world wraps around."}, corrections);
    }
}

// Floats this large are whole numbers, so their remainder is exact: 1e12f is held as 999999995904,
// which puts the third position at x = 4 and y = 80 - 64 = 16.
INSTANTIATE_TEST_SUITE_P(
    Positions,
    FarPositionFileTests,
    ::testing::Values(
        RealVector2D{10.25f, 79.5f},
        RealVector2D{100.0f, -0.5f},
        RealVector2D{1e12f, -1e12f},
        RealVector2D{-3e9f, 5e8f},
        RealVector2D{LargestFloat, -LargestFloat}));

TEST(FarPositionFileTests, positionOfASpawningPointThatIsNotANumberIsRefused)
{
    auto content = entitiesAt({1, 1});
    // Infinity has no remainder and thus no image in the world. The x component stays valid, which
    // shows that one bad component is enough.
    content._spawningPoints[0]._pos.y = std::numeric_limits<float>::infinity();
    SimulationDesc loaded;
    EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(loaded, save(content)));
    expectErrorNaming("Spawning point 3 has a value in 'pos' that is not a finite number.");
}

class ConnectionAngleFileTests : public ::testing::TestWithParam<std::pair<float, std::string>>
{};

TEST_P(ConnectionAngleFileTests, angleOutsideAnyConnectionListIsRefused)
{
    auto const& [angle, text] = GetParam();
    SimulationDesc loaded;
    EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(loaded, save(connectedPairWithAngle(angle))));
    expectErrorNaming("Object 1 has a value of " + text + " in 'connections[0].angleFromPrevious', which must be between -1 and 361.");
}

// The texts are the shortest digits that identify each float, so -1e12f appears as -1e+12 although
// it is held as -999999995904.
INSTANTIATE_TEST_SUITE_P(
    Angles,
    ConnectionAngleFileTests,
    ::testing::Values(std::pair{LargestFloat, std::string("3.4028235e+38")}, std::pair{-1e12f, std::string("-1e+12")}, std::pair{400.0f, std::string("400")}));

TEST(ConnectionAngleFileTests, anglesOfAConnectionListLoad)
{
    // Both ends of a full turn have to load, as 0 and 360 lie within the accepted range of -1 to
    // 361.
    for (auto angle : {0.0f, 180.0f, 360.0f}) {
        SimulationDesc loaded;
        EXPECT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, save(connectedPairWithAngle(angle)))) << angle;
    }
}
