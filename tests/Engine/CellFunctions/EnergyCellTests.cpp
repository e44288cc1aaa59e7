/*
 * Checks how depot, digestor, void, attacker and injector cells move energy, and how an injection
 * moves a cell into a new creature, by running simulation cycles on small hand-built worlds. A
 * test places creatures and cells, edits them through modifyObject(), calls runCycle() and
 * compares what it reads back with worked-out numbers. The attacker and injector fixtures extend
 * the energy fixture with their own parameters and with helpers that build a cell already
 * triggered on channel 0. Tests that loop over cases keep adding to one world, so they set the
 * cases apart along x.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CellFunctionTestWorld.h"

class EnergyCellTests : public CellFunctionTestWorld
{
protected:
    // Adds up in double so that rounding does not blur a before and after comparison. The entries
    // of readEnergies() have to be counted as well as the objects, because energy that a cell pays
    // out is no longer part of any cell.
    float totalEnergy()
    {
        double result = 0;
        for (auto const& object : readObjects()) {
            result += object.getEnergy();
        }
        for (auto const& energy : readEnergies()) {
            result += energy.energy;
        }
        return static_cast<float>(result);
    }
};

// Within the limit, a depot moves at most 2 units per cycle, and usable plus stored energy stays
// the same in each case. With 110 usable and 0 stored, the surplus over 100 is 10, but only 2
// move, giving 108 and 2. With 99 of 100 stored, there is room for 1, giving 109 and 100.
// Releasing is bounded by the same 2 and by what is stored: 50 and 5 become 52 and 3, while 50 and
// 1 become 51 and 0.
TEST_F(EnergyCellTests, depotStoresAboveNormalEnergyAndReleasesOnANegativeTrigger)
{
    struct Case
    {
        float usableEnergy;
        float stored;
        // Also applies to energy that is already stored. With 120 stored and a limit of 100, the
        // excess of 20 goes back in one cycle, 110 + 20 = 130, regardless of the 2 units that
        // bound normal storing.
        float storageLimit;
        // The value -0.05 is too weak to release anything, yet it also keeps the depot from
        // storing: 110 usable and 5 stored stay as they are despite the surplus of 10.
        float trigger;
        float expectedUsable;
        float expectedStored;
    };
    // Normal energy is 100.
    std::vector<Case> const cases = {
        {101, 0, 100, 1, 100, 1},
        {110, 0, 100, 1, 108, 2},
        {110, 99, 100, 1, 109, 100},
        {110, 120, 100, 1, 130, 100},
        {110, 0, 1000, 1, 108, 2},
        {100, 0, 100, 1, 100, 0},
        {110, 5, 100, -0.05f, 110, 5},
        {50, 5, 100, -1, 52, 3},
        {50, 1, 100, -1, 51, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto const& testCase = cases[i];
        // Cells of earlier cases stay in the world and run again, so each case gets its own
        // creature and a place 5 units further on. Results are read right after the case's own
        // cycle.
        auto index = addCell(CellType_Depot, {5.0f + 5 * i, 5}, addCreature(), testCase.usableEnergy);
        modifyObject(index, [&](Object& object) {
            // Depot takes the limit first and the stored amount second, the reverse of the order
            // in Case.
            object.getCell().cellTypeData.depot = Depot{testCase.storageLimit, testCase.stored};
            object.getCell().neuralActivity[0] = testCase.trigger;
        });
        runCycle();
        auto cell = readObject(index).getCell();
        EXPECT_FLOAT_EQ(cell.usableEnergy, testCase.expectedUsable) << "case " << i;
        EXPECT_FLOAT_EQ(cell.cellTypeData.depot.storedUsableEnergy, testCase.expectedStored) << "case " << i;
    }
}

// Conductivity is the share of raw energy held back from conversion. At 0 the digestor converts
// the full amount for the cycle, at 0.5 half of it, and at 1 nothing.
TEST_F(EnergyCellTests, digestorConvertsTheShareNotKeptForConduction)
{
    _parameters.digestorMaxRawEnergyConversion.baseValue.values[0] = 0.1f;
    uploadParameters();
    struct Case
    {
        float conductivity;
        float rawEnergy;
        // The full amount per cycle is six times the parameter set above, 0.1 x 6 = 0.6, scaled by
        // 1 - conductivity: 0.6 x 0.5 = 0.3. It cannot exceed the raw energy present, so a cell
        // with 0.2 converts just 0.2.
        float converted;
    };
    std::vector<Case> const cases = {{0, 10, 0.6f}, {1, 10, 0}, {0.5f, 10, 0.3f}, {0, 0.2f, 0.2f}};
    for (size_t i = 0; i < cases.size(); ++i) {
        auto index = addCell(CellType_Digestor, {5.0f + 5 * i, 5}, addCreature(), 10);
        modifyObject(index, [&](Object& object) {
            object.getCell().rawEnergy = cases[i].rawEnergy;
            object.getCell().cellTypeData.digestor.rawEnergyConductivity = cases[i].conductivity;
        });
        runCycle();
        auto cell = readObject(index).getCell();
        // Conversion is free of loss: what the raw energy loses in the next check is exactly what
        // the usable energy gains here.
        EXPECT_NEAR(cell.usableEnergy, 10 + cases[i].converted, 1e-5f) << "case " << i;
        EXPECT_NEAR(cell.rawEnergy, cases[i].rawEnergy - cases[i].converted, 1e-5f) << "case " << i;
    }
}

// A void cell gives away all three of its energy pools, not just the usable one: 12 usable + 8 raw
// + 10 reserved in the constructor = 30. Three neighbours qualify, so each gets 10 on top of its
// own 1, which makes 11.
TEST_F(EnergyCellTests, voidCellSharesItsEnergyAmongNonVoidCellNeighboursAndDies)
{
    auto creature = addCreature();
    auto voidCell = addCell(CellType_Void, {20, 20}, creature, 12);
    modifyObject(voidCell, [](Object& object) {
        auto& cell = object.getCell();
        cell.rawEnergy = 8;
        cell.hasConstructor = true;
        cell.constructor.reservedEnergy = 10;
    });
    auto first = addCell(CellType_Base, {21, 20}, creature, 1);
    // The three receivers start at 1, far below the normal energy of 100, so the depot among them
    // does not put any of its share into storage and can be checked like the others.
    auto second = addCell(CellType_Base, {19, 20}, creature, 1);
    auto third = addCell(CellType_Depot, {20, 21}, creature, 1);
    // Neither this void cell nor the solid may count as a receiver. If one of them did, the 30
    // units would be split four ways and the neighbours would end at 8.5 instead of 11.
    auto otherVoid = addCell(CellType_Void, {20, 19}, creature, 0);
    auto solid = addObjects({{.type = ObjectType_Solid, .pos = {20.5f, 19.5f}}});
    connect({{voidCell, first}, {voidCell, second}, {voidCell, third}, {voidCell, otherVoid}, {voidCell, solid}});

    runCycle();
    for (auto neighbor : {first, second, third}) {
        EXPECT_FLOAT_EQ(readObject(neighbor).getCell().usableEnergy, 11) << "neighbour " << neighbor;
    }
    auto cell = readObject(voidCell).getCell();
    // All three pools must be emptied, otherwise the energy handed out would exist twice.
    EXPECT_EQ(cell.usableEnergy, 0);
    EXPECT_EQ(cell.rawEnergy, 0);
    EXPECT_EQ(cell.constructor.reservedEnergy, 0);
    EXPECT_EQ(cell.cellState, CellState_InstantDying);
    // The other void cell got nothing from this one; having only void and non-cell neighbours, it keeps its
    // energy.
    EXPECT_EQ(readObject(otherVoid).getCell().usableEnergy, 0);
    EXPECT_EQ(readObject(otherVoid).getCell().cellState, CellState_InstantDying);
}

// Dying does not depend on having someone to give to. With a solid as its one connection, the cell
// still goes to the dying state, but its 30 units stay in it rather than getting lost.
TEST_F(EnergyCellTests, voidCellWithoutCellNeighboursKeepsItsEnergy)
{
    auto voidCell = addCell(CellType_Void, {20, 20}, addCreature(), 30);
    auto solid = addObjects({{.type = ObjectType_Solid, .pos = {21, 20}}});
    connect({{voidCell, solid}});
    runCycle();
    auto cell = readObject(voidCell).getCell();
    EXPECT_EQ(cell.usableEnergy, 30);
    EXPECT_EQ(cell.cellState, CellState_InstantDying);
}

// A bending muscle changes the angle stored at its partner, so when a void cell is connected to
// the muscle, that joint has to return to the recorded initial angle. The partner sits between
// muscle and other cell, which gives it two connections whose angles share one full turn.
TEST_F(EnergyCellTests, voidCellGivesAConnectedBendingMuscleItsInitialAngleBack)
{
    auto creature = addCreature();
    auto partner = addCell(CellType_Base, {20, 20}, creature);
    auto muscle = addCell(CellType_Muscle, {21, 20}, creature);
    auto other = addCell(CellType_Base, {19, 20}, creature);
    auto voidCell = addCell(CellType_Void, {22, 20}, creature);
    connect({{partner, muscle}, {partner, other}, {muscle, voidCell}});
    modifyObject(muscle, [](Object& object) {
        auto& properties = object.getCell().cellTypeData.muscle;
        properties.mode = MuscleMode_ManualBending;
        // The third value is the initial angle. It is preset to 150, which differs from the angle
        // of the straight joint, so a restored joint can be told from one that was left alone.
        properties.modeData.manualBending = ManualBending{0.5f, 0.5f, 150, 0};
    });
    auto partnerBefore = readObject(partner);
    runCycle();
    auto partnerAfter = readObject(partner);
    // The order of the partner's connections is not assumed, so the slot leading to the muscle is
    // looked up by pointer.
    auto i = partnerAfter.connections[0].object == readObjectPointers().at(muscle) ? 0 : 1;
    EXPECT_FLOAT_EQ(partnerAfter.connections[i].angleFromPrevious, 150);
    // The other angle has to absorb the change. Setting one angle to 150 without correcting its
    // neighbour would break the sum around the partner.
    EXPECT_FLOAT_EQ(
        partnerAfter.connections[0].angleFromPrevious + partnerAfter.connections[1].angleFromPrevious,
        partnerBefore.connections[0].angleFromPrevious + partnerBefore.connections[1].angleFromPrevious);
    // The recorded angle is cleared once it has been given back, so a later stroke has to record a
    // fresh one.
    EXPECT_EQ(readObject(muscle).getCell().cellTypeData.muscle.modeData.manualBending.initialAngle, VALUE_NOT_SET_FLOAT);
}

class AttackerTests : public EnergyCellTests
{
protected:
    // The base set-up has to come first because the parameters are changed on top of it, and
    // uploadParameters() comes last so that the cycles see the changed values. A strength of 0.05
    // makes an undefended attack take 0.05 x 6 = 0.3 of the victim's energy, the factor used in
    // the tests below.
    void SetUp() override
    {
        EnergyCellTests::SetUp();
        _parameters.attackerStrength.baseValue = 0.05f;
        _parameters.attackerEnergyCost.baseValue.values[0] = 1;
        _parameters.minCellEnergy.baseValue.values[0] = 50;
        uploadParameters();
    }

    // Builds an attacker that fires in the next cycle. The default colour mask has ten bits set,
    // and passing 0 excludes every colour.
    int addAttacker(float2 pos, Creature* creature, AttackerMode mode, uint16_t restrictToColors = 0x3ff)
    {
        auto index = addCell(CellType_Attacker, pos, creature, 100);
        modifyObject(index, [&](Object& object) {
            object.getCell().cellTypeData.attacker = Attacker{static_cast<uint32_t>(mode), restrictToColors};
            object.getCell().neuralActivity[0] = 1;
            // An arbitrary mark on the output channel. It lets a test distinguish an attacker that
            // wrote 0 from one that did not touch the channel.
            object.getCell().neuralActivity[2] = 0.77f;
        });
        return index;
    }
};

TEST_F(AttackerTests, attackerStealsFromAFreeCellIntoItsRawEnergy)
{
    auto attacker = addAttacker({20, 20}, addCreature(), AttackerMode_AttackFreeCell);
    auto freeCell = addObjects({{.type = ObjectType_FreeCell, .pos = {21, 20}, .energy = 20}});
    auto energyBefore = totalEnergy();

    runCycle();
    // The take is 20 x 0.3 = 6. It arrives as raw energy, so it still has to be digested, and
    // channel 2 reports a tenth of it, 0.6.
    auto gain = 20 * 0.3f;
    auto cell = readObject(attacker).getCell();
    EXPECT_FLOAT_EQ(cell.rawEnergy, gain);
    EXPECT_FLOAT_EQ(cell.usableEnergy, 99) << "the energy cost is paid";
    EXPECT_FLOAT_EQ(cell.neuralActivity[2], gain / 10);
    EXPECT_EQ(cell.event, CellEvent_Attacking);
    auto victim = readObject(freeCell).typeData.freeCell;
    EXPECT_FLOAT_EQ(victim.energy, 20 - gain);
    EXPECT_EQ(victim.event, CellEvent_Attacked);
    EXPECT_EQ(victim.eventCounter, 10);
    // Attacker and victim hold 99 + 6 + 14 = 119 of the initial 120. The cost of 1 must therefore
    // turn up elsewhere in the world, where totalEnergy() finds it.
    EXPECT_NEAR(totalEnergy(), energyBefore, 1e-3f) << "no energy is created";
}

// Separates three outcomes that all leave the raw energy unchanged. Leftover raw energy stops the
// attacker before it does anything, so its mark of 0.77 survives. A cost that would lead to 50.5 -
// 1 = 49.5, below the minimum of 50, writes 0 without paying. An attack that finds no permitted
// victim pays 1 and writes 0.
TEST_F(AttackerTests, attackerThatCannotAttackPaysAndWritesAsSpecified)
{
    struct Case
    {
        float usableEnergy;
        float rawEnergy;
        uint16_t restrictToColors;
        float expectedUsable;
        float expectedChannel;
    };
    std::vector<Case> const cases = {
        {100, 2, 0x3ff, 100, 0.77f},  // still digesting: nothing at all
        {50.5f, 0, 0x3ff, 50.5f, 0},  // the cost would go below the minimum energy
        {100, 0, 0, 99, 0},           // no colour allowed: pays, gains nothing
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The 8 units between cases keep a victim, placed 1 unit from its own attacker, 7 units
        // away from the next one.
        auto x = 5.0f + 8 * i;
        auto attacker = addAttacker({x, 30}, addCreature(), AttackerMode_AttackFreeCell, cases[i].restrictToColors);
        modifyObject(attacker, [&](Object& object) {
            object.getCell().usableEnergy = cases[i].usableEnergy;
            object.getCell().rawEnergy = cases[i].rawEnergy;
        });
        addObjects({{.type = ObjectType_FreeCell, .pos = {x + 1, 30}, .energy = 50}});
        runCycle();
        auto cell = readObject(attacker).getCell();
        EXPECT_FLOAT_EQ(cell.usableEnergy, cases[i].expectedUsable) << "case " << i;
        EXPECT_FLOAT_EQ(cell.rawEnergy, cases[i].rawEnergy) << "case " << i;
        EXPECT_FLOAT_EQ(cell.neuralActivity[2], cases[i].expectedChannel) << "case " << i;
    }
}

// Runs the same scene twice, first without and then with a sensor, so the sensor is what makes the
// attack possible. An undefended take would be 80 x 0.3 = 24. At strength 1 each defender halves
// it: the victim has two connected defenders and loses 6, while a defender counts itself alone and
// loses 12.
TEST_F(AttackerTests, creatureAttackNeedsADetectionAndIsWeakenedByDefenders)
{
    _parameters.defenderAntiAttackerStrength.baseValue.values[0] = 1;
    uploadParameters();
    auto attackerCreature = addCreature({.lineageId = 1});
    auto victimCreature = addCreature({.lineageId = 2});
    auto attacker = addAttacker({20, 20}, attackerCreature, AttackerMode_AttackCreature);
    auto victim = addCell(CellType_Base, {21, 20}, victimCreature, 80);
    auto defender1 = addCell(CellType_Defender, {21, 21}, victimCreature, 80);
    auto defender2 = addCell(CellType_Defender, {22, 20}, victimCreature, 80);
    connect({{victim, defender1}, {victim, defender2}});
    for (auto defender : {defender1, defender2}) {
        modifyObject(defender, [](Object& object) { object.getCell().cellTypeData.defender.mode = DefenderMode_AntiAttacker; });
    }
    runCycle();
    EXPECT_FLOAT_EQ(readObject(victim).getCell().usableEnergy, 80) << "no sensor detected the victim's creature";
    // The failed attempt replaced the mark of 0.77 with 0, so the attacker did run. It gained no
    // raw energy, which would have blocked it in the second cycle.
    EXPECT_FLOAT_EQ(readObject(attacker).getCell().neuralActivity[2], 0);

    // A sensor of the attacker's creature tags the victim's creature for attackers in the same cycle.
    auto sensor = addCell(CellType_Sensor, {19, 20}, attackerCreature);
    modifyObject(sensor, [](Object& object) {
        auto& properties = object.getCell().cellTypeData.sensor;
        properties.mode = SensorMode_DetectCreature;
        properties.modeData.detectCreature = DetectCreature{0, 0, 0x3ff, 0};
        properties.minRange = 0;
        properties.maxRange = 50;
        properties.autoTrigger = true;
        // Detecting is not enough by itself: this flag is what passes the detected creature on to
        // attackers. Auto trigger spares the test from setting a signal on the sensor.
        properties.tagForAttackers = true;
    });
    runCycle();
    auto undefended = 80 * 0.3f;
    EXPECT_NEAR(readObject(victim).getCell().usableEnergy, 80 - undefended / 4, 1e-3f) << "two defenders quarter the take";
    EXPECT_NEAR(readObject(defender1).getCell().usableEnergy, 80 - undefended / 2, 1e-3f) << "a defender defends itself";
    auto detections = readCreature(victimCreature);
    EXPECT_EQ(detections.numDetections, 1u);
}

// The child is linked to the parent through ancestorId, which requires the parent to exist first
// so its id can be read. The sensor is present so that the victim is not spared merely for lack of
// one.
TEST_F(AttackerTests, attackerSparesItsOwnOffspring)
{
    auto parent = addCreature();
    auto child = addCreature({.ancestorId = readCreature(parent).id});
    auto attacker = addAttacker({20, 20}, parent, AttackerMode_AttackCreature);
    auto victim = addCell(CellType_Base, {21, 20}, child, 80);
    auto sensor = addCell(CellType_Sensor, {19, 20}, parent);
    modifyObject(sensor, [](Object& object) {
        auto& properties = object.getCell().cellTypeData.sensor;
        properties.mode = SensorMode_DetectCreature;
        properties.modeData.detectCreature = DetectCreature{0, 0, 0x3ff, 0};
        properties.maxRange = 50;
        properties.autoTrigger = true;
        properties.tagForAttackers = true;
    });
    runCycle();
    EXPECT_FLOAT_EQ(readObject(victim).getCell().usableEnergy, 80);
    EXPECT_FLOAT_EQ(readObject(attacker).getCell().rawEnergy, 0);
}

class InjectorTests : public EnergyCellTests
{
protected:
    // With a cost of 10 and a minimum of 50, an injector needs at least 60 usable energy when no
    // defender is involved.
    void SetUp() override
    {
        EnergyCellTests::SetUp();
        _parameters.injectorEnergyCost.baseValue.values[0] = 10;
        _parameters.defenderAntiInjectorStrength.baseValue.values[0] = 1;
        _parameters.minCellEnergy.baseValue.values[0] = 50;
        uploadParameters();
    }

    // Gene index 3 differs from the 0 of the prepared victim, and 0.5 on channel 1 differs from
    // both results the injector can write, 1 for success and 0 for failure.
    int addInjector(float2 pos, Creature* creature, float usableEnergy = 100)
    {
        auto index = addCell(CellType_Injector, pos, creature, usableEnergy);
        modifyObject(index, [](Object& object) {
            object.getCell().cellTypeData.injector.geneIndex = 3;
            object.getCell().neuralActivity[0] = 1;
            object.getCell().neuralActivity[1] = 0.5f;
        });
        return index;
    }

    // The constructor gets the look of one already in use. A takeover has to replace all three
    // values, so none of them equals what is expected afterwards.
    int addConstructorCell(float2 pos, Creature* creature)
    {
        auto index = addCell(CellType_Base, pos, creature);
        modifyObject(index, [](Object& object) {
            auto& cell = object.getCell();
            cell.hasConstructor = true;
            cell.constructor.geneIndex = 0;
            cell.constructor.lastConstructedCellId = 17;
            cell.constructor.currentOffspring = 4;
        });
        return index;
    }
};

// A successful injection does not add the cell to the injector's creature. It creates a new
// creature of one cell that descends from the injector's: same genome and lineage, generation 3 +
// 1 = 4, and the injector's creature as ancestor.
TEST_F(InjectorTests, injectorTakesOverACellWithConstructor)
{
    // The cell counts are simply given and do not match the single cell placed per creature. That
    // makes it visible that the victim's count drops from 2 to 1 while the injector's stays at 5.
    auto injectorCreature = addCreature({.numCells = 5, .lineageId = 7, .generation = 3});
    auto victimCreature = addCreature({.numCells = 2, .lineageId = 8});
    auto injector = addInjector({20, 20}, injectorCreature);
    auto victim = addConstructorCell({21, 20}, victimCreature);

    runCycle();
    auto victimCell = readObject(victim).getCell();
    // Stops the test if no takeover happened, since the checks that follow treat this pointer as
    // the new creature.
    ASSERT_NE(victimCell.creature, victimCreature);
    auto newCreature = readCreature(victimCell.creature);
    auto injectorCreatureAfter = readCreature(injectorCreature);
    EXPECT_EQ(newCreature.generation, 4u);
    EXPECT_EQ(newCreature.numCells, 1u);
    EXPECT_EQ(newCreature.ancestorId, injectorCreatureAfter.id);
    EXPECT_EQ(newCreature.genome, injectorCreatureAfter.genome);
    EXPECT_EQ(newCreature.lineageId, 7u);
    EXPECT_EQ(injectorCreatureAfter.numCells, 5u);
    EXPECT_EQ(readCreature(victimCreature).numCells, 1u) << "the victim's creature loses the cell";
    EXPECT_EQ(victimCell.constructor.geneIndex, 3);
    EXPECT_EQ(victimCell.constructor.lastConstructedCellId, VALUE_NOT_SET_UINT64);
    EXPECT_EQ(victimCell.constructor.currentOffspring, 1);
    auto injectorCell = readObject(injector).getCell();
    EXPECT_EQ(injectorCell.neuralActivity[1], 1);
    EXPECT_FLOAT_EQ(injectorCell.usableEnergy, 90);
}

// Each case breaks one condition: the creature resists, the cell has no constructor, the object is
// static, or the energy is short, as 55 - 10 = 45 lies below 50. A failed injection costs nothing,
// unlike an attack without a victim, but it does write 0 to channel 1.
TEST_F(InjectorTests, injectorLeavesUnsuitableVictimsAlone)
{
    struct Case
    {
        bool resistant;
        bool hasConstructor;
        bool isStatic;
        float injectorEnergy;
    };
    std::vector<Case> const cases = {
        {true, true, false, 100},
        {false, false, false, 100},
        {false, true, true, 100},
        {false, true, false, 55},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto x = 5.0f + 8 * i;
        auto victimCreature = addCreature({.resistanceToInjection = cases[i].resistant});
        auto injector = addInjector({x, 20}, addCreature(), cases[i].injectorEnergy);
        auto victim = addConstructorCell({x + 1, 20}, victimCreature);
        // Applied after addConstructorCell(), which turns the constructor on for each victim.
        modifyObject(victim, [&](Object& object) {
            object.getCell().hasConstructor = cases[i].hasConstructor;
            object.setStatic(cases[i].isStatic);
        });
        runCycle();
        EXPECT_EQ(readObject(victim).getCell().creature, victimCreature) << "case " << i;
        EXPECT_EQ(getChannel(injector, 1), 0) << "case " << i;
        EXPECT_FLOAT_EQ(readObject(injector).getCell().usableEnergy, cases[i].injectorEnergy) << "case " << i;
    }
}

// Defenders make an injection dearer but do not prevent it. Their strengths add up: 10 x (1 + 2 x
// 1) = 30, so 100 falls to 70, still above the minimum of 50, and the takeover succeeds.
TEST_F(InjectorTests, antiInjectorDefendersRaiseTheCost)
{
    auto injector = addInjector({20, 20}, addCreature(), 100);
    auto victimCreature = addCreature();
    auto victim = addConstructorCell({21, 20}, victimCreature);
    auto defender1 = addCell(CellType_Defender, {22, 20}, victimCreature);
    auto defender2 = addCell(CellType_Defender, {21, 21}, victimCreature);
    connect({{victim, defender1}, {victim, defender2}});
    for (auto defender : {defender1, defender2}) {
        modifyObject(defender, [](Object& object) { object.getCell().cellTypeData.defender.mode = DefenderMode_AntiInjector; });
    }
    runCycle();
    EXPECT_FLOAT_EQ(readObject(injector).getCell().usableEnergy, 70);
    EXPECT_NE(readObject(victim).getCell().creature, victimCreature);
}

// The connection between the two wall cells runs from (21, 19) to (21, 21) and crosses the
// straight line from injector to victim at (21, 20). The walls must belong to the injector's own
// creature for this rule to apply.
TEST_F(InjectorTests, ownCreatureConnectionBlocksTheWayToTheVictim)
{
    auto injectorCreature = addCreature();
    auto injector = addInjector({20, 20}, injectorCreature);
    auto wall1 = addCell(CellType_Base, {21, 19}, injectorCreature);
    auto wall2 = addCell(CellType_Base, {21, 21}, injectorCreature);
    connect({{wall1, wall2}});
    auto victimCreature = addCreature();
    auto victim = addConstructorCell({22, 20}, victimCreature);
    runCycle();
    EXPECT_EQ(readObject(victim).getCell().creature, victimCreature);
    EXPECT_EQ(getChannel(injector, 1), 0);
}
