/*
 * Steps a small simulated world and checks how usable and raw energy move between connected cells,
 * and what happens to cells that run low or are marked for instant removal. The fixture turns off
 * friction, the minimum energy and the decay of dying cells, so that energy flow can be checked
 * with exact numbers. Tests then override single parameters, upload them again, add and connect
 * objects, run steps and read the result back. Table-driven tests restart the fixture by hand for
 * each row.
 */
#include <gtest/gtest.h>

#include "PhysicsTestWorld.h"

namespace
{
    class EnergyFlowTests : public PhysicsTestWorld
    {
    protected:
        void SetUp() override
        {
            PhysicsTestWorld::SetUp();
            _parameters.friction.baseValue = 0;
            // With a minimum of zero, low energies such as 4 and 10 do not stop a cell from
            // passing energy on. Tests that need the threshold raise it themselves.
            _parameters.minCellEnergy.baseValue = SimulationParametersDefaults::allColors(0.0f);
            _parameters.dyingCellDecayRate.baseValue = SimulationParametersDefaults::allColors(0.0f);
            uploadParameters();
        }
    };

    // Both cells' energies before and after one step. Flow only moves energy, so the two expected
    // values must add up to the same sum as the two starting ones: 150 + 110 = 148 + 112.
    struct UsableFlowCase
    {
        float energy1;
        float energy2;
        float minEnergy;
        float expected1;
        float expected2;
    };

    struct RawFlowCase
    {
        uint32_t receiverType;
        float receiverRawEnergy;
        float expectedFlow;
    };
}

// Cell 1 is the only partner of cell 2 and the other way round, so both sides flow in each step.
TEST_F(EnergyFlowTests, usableEnergyFlowsBetweenConnectedCells)
{
    for (auto const& testCase : {
             UsableFlowCase{10, 4, 0, 8, 6},  // half the difference, capped at 2
             UsableFlowCase{5, 4, 0, 4.5f, 4.5f},
             UsableFlowCase{10, 4, 20, 10, 4},  // below the minimum energy nothing is passed
             UsableFlowCase{100, 100, 0, 100, 100},
             UsableFlowCase{150, 110, 0, 148, 112},  // both above normal energy and not building
         }) {
        SCOPED_TRACE(testing::Message() << testCase.energy1 << " -> " << testCase.energy2);
        // Each row needs an empty world, because connect names the objects by index from 0.
        TearDown();
        SetUp();
        _parameters.minCellEnergy.baseValue = SimulationParametersDefaults::allColors(testCase.minEnergy);
        uploadParameters();
        addObjects(
            {{.type = ObjectType_Cell, .pos = {20, 20}, .energy = testCase.energy1}, {.type = ObjectType_Cell, .pos = {21, 20}, .energy = testCase.energy2}});
        connect({{0, 1}});

        runTimesteps(1);

        auto objects = readObjects();
        EXPECT_FLOAT_EQ(testCase.expected1, objects[0].getCell().usableEnergy);
        EXPECT_FLOAT_EQ(testCase.expected2, objects[1].getCell().usableEnergy);
    }
}

// A cell with two connections pulls from connection (time step mod 60) mod 2: one neighbour per step.
TEST_F(EnergyFlowTests, partnerRotatesWithTimestep)
{
    addObjects({
        {.type = ObjectType_Cell, .pos = {20, 20}, .energy = 10},
        {.type = ObjectType_Cell, .pos = {19, 20}, .energy = 4},
        {.type = ObjectType_Cell, .pos = {21, 20}, .energy = 4},
    });
    connect({{0, 1}, {0, 2}});

    runTimesteps(1);
    auto objects = readObjects();
    EXPECT_FLOAT_EQ(8, objects[0].getCell().usableEnergy);
    // Only the neighbours' sum is checked, which leaves open how they share what the centre gave
    // up: 4 + 4 + 2 = 10.
    EXPECT_FLOAT_EQ(10, objects[1].getCell().usableEnergy + objects[2].getCell().usableEnergy);

    runTimesteps(1);
    objects = readObjects();
    // The 18 units are now spread evenly, 6 to each cell, which needs both neighbours to have been
    // served within two steps.
    EXPECT_FLOAT_EQ(6, objects[0].getCell().usableEnergy);
    EXPECT_FLOAT_EQ(6, objects[1].getCell().usableEnergy);
    EXPECT_FLOAT_EQ(6, objects[2].getCell().usableEnergy);
}

// Capacity 3 * max conductivity 3 * the digestor's conductivity 0.5 = 4.5 per step.
TEST_F(EnergyFlowTests, rawEnergyFlowsOnlyIntoDigestorsBelowTheirLimit)
{
    // The limit is tested against the receiver's energy before the flow and does not clamp the
    // result: at 99 the full 4.5 still arrives and gives 103.5, while at 100 nothing flows. The
    // last row has the same conductivity, but the receiver is no digestor.
    for (auto const& testCase : {
             RawFlowCase{CellType_Digestor, 0, 4.5f},
             RawFlowCase{CellType_Digestor, 99, 4.5f},
             RawFlowCase{CellType_Digestor, 100, 0},
             RawFlowCase{CellType_Base, 0, 0},
         }) {
        SCOPED_TRACE(testing::Message() << "receiver type " << testCase.receiverType << ", raw " << testCase.receiverRawEnergy);
        TearDown();
        SetUp();
        _parameters.digestorMaxRawEnergyConversion.baseValue = SimulationParametersDefaults::allColors(0.0f);  // keeps what flows in
        uploadParameters();
        addObjects({
            {.type = ObjectType_Cell, .pos = {20, 20}, .energy = 100, .rawEnergy = 10},
            {.type = ObjectType_Cell,
             .pos = {21, 20},
             .energy = 100,
             .rawEnergy = testCase.receiverRawEnergy,
             .cellType = testCase.receiverType,
             .digestorConductivity = 0.5f},
        });
        connect({{0, 1}});

        runTimesteps(1);

        auto objects = readObjects();
        EXPECT_FLOAT_EQ(10 - testCase.expectedFlow, objects[0].getCell().rawEnergy);
        EXPECT_FLOAT_EQ(testCase.receiverRawEnergy + testCase.expectedFlow, objects[1].getCell().rawEnergy);
        if (testCase.expectedFlow > 0) {
            EXPECT_EQ(0, objects[1].getCell().foodShare);  // the sender's energy had no food colour
        }
    }
}

// The cells are 10 apart and unconnected, so none can feed another. With the minimum at 50, the
// first cell at 40 is starving and the third at 100 is not.
TEST_F(EnergyFlowTests, starvingCellStartsDyingAndInstantDyingCellIsRemoved)
{
    _parameters.minCellEnergy.baseValue = SimulationParametersDefaults::allColors(50.0f);
    uploadParameters();
    addObjects({
        {.type = ObjectType_Cell, .pos = {20, 20}, .energy = 40},
        {.type = ObjectType_Cell, .pos = {30, 20}, .energy = 100, .cellState = CellState_InstantDying},
        {.type = ObjectType_Cell, .pos = {40, 20}, .energy = 100},
    });

    runTimesteps(1);

    auto objects = readObjects();
    ASSERT_EQ(2, objects.size());
    EXPECT_EQ(CellState_Dying, objects[0].getCell().cellState);
    // This is the third cell added; it follows the first one directly because the second is gone.
    EXPECT_EQ(CellState_Ready, objects[1].getCell().cellState);
    EXPECT_EQ(1, readEnergies().size());  // the removed cell's energy
}
