/*
 * Drives the cell-type rows of an inspection window through simulated typing, picking and
 * clicking, then compares what the simulation holds afterwards with what is expected. A test puts
 * a cell with number 1 into a world, sets which sections are open, inspects the cell, operates its
 * rows and reads the cell back. Two of the tests run through tables of cases on a single fixture,
 * so a case has to close its window before the next one loads its own world.
 */
#include <functional>

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "Data/Description/DisplayNames.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "InspectorTest.h"

class CellTypeEditorTests : public InspectorTest
{
protected:
    // Opens the cell's window with only its cell-type node open.
    void inspectCell(CellTypeDesc const& cellType)
    {
        setWorld(createCreatureWorld(createCell(1, {20, 20}, cellType)));
        setSectionOpen("Object", false);
        setSectionOpen("Cell", true);
        setSectionOpen("Properties##Cell", false);
        // The node's title is looked up by the variant index, so CellTypeNames has to follow the
        // order of the alternatives in CellTypeDesc; at() throws for an index without a name.
        setSectionOpen(std::string(CellTypeNames.at(cellType.index())) + "##Cell node", true);
        inspectObject(1);
    }

    // Fetches the cell anew on each call and returns a copy, so it has to be called after the edit
    // whose result is wanted.
    CellTypeDesc writtenCellType() { return getCell(1)._cellType; }
};

TEST_F(CellTypeEditorTests, eachCellTypeEditorWritesItsFieldsCorrected)
{
    struct Case
    {
        std::string name;
        CellTypeDesc cellType;
        std::function<void()> edit;
        // The whole cell type after the edit, so that a case also fails when the edit disturbs
        // another compared field.
        CellTypeDesc expected;
    };

    DepotDesc depot;
    depot._storedUsableEnergy = 100;
    auto limitedDepot = depot;
    // The 5000 typed in this case is cut to 1000, while the stored energy of 100 stays as it is.
    limitedDepot._storageLimit = 1000;

    SensorDesc detectingCreature;
    // Trigger and ranges are set explicitly to show that a change of mode keeps them; only the
    // mode itself is replaced by a default one.
    detectingCreature._autoTrigger = false;
    detectingCreature._mode = DetectCreatureDesc{5, 50, 8, 1};
    detectingCreature._minRange = 3;
    detectingCreature._maxRange = 100;
    auto detectingEnergy = detectingCreature;
    detectingEnergy._mode = DetectEnergyDesc();

    GeneratorDesc generator;
    // The values start out of range and in the wrong order, and are corrected to -2 and 0 before
    // the edit takes effect. Typing 0.5 as maximum therefore gives -2 and 0.5; with the
    // uncorrected minimum it would give 0 and 0.5.
    generator._minValue = 0;
    generator._maxValue = -3;
    generator._mode = SawtoothSignalDesc{7};
    auto typedGenerator = generator;
    typedGenerator._minValue = -2;
    typedGenerator._maxValue = 0.5f;
    auto squareGenerator = generator;
    squareGenerator._minValue = -2;
    squareGenerator._maxValue = 0;
    // The sawtooth's 7 is not carried over: the new mode starts with 100.
    squareGenerator._mode = SquareSignalDesc{100};

    MuscleDesc autoBending;
    autoBending._mode = AutoBendingDesc{0.5f, 0.3f, std::nullopt, true};
    autoBending._lastMovementX = 2;
    auto angleBending = autoBending;
    // _lastMovementX lies outside the mode, so it keeps its 2 while the bending values give way to
    // defaults.
    angleBending._mode = AngleBendingDesc();

    DetonatorDesc explodedDetonator;
    explodedDetonator._state = DetonatorState_Exploded;
    explodedDetonator._countdown = 30;
    // _state is left at its default, which has to be the state picked as "Ready" for the
    // comparison to hold. The countdown typed as 0 is raised to 1.
    DetonatorDesc readyDetonator;
    readyDetonator._countdown = 1;

    MemoryDesc delayMemory;
    delayMemory._signalEntries = std::vector<SignalEntryDesc>(3, SignalEntryDesc{{1, 2, 3, 4, 5, 6, 7, 8}});
    auto recorderMemory = delayMemory;
    recorderMemory._mode = SignalRecorderDesc();
    // The three existing entries stay in front and five default ones follow, because the recorder
    // is expected to hold eight.
    recorderMemory._signalEntries.resize(8);
    recorderMemory._channelBitMask = 0xff;

    std::vector<Case> cases = {
        {"depot storage limit", depot, [this] { typeIntoRow("Storage limit", "5000"); }, limitedDepot},
        {"sensor mode", detectingCreature, [this] { pickComboItem("Mode", "Detect energy"); }, detectingEnergy},
        {"generator values", generator, [this] { typeIntoRow("Max value", "0.5"); }, typedGenerator},
        {"generator mode", generator, [this] { pickComboItem("Mode", "Square signal"); }, squareGenerator},
        {"attacker mode",
         AttackerDesc{AttackFreeCellDesc{3}},
         [this] {
             // Leaving the mode and coming back discards the old 3; the mode is built anew with
             // 1023.
             pickComboItem("Mode", "Creature");
             pickComboItem("Mode", "Free cell");
         },
         AttackerDesc{AttackFreeCellDesc{1023}}},
        {"muscle mode", autoBending, [this] { pickComboItem("Mode", "Angle bending"); }, angleBending},
        {"defender mode", DefenderDesc{DefenderMode_AntiAttacker}, [this] { pickComboItem("Mode", "Anti-injector"); }, DefenderDesc{DefenderMode_AntiInjector}},
        {"reconnector mode", ReconnectorDesc{ReconnectSolidDesc()}, [this] { pickComboItem("Mode", "Creature"); }, ReconnectorDesc{ReconnectCreatureDesc()}},
        {"detonator state and countdown",
         explodedDetonator,
         [this] {
             pickComboItem("State", "Ready");
             typeIntoRow("Countdown", "0");
         },
         readyDetonator},
        {"memory mode", delayMemory, [this] { pickComboItem("Mode", "Signal recorder"); }, recorderMemory},
        {"communicator mode",
         CommunicatorDesc{SenderDesc{5, false}},
         [this] {
             // The detour over the other mode replaces 5 and false by the values a new sender
             // starts with, 15 and true.
             pickComboItem("Mode", "Receive");
             pickComboItem("Mode", "Send");
         },
         CommunicatorDesc{SenderDesc{15, true}}},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        inspectCell(testCase.cellType);
        testCase.edit();
        EXPECT_EQ(testCase.expected, writtenCellType());
        // The next case inspects the same id in another world, so this window has to be gone
        // before it starts.
        _controller.closeInspectionWindows();
        runFrame();
    }
}

TEST_F(CellTypeEditorTests, openingAnEditorWritesOnlyWhatItsRowsCorrect)
{
    auto memoryWithMask = [](uint16_t mask) {
        MemoryDesc result;
        result._channelBitMask = mask;
        return result;
    };
    auto generatorWithValues = [](float minValue, float maxValue) {
        GeneratorDesc result;
        result._minValue = minValue;
        result._maxValue = maxValue;
        return result;
    };
    auto sensorWithRanges = [](int minRange, int maxRange) {
        SensorDesc result;
        result._minRange = minRange;
        result._maxRange = maxRange;
        return result;
    };
    struct Case
    {
        std::string name;
        CellTypeDesc cellType;
        CellTypeDesc expected;
    };
    // The communicator's 25 is cut to 20. For the sensor, the minimum of 300 is lowered to the
    // maximum of 100, whereas the generator's -3 is raised to -2 and then changes places with 1.5.
    std::vector<Case> cases = {
        // Bits 8 to 15 of the channel mask are dropped.
        {"memory channel mask", memoryWithMask(0x2ff), memoryWithMask(0xff)},
        {"communicator range", CommunicatorDesc{SenderDesc{25, true}}, CommunicatorDesc{SenderDesc{20, true}}},
        {"sensor ranges", sensorWithRanges(300, 100), sensorWithRanges(100, 100)},
        {"generator values", generatorWithValues(1.5f, -3), generatorWithValues(-2, 1.5f)},
        // 1 - (1 - 0.3) is not 0.3 in floats: an untouched conversion slider must not rewrite the cell.
        {"digestor", DigestorDesc{0.3f}, DigestorDesc{0.3f}},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        inspectCell(testCase.cellType);
        // No input is given, so whatever is written in these frames comes from drawing the rows
        // alone.
        runFrames(3);
        EXPECT_EQ(testCase.expected, writtenCellType());
        _controller.closeInspectionWindows();
        runFrame();
    }
}

TEST_F(CellTypeEditorTests, theInjectorPicksAGeneOfItsCreaturesGenome)
{
    inspectCell(InjectorDesc());
    // Which gene is shown before the pick is left open; the text only has to come from the
    // creature's genome.
    EXPECT_TRUE(drawnText().contains("1: Arm") || drawnText().contains("0: Body (root)"));
    pickComboItem("Gene index", "1: Arm");
    EXPECT_EQ((CellTypeDesc{InjectorDesc{1}}), writtenCellType());
}

TEST_F(CellTypeEditorTests, confirmedSignalEntriesReplaceTheMemoryBuffer)
{
    MemoryDesc memory;
    memory._mode = SignalStorageDesc();
    memory._signalEntries.resize(2);
    inspectCell(memory);
    clickText("Edit");
    runFrames(2);
    ASSERT_TRUE(SignalsBufferDialog::get().isOpen());
    // The count is set in the dialog alone; the memory takes it over when "Adopt" is clicked.
    SignalsBufferDialog::get().setSignalCount(5);
    clickText("Adopt");
    runFrames(3);
    EXPECT_EQ(5u, std::get<MemoryDesc>(writtenCellType())._signalEntries.size());

    // The second round starts from the five adopted entries and must leave them untouched,
    // although the dialog was set to one.
    clickText("Edit");
    runFrames(2);
    SignalsBufferDialog::get().setSignalCount(1);
    clickText("Cancel");
    runFrames(3);
    EXPECT_EQ(5u, std::get<MemoryDesc>(writtenCellType())._signalEntries.size());
}

TEST_F(CellTypeEditorTests, theNeuralNetworkEditorShowsTheCellsLiveValuesAndWritesItsNetwork)
{
    auto cellObject = createCell(1, {20, 20});
    // The window shows the speed, not the components: the length of (0.3, 0.4) is 0.5.
    cellObject._vel = {0.3f, 0.4f};
    cellObject.getCellRef()._usableEnergy = 37;
    cellObject.getCellRef()._age = 5;
    setWorld(createCreatureWorld(cellObject));
    setSectionOpen("Object", false);
    setSectionOpen("Cell", true);
    setSectionOpen("Properties##Cell", false);
    setSectionOpen("Neural network", true);
    inspectObject(1);
    for (auto const& liveValue : {"Energy37.0", "Age5", "Velocity0.50"}) {
        EXPECT_TRUE(drawnText().contains(liveValue)) << liveValue << " in " << drawnText().describe();
    }

    // The slider of the first connection weight (its number 1 beside its value 1.00), typed into.
    auto slider = drawnText().find("11.00");
    ASSERT_TRUE(slider);
    // Clicking with the modifier held turns the slider into a text field. The A pressed with it
    // then selects the old text, so that 0.5 replaces it.
    setModifiers(true);
    clickAt({slider->second.x - 8.0f, (slider->first.y + slider->second.y) / 2});
    setModifiers(false);
    pressKey(GLFW_KEY_A, true);
    typeCharacters("0.5");
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
    EXPECT_FLOAT_EQ(0.5f, getCell(1)._neuralNetwork._connectionWeights.at(0));
}
