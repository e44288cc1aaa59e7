/*
 * Puts sensor or communicator cells into a test world, runs the simulation for a cycle and
 * compares the cells' neural channels with expected values. The helpers preload the channels, so a
 * test can tell a written channel from an untouched one. Channel 0 carries the trigger before the
 * cycle and the result after it, channel 1 a direction in fractions of a half turn, and channel 3
 * a distance signal that grows as the source gets nearer. Tests that loop over cases reuse one
 * world, so they turn used cells into base cells before the next case.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CellFunctionTestWorld.h"
#include "Engine/Impl/Kernels/CellTypes/DistanceSignal.cuh"

class SensorTests : public CellFunctionTestWorld
{
protected:
    // Returns the index that modifyObject and readObject take. The sensor starts triggered, with
    // no remembered match and a minimum range of 0, so a test only changes what it is about.
    int addSensor(float2 pos, Creature* creature, SensorMode mode, uint16_t maxRange = 100)
    {
        auto index = addCell(CellType_Sensor, pos, creature);
        modifyObject(index, [&](Object& object) {
            auto& sensor = object.getCell().cellTypeData.sensor;
            sensor.mode = mode;
            if (mode == SensorMode_DetectCreature) {
                // 0x3ff has the ten lowest bits set; the creature test narrows this mask
                // afterwards through restrictToColors.
                sensor.modeData.detectCreature = DetectCreature{0, 0, 0x3ff, 0};
            } else {
                sensor.modeData.detectEnergy.minDensity = 0.5f;
            }
            sensor.minRange = 0;
            sensor.maxRange = maxRange;
            sensor.lastMatch.present = false;
            sensor.autoTrigger = false;
            sensor.tagForAttackers = false;
            auto& channels = object.getCell().neuralActivity;
            channels[0] = 1;
            // 0.3 is a marker. A channel that still holds exactly 0.3 after the cycle was not
            // written, which the tests below rely on to recognise a missing match or a skipped
            // scan.
            channels[1] = 0.3f;
            channels[2] = 0.3f;
            channels[3] = 0.3f;
        });
        return index;
    }
};

TEST_F(SensorTests, sensorFindsAnEnergyAccumulationInItsDirectionAndDistance)
{
    auto sensor = addSensor({20, 20}, addCreature(), SensorMode_DetectEnergy, 30);
    addEnergy({40, 20}, {0, 0}, 100, 0);
    runCycle();
    auto cell = readObject(sensor).getCell();
    EXPECT_EQ(cell.neuralActivity[0], 1);
    EXPECT_NEAR(cell.neuralActivity[1], 0.5f, 0.08f) << "to the right is a quarter turn clockwise from the front";
    // 100 / 64 is about 1.56, so an exact 1 shows the upper limit at work.
    EXPECT_EQ(cell.neuralActivity[2], 1) << "density 100 / 64 is capped";
    // The density cell starts 20 units away; samples lie 8 units apart.
    EXPECT_GE(cell.neuralActivity[3], DistanceSignal::encode(28.5f));
    // The signal falls with distance, so the bound for the shorter distance, 19.5, is the upper
    // one. The window is as wide as one sampling step of 8 units plus a small margin.
    EXPECT_LE(cell.neuralActivity[3], DistanceSignal::encode(19.5f));
    EXPECT_TRUE(cell.cellTypeData.sensor.lastMatch.present);
}

TEST_F(SensorTests, solidParticlesHideWhatLiesBehindThem)
{
    auto sensor = addSensor({20, 20}, addCreature(), SensorMode_DetectEnergy, 30);
    addEnergy({40, 20}, {0, 0}, 100, 0);
    // One solid particle per unit of height at x = 30.5 makes a wall without gaps between the
    // sensor at x = 20 and the energy at x = 40. The set-up is otherwise that of the previous
    // test, so the wall alone accounts for the missing match.
    for (int y = 0; y < WorldHeight; ++y) {
        addObjects({{.type = ObjectType_Solid, .pos = {30.5f, static_cast<float>(y) + 0.5f}}});
    }
    runCycle();
    auto cell = readObject(sensor).getCell();
    // A scan without a match clears the trigger to 0, whereas a sensor that does not scan at all
    // keeps its trigger value, as the next test expects.
    EXPECT_EQ(cell.neuralActivity[0], 0);
    EXPECT_EQ(cell.neuralActivity[1], 0.3f) << "no match leaves the other channels";
    EXPECT_EQ(cell.neuralActivity[3], 0.3f);
    EXPECT_FALSE(cell.cellTypeData.sensor.lastMatch.present);
}

TEST_F(SensorTests, sensorScansOnlyWhenTriggeredAndWithAFrontDirection)
{
    addEnergy({40, 20}, {0, 0}, 100, 0);
    struct Case
    {
        float trigger;
        bool autoTrigger;
        bool validFront;
        bool scans;
    };
    // In order: a trigger of 0.05 is too weak, the automatic trigger works with a channel value of
    // 0, a full trigger does nothing without a front angle, and -0.5 scans because its magnitude
    // counts. The last sensor has no remembered match and is still expected to find the energy.
    std::vector<Case> const cases = {{0.05f, false, true, false}, {0, true, true, true}, {1, false, false, false}, {-0.5f, false, true, true}};
    for (size_t i = 0; i < cases.size(); ++i) {
        auto sensor = addSensor({20, 20}, addCreature(), SensorMode_DetectEnergy, 30);
        modifyObject(sensor, [&](Object& object) {
            object.getCell().neuralActivity[0] = cases[i].trigger;
            object.getCell().cellTypeData.sensor.autoTrigger = cases[i].autoTrigger;
            if (!cases[i].validFront) {
                object.getCell().frontAngle = VALUE_NOT_SET_FLOAT;
            }
        });
        runCycle();
        auto cell = readObject(sensor).getCell();
        EXPECT_EQ(cell.neuralActivity[0], cases[i].scans ? 1.0f : cases[i].trigger) << "case " << i;
        // Channel 0 cannot decide the third case, where the untouched trigger is 1 just like a
        // successful result. Channel 3 leaving its 0.3 marker is what proves a scan.
        EXPECT_EQ(cell.neuralActivity[3] != 0.3f, cases[i].scans) << "case " << i;
        // The energy particle stays for all cases, so a sensor left active here would go on
        // scanning in later cycles at the same position.
        modifyObject(sensor, [](Object& object) { object.getCell().cellType = CellType_Base; });
    }
}

TEST_F(SensorTests, creatureSensorReportsDistanceDirectionAndSizeAndTagsTheCreature)
{
    auto ownCreature = addCreature();
    auto sensor = addSensor({20, 20}, ownCreature, SensorMode_DetectCreature);
    modifyObject(sensor, [](Object& object) {
        object.getCell().cellTypeData.sensor.tagForAttackers = true;
        // Bits 0 and 2 are set. The same mask is expected again in the detection entry of the
        // target creature.
        object.getCell().cellTypeData.sensor.modeData.detectCreature.restrictToColors = 0b101;
    });
    // The size is declared, not built: only one cell is added for this creature, yet the size
    // channel is expected to reflect 30 cells.
    auto target = addCreature({.numCells = 30});
    auto targetCell = addCell(CellType_Base, {20, 25}, target, 100, 2);
    // This cell is 1 unit away and thus nearer than the target at 5. The expected distance of 5
    // shows that cells of the sensor's own creature are not reported.
    addCell(CellType_Base, {21, 20}, ownCreature);
    runCycle();
    auto cell = readObject(sensor).getCell();
    EXPECT_EQ(cell.neuralActivity[0], 1);
    // Straight behind is a half turn, which may come out as 1 or -1, hence the absolute value.
    EXPECT_NEAR(std::fabs(cell.neuralActivity[1]), 1, 1e-3f) << "behind the front";
    EXPECT_NEAR(cell.neuralActivity[2], 0.5f, 0.01f) << "30 cells";
    EXPECT_NEAR(cell.neuralActivity[3], DistanceSignal::encode(5), 1e-3f);

    auto detected = readCreature(target);
    // Must stop the test on failure, because the next step reads through the detections pointer.
    ASSERT_EQ(detected.numDetections, 1u);
    auto entry = readDeviceValue(detected.detections);
    // The entry holds only the low 16 bits of the creature id.
    EXPECT_EQ(entry.creatureIdPart, readCreature(ownCreature).id & 0xffff);
    EXPECT_EQ(entry.colorMask, 0b101);

    // A negative trigger follows the remembered match.
    modifyObject(targetCell, [](Object& object) { object.pos = {20, 28}; });
    setChannel(sensor, 0, -1);
    runCycle();
    cell = readObject(sensor).getCell();
    EXPECT_EQ(cell.neuralActivity[0], 1);
    EXPECT_NEAR(cell.neuralActivity[3], DistanceSignal::encode(8), 2e-3f);
    // The stored position moves along with the target, from y = 25 to y = 28, so repeated negative
    // triggers can keep following it.
    EXPECT_NEAR(cell.cellTypeData.sensor.lastMatch.pos.y, 28, 0.1f);
}

class CommunicatorTests : public CellFunctionTestWorld
{
protected:
    // Each sender gets a creature of its own. Channel 3 = 1 encodes distance 0, so the sender
    // itself counts as the source, and channel 1 = 0 points along its front. The payload travels
    // in channel 5.
    int addSender(float2 pos, uint8_t range, bool oneway, float payload)
    {
        auto index = addCell(CellType_Communicator, pos, addCreature());
        modifyObject(index, [&](Object& object) {
            auto& communicator = object.getCell().cellTypeData.communicator;
            communicator.mode = CommunicatorMode_Sender;
            communicator.modeData.sender = Sender{range, oneway};
            auto& channels = object.getCell().neuralActivity;
            channels[0] = 1;
            channels[1] = 0;
            channels[3] = 1;
            channels[5] = payload;
        });
        return index;
    }

    // The default distance signal of 0 stands for the farthest source, so a sender in reach can
    // replace it. Passing 1 stands for a source at distance 0.
    int addReceiver(float2 pos, float distanceSignal = 0, uint16_t restrictToColors = 0x3ff)
    {
        auto index = addCell(CellType_Communicator, pos, addCreature());
        modifyObject(index, [&](Object& object) {
            auto& communicator = object.getCell().cellTypeData.communicator;
            communicator.mode = CommunicatorMode_Receiver;
            communicator.modeData.receiver = Receiver{restrictToColors, 0};
            object.getCell().neuralActivity[3] = distanceSignal;
        });
        return index;
    }
};

TEST_F(CommunicatorTests, senderCopiesItsChannelsWithTheDirectionAndDistanceOfTheSource)
{
    addSender({20, 20}, 5, false, 0.42f);
    auto receiver = addReceiver({23, 20});
    runCycle();
    auto cell = readObject(receiver).getCell();
    EXPECT_EQ(cell.neuralActivity[5], 0.42f);
    EXPECT_EQ(cell.neuralActivity[0], 1);
    EXPECT_NEAR(cell.neuralActivity[1], -0.5f, 1e-5f) << "the source lies to the receiver's left";
    EXPECT_FLOAT_EQ(cell.neuralActivity[3], DistanceSignal::encode(3));
}

TEST_F(CommunicatorTests, closestSourceWinsWhicheverSenderRunsFirst)
{
    // The sender at x = 15 is 10 units from the receiver, the one at x = 5 is 20. Both orders of
    // creation must give the near payload 0.1, so the result cannot depend on which sender is
    // handled last.
    for (auto nearFirst : {false, true}) {
        std::vector<int> communicators;
        if (nearFirst) {
            communicators.push_back(addSender({15, 20}, 25, false, 0.1f));
        }
        communicators.push_back(addSender({5, 20}, 25, false, 0.2f));
        if (!nearFirst) {
            communicators.push_back(addSender({15, 20}, 25, false, 0.1f));
        }
        auto receiver = addReceiver({25, 20});
        // About 14.1 and 22.4 units from the two senders, so both reach it with range 25 and only
        // its own signal of 1 keeps them out.
        auto saturated = addReceiver({25, 30}, 1);
        communicators.insert(communicators.end(), {receiver, saturated});
        runCycle();
        EXPECT_EQ(getChannel(receiver, 5), 0.1f) << "near sender first: " << nearFirst;
        EXPECT_FLOAT_EQ(getChannel(receiver, 3), DistanceSignal::encode(10));
        EXPECT_EQ(getChannel(saturated, 5), 0) << "a receiver at distance 0 of its source accepts nothing farther";
        for (auto index : communicators) {
            modifyObject(index, [](Object& object) { object.getCell().cellType = CellType_Base; });
        }
    }
}

// Range 0 reaches a receiver in the same unit square, about 0.57 away, but not one in the next
// square. One-way sending skips the side the source lies on: the receiver above gets nothing, the
// one below does, at exactly the range of 3. The last two cases fail through a cleared colour bit
// 0 and a missing front angle.
TEST_F(CommunicatorTests, receiversOutsideTheReachOrFilterGetNothing)
{
    struct Case
    {
        uint8_t range;
        bool oneway;
        float2 receiverPos;
        uint16_t restrictToColors;
        bool validFront;
        bool receives;
    };
    // The sender sits at (20.5, 20.5); its source direction (channel #1 = 0) points up.
    std::vector<Case> const cases = {
        {0, false, {20.9f, 20.1f}, 0x3ff, true, true},
        {0, false, {21.5f, 20.5f}, 0x3ff, true, false},
        {3, true, {20.5f, 17.5f}, 0x3ff, true, false},
        {3, true, {20.5f, 23.5f}, 0x3ff, true, true},
        {3, false, {20.5f, 22.5f}, 0x3fe, true, false},
        {3, false, {20.5f, 22.5f}, 0x3ff, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto sender = addSender({20.5f, 20.5f}, cases[i].range, cases[i].oneway, 0.7f);
        auto receiver = addReceiver(cases[i].receiverPos, 0, cases[i].restrictToColors);
        if (!cases[i].validFront) {
            modifyObject(receiver, [](Object& object) { object.getCell().frontAngle = VALUE_NOT_SET_FLOAT; });
        }
        runCycle();
        EXPECT_EQ(getChannel(receiver, 5), cases[i].receives ? 0.7f : 0.0f) << "case " << i;
        for (auto index : {sender, receiver}) {
            modifyObject(index, [](Object& object) { object.getCell().cellType = CellType_Base; });
        }
    }
}
