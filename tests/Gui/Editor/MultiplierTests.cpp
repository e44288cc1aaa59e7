/*
 * Drives the multiplier panel against a running editor: a test fills a world, selects in it
 * through the facade, copies that selection into EditorState, sets the grid or random parameters
 * and starts a build. A build is long work, so its result can be read after
 * LongWorkController::finish has returned. Checks then compare the world, the selection, the undo,
 * the message dialog or the log with what they were before. The multiplier, the dialog, the
 * settings and the long work controller are singletons that outlive a test, which is why the
 * fixture puts parameters back and several tests empty the dialog first.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Base/GlobalSettings.h"
#include "DeviceThatCannotGrow.h"
#include "EditorTest.h"
#include "Engine/Impl/TOProvider.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Editor/EditorIcons.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/MultiplierWidget.h"
#include "LogRecorder.h"

namespace
{
    // Shields the tests from each other: the multiplier is a singleton, so its parameters are
    // copied before a test and written back after it.
    class MultiplierTests : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // Copies by value, so later changes through the returned reference leave the saved
            // ones alone.
            _grid = multiplier().getGridParameters();
            _random = multiplier().getRandomParameters();
        }
        void TearDown() override
        {
            // The getters return references, so assigning here writes into the widget itself. The
            // mode is not saved but always set to 0, the grid.
            multiplier().getGridParameters() = _grid;
            multiplier().getRandomParameters() = _random;
            multiplier().setMode(0);
            EditorTest::TearDown();
        }

        static MultiplierWidget& multiplier() { return MultiplierWidget::get(); }

        // A pair of connected solids at (40, 20) and (41, 20), the left one selected directly.
        void setUpPair()
        {
            // Two objects 1 apart around x = 40.5 stand at 40.5 - 0.5 = 40 and 40.5 + 0.5 = 41.
            setWorld(DescCreationService::get().createRectangle({}, {40.5f, 20}, {2, 1}, 1.0f));
            // The radius of 0.3 reaches the left object but not its neighbour 1 unit away, so the
            // right one belongs to the selection just through the connection.
            _facade->setSelection({40, 20}, 0.3f);
            // The selection was made at the facade, past the editor; without this call EditorState
            // would still hold the summary of the one before.
            EditorState::get().updateSelection();
        }

        // Brings positions into a form that can be compared with ==, whatever order the world
        // returns its objects in.
        static std::vector<RealVector2D> sortedPositions(ContentDesc const& content)
        {
            std::vector<RealVector2D> result;
            for (auto const& object : content._objects) {
                // Rounds to one decimal to drop small float deviations: 40.04 becomes round(400.4)
                // / 10 = 40.
                result.emplace_back(RealVector2D{std::round(object._pos.x * 10) / 10, std::round(object._pos.y * 10) / 10});
            }
            // By x, and by y where x is equal. Expected lists have to be sorted the same way.
            std::sort(result.begin(), result.end(), [](auto const& a, auto const& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
            return result;
        }

        // The values from before the test. Besides TearDown, the test of typed values starts its
        // cases from them.
        DescMultiplierService::GridMultiplyParameters _grid;
        DescMultiplierService::RandomMultiplyParameters _random;
    };
}

TEST_F(MultiplierTests, aGridBuildReplacesTheWholeNetworkByItsCopiesAndUndoRestoresIt)
{
    setUpPair();
    // With this option off an edit could be taken to concern the directly selected object alone;
    // the test shows that the multiplier copies the right object too.
    EditorState::get().setApplyToNetworksOption(false);
    auto& grid = multiplier().getGridParameters();
    // Starts from the defaults, so that angles or distances left in the singleton cannot shift the
    // copies.
    grid = {};
    grid._horizontalNumber = 3;
    grid._horizontalDistance = 50;
    grid._verticalNumber = 2;
    grid._verticalDistance = 40;
    // Building and undoing are long work, here run to their end at once.
    multiplier().onBuild();
    LongWorkController::get().finish();

    std::vector<RealVector2D> expected;
    // Three columns times two rows are six places, and the shift (0, 0) is one of them: the
    // numbers count the original place too. Six places with two objects each make 12.
    for (float dx : {0.0f, 50.0f, 100.0f}) {
        for (float dy : {0.0f, 40.0f}) {
            expected.push_back({40 + dx, 20 + dy});
            expected.push_back({41 + dx, 20 + dy});
        }
    }
    std::sort(expected.begin(), expected.end(), [](auto const& a, auto const& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto world = getWorld();
    EXPECT_EQ(expected, sortedPositions(world)) << "six copies of the entire pair, also with the networks option off";
    // The cluster count takes in whole networks, so it does not depend on which object of a pair
    // is selected directly.
    EXPECT_EQ(12, EditorState::get().getSelectionShallowData().numClusterObjects) << "the copies are the selection";
    EXPECT_TRUE(multiplier().isUndoAvailable());

    // The copies lie between (40, 20) and (141, 60), so this spot is empty and the selection
    // becomes empty.
    _facade->setSelection({20, 80}, 0.3f);
    EditorState::get().updateSelection();
    EXPECT_FALSE(multiplier().isUndoAvailable()) << "another selection";
    // The area encloses all 12 copies. Undo is offered again because the selection has the counts
    // that the build left, although it was made anew.
    _facade->setSelectionInArea({30, 10}, {150, 70});
    EditorState::get().updateSelection();
    EXPECT_TRUE(multiplier().isUndoAvailable()) << "the same counts again";

    multiplier().onUndo();
    LongWorkController::get().finish();
    EXPECT_EQ((std::vector<RealVector2D>{{40, 20}, {41, 20}}), sortedPositions(getWorld()));
    EXPECT_FALSE(multiplier().isUndoAvailable());
}

TEST_F(MultiplierTests, aCrowdedRandomBuildPlacesTheCopiesAnywayAndSaysSo)
{
    // Filling the world, every shifted copy lands on the content itself.
    setWorld(DescCreationService::get().createRectangle({}, {100, 50}, {100, 50}, 2.0f));
    // Reaches half a unit beyond the outermost objects, so that all of them are in the selection.
    _facade->setSelectionInArea({0.5f, 0.5f}, {199.5f, 99.5f});
    EditorState::get().updateSelection();
    multiplier().setMode(1);
    auto& random = multiplier().getRandomParameters();
    random._number = 3;
    // Makes the build look for free places, which it cannot find here; it must place the copies
    // all the same.
    random._overlappingCheck = true;
    auto objectsBefore = getWorld()._objects.size();
    multiplier().onBuild();
    LongWorkController::get().finish();
    // The original and three copies: 4 times 5,000 objects.
    EXPECT_EQ(objectsBefore * 4, getWorld()._objects.size());
    EXPECT_TRUE(GenericMessageDialog::get().isOpen());
    auto const& message = GenericMessageDialog::get().getMessage();
    EXPECT_TRUE(message.starts_with("Placed ")) << message;
    // The number after "Placed" depends on random positions, so just the words around it are
    // checked.
    EXPECT_NE(std::string::npos, message.find(" of the 3 copies without overlapping the original selection or each other; ")) << message;
}

TEST_F(MultiplierTests, aBuildBeyondTheLimitIsRefusedWithAMessageAndKeepsTheWorld)
{
    setUpPair();
    auto const worldBefore = getWorld();
    // One build that is too large. Mode 0 uses the two grid numbers and mode 1 the number of
    // random copies; the numbers of the unused mode are 1.
    struct Case
    {
        int mode;
        int horizontal;
        int vertical;
        int randomCopies;
    };
    // Each count is allowed, but not the product: two objects in 1,000 x 1,000 places, or with 500,000 copies.
    for (auto const& [mode, horizontal, vertical, randomCopies] : std::vector<Case>{{0, 1000, 1000, 1}, {1, 1, 1, 500000}}) {
        multiplier().setMode(mode);
        multiplier().getGridParameters()._horizontalNumber = horizontal;
        multiplier().getGridParameters()._verticalNumber = vertical;
        multiplier().getRandomParameters()._number = randomCopies;
        multiplier().onBuild();
        LongWorkController::get().finish();
        // Compares the full content, not just positions, so a partly made build would show as
        // well.
        EXPECT_EQ(worldBefore, getWorld()) << mode;
        EXPECT_TRUE(GenericMessageDialog::get().isOpen()) << mode;
        EXPECT_FALSE(multiplier().isUndoAvailable()) << mode;
    }
}

// The copies need more room than the device gives: the message says so in plain words, and the world, the selection
// and the undo of the build before are as they were.
TEST_F(MultiplierTests, aBuildWithoutMemoryForItsCopiesKeepsTheWorldTheSelectionAndTheUndo)
{
    // What the tests before left in the message dialog's queue would be shown first.
    setExtraContent([] { static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process(); });
    closeOpenDialogs();
    setUpPair();
    auto& grid = multiplier().getGridParameters();
    grid = {};
    // Two columns in one row: the pair stays and one copy stands 50 to its right, which gives the
    // four objects asserted below.
    grid._horizontalNumber = 2;
    grid._horizontalDistance = 50;
    grid._verticalNumber = 1;
    multiplier().onBuild();
    LongWorkController::get().finish();
    auto const worldBefore = sortedPositions(getWorld());
    ASSERT_EQ(4u, worldBefore.size());
    // A copy and not a reference, because the summary in EditorState may change with the builds
    // that follow.
    auto const selectionBefore = EditorState::get().getSelectionShallowData();
    ASSERT_TRUE(multiplier().isUndoAvailable());

    // 200 x 200 places with the whole selection are far more objects than the world holds now, yet
    // below the limit per command, so the refusal comes from the device. The small distances keep
    // the grid about 60 wide and 40 high.
    grid._horizontalNumber = 200;
    grid._horizontalDistance = 0.3f;
    grid._verticalNumber = 200;
    grid._verticalDistance = 0.2f;
    {
        DeviceThatCannotGrow device;
        multiplier().onBuild();
        LongWorkController::get().finish();
    }
    EXPECT_TRUE(GenericMessageDialog::get().isOpen());
    EXPECT_EQ(_SimulationFacade::EditMemoryShortageMessage, GenericMessageDialog::get().getMessage());
    EXPECT_EQ(worldBefore, sortedPositions(getWorld()));
    // Lets the simulation count its selection anew, so the check does not rest on a summary kept
    // from before the refused build.
    _facade->updateSelection();
    EXPECT_EQ(selectionBefore.numClusterObjects, _facade->getSelectionShallowData().numClusterObjects);
    EXPECT_TRUE(multiplier().isUndoAvailable());

    // Takes back the first build, the one that succeeded: four objects become the original pair.
    multiplier().onUndo();
    LongWorkController::get().finish();
    EXPECT_EQ((std::vector<RealVector2D>{{40, 20}, {41, 20}}), sortedPositions(getWorld()));
    closeOpenDialogs();
}

// A refused build is the work's failure: the log says "failed" with the refusal, never "done".
TEST_F(MultiplierTests, aRefusedBuildIsLoggedAsFailedWithItsReason)
{
    setExtraContent([] { static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process(); });
    closeOpenDialogs();
    setUpPair();
    // One reason for a refusal. The grid has copiesPerSide places in both directions, and the
    // reason must appear in the log as well as at the end of the dialog's message.
    struct Case
    {
        std::string name;
        int copiesPerSide;
        bool deviceFull;
        std::string reason;
    };
    auto& longWork = LongWorkController::get();
    // Every end of work is logged, not only that of work longer than a frame's wait.
    longWork.setWaitInFrameMs(0);
    // With the pair, 1,000 x 1,000 places would be 2,000,000 objects, above the limit. 200 x 200
    // places are 80,000, well below it, so that case can fail just for the device.
    for (auto const& c : std::vector<Case>{
             {"beyond the limit", 1000, false, "but at most 1,000,000 are allowed per command."},
             {"without device memory", 200, true, _SimulationFacade::EditMemoryShortageMessage},
         }) {
        SCOPED_TRACE(c.name);
        auto& grid = multiplier().getGridParameters();
        grid = {};
        grid._horizontalNumber = c.copiesPerSide;
        grid._horizontalDistance = 0.3f;
        grid._verticalNumber = c.copiesPerSide;
        grid._verticalDistance = 0.2f;
        // A new recorder for each case, so that the lines of the first case cannot satisfy the
        // checks of the second.
        LogRecorder log;
        {
            // Optional, because the device is full in just one of the cases. It goes away at the
            // end of the block, before the checks.
            std::optional<DeviceThatCannotGrow> device;
            if (c.deviceFull) {
                device.emplace();
            }
            multiplier().onBuild();
            longWork.finish();
        }
        // The text stops before the duration, which differs from run to run.
        EXPECT_TRUE(log.containsPart("Multiplying the selection in a grid ... failed after ")) << log.getMessages().size();
        EXPECT_TRUE(log.containsPart(c.reason));
        EXPECT_FALSE(log.containsPart("Multiplying the selection in a grid ... done"));
        EXPECT_TRUE(GenericMessageDialog::get().getMessage().ends_with(c.reason)) << GenericMessageDialog::get().getMessage();
        // Otherwise the message of this case would still be open when the next one reads the
        // dialog.
        closeOpenDialogs();
    }
    // The controller is shared with later tests, so the usual wait is put back. The checks above
    // are EXPECTs, which do not leave the test early, so a failed one does not skip this line.
    longWork.setWaitInFrameMs(LongWorkController::WaitInFrameMs);
}

// The build reads the selection first: when the read finds no memory, the message names the multiplication.
TEST_F(MultiplierTests, aBuildWhoseSelectionCannotBeReadSaysTheMultiplicationWasRefused)
{
    setExtraContent([] { static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process(); });
    closeOpenDialogs();
    setUpPair();
    auto const worldBefore = getWorld();
    auto& grid = multiplier().getGridParameters();
    grid = {};
    grid._horizontalNumber = 2;
    grid._horizontalDistance = 50;
    // One byte is too little for the array of any object, so the build fails at its first step,
    // reading the selection, before a copy is made.
    _TOProvider::testOnly_setLargestArrayBytes(1);
    multiplier().onBuild();
    LongWorkController::get().finish();
    // Lifts the bound again before the world is read for the comparison below.
    _TOProvider::testOnly_setLargestArrayBytes(0);

    EXPECT_EQ(
        "The multiplication could not be made: there was not enough memory to read the objects for it. The world is kept as it was.",
        GenericMessageDialog::get().getMessage());
    EXPECT_EQ(worldBefore, getWorld());
    EXPECT_FALSE(multiplier().isUndoAvailable());
    closeOpenDialogs();
}

#if !defined(__SANITIZE_ADDRESS__)
// Copies that the host has no memory for are given up before they reach the world, with the same words. An operator
// new that finds no memory ends a process under AddressSanitizer, so the test is left out there.
TEST_F(MultiplierTests, copiesWithoutHostMemoryForThemAreRefusedAndKeepTheWorld)
{
    setExtraContent([] { static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process(); });
    closeOpenDialogs();
    // A single solid instead of the pair: 1,000 x 1,000 places then hold 1,000,000 objects, which
    // the limit still allows. The pair would be refused for its number and the memory would not be
    // tried.
    setWorld(DescCreationService::get().createRectangle({}, {40, 20}, {1, 1}, 1.0f));
    _facade->setSelection({40, 20}, 0.3f);
    EditorState::get().updateSelection();
    auto const worldBefore = getWorld();
    auto& grid = multiplier().getGridParameters();
    grid = {};
    grid._horizontalNumber = 1000;
    grid._verticalNumber = 1000;
    {
        // A million copies take several hundred megabytes.
        AddressSpaceCap cap(size_t(128) << 20);
        multiplier().onBuild();
        LongWorkController::get().finish();
    }
    EXPECT_EQ(_SimulationFacade::EditMemoryShortageMessage, GenericMessageDialog::get().getMessage());
    EXPECT_EQ(worldBefore, getWorld());
    EXPECT_EQ(1u, _facade->getSelectionShallowData().numObjects);
    closeOpenDialogs();
}
#endif

TEST_F(MultiplierTests, thePanelRepairsOutOfRangeInputsAtTheEndOfTheFrame)
{
    setUpPair();
    auto& grid = multiplier().getGridParameters();
    // Written straight into the parameters, past the input fields, so that it is the panel's own
    // repair that is tested and not the check of typed text.
    grid._horizontalNumber = 0;
    grid._verticalDistance = -4;
    auto& random = multiplier().getRandomParameters();
    random._minAngle = 90;
    random._maxAngle = 45;
    random._number = -2;
    // Draws the panel in a plain window of its own. The actions it collects are dropped at the end
    // of the frame, as this test needs none of them.
    setExtraContent([] {
        std::vector<std::function<void()>> actions;
        ImGui::Begin("Multiplier test");
        MultiplierWidget::get().processContent(actions);
        ImGui::End();
    });
    runFrames(2);
    // grid and random are references into the widget, so they show the repaired values without
    // being fetched again.
    EXPECT_EQ(1, grid._horizontalNumber);
    EXPECT_FLOAT_EQ(0, grid._verticalDistance);
    // Of the contradicting pair 90 and 45 the minimum wins: it stays at 90 and the maximum follows
    // it.
    EXPECT_FLOAT_EQ(90, random._maxAngle) << "the maximum is raised";
    EXPECT_FLOAT_EQ(90, random._minAngle);
    EXPECT_EQ(1, random._number);
    EXPECT_TRUE(drawnText().contains("Grid multiplier"));
    EXPECT_TRUE(drawnText().contains("Build"));
}

TEST_F(MultiplierTests, aTypedNumberOfCopiesOrDistanceBeyondItsBoundIsTakenAtItWithAWord)
{
    // One input typed into one field: where the field is, what is typed, the message expected
    // meanwhile and the value that is finally taken.
    struct Case
    {
        int mode;
        std::string row;
        std::string column;  // the grid's column; empty for the random panel, whose field stands left of its label
        std::string typed;
        std::string message;
        // Read through a function, because the parameter changes after the case was set up; double
        // holds the integer numbers and the float distances alike.
        std::function<double()> value;
        double taken;
    };
    setUpPair();
    auto& grid = multiplier().getGridParameters();
    auto& random = multiplier().getRandomParameters();
    setExtraContent([] {
        std::vector<std::function<void()>> actions;
        ImGui::SetNextWindowSize({600, 500});
        ImGui::Begin("Multiplier test");
        MultiplierWidget::get().processContent(actions);
        ImGui::End();
    });
    // "1e30" is far beyond what an int holds, so it must be bounded before it is converted: the
    // result is 2147483646, one below the largest int.
    for (auto const& c : std::vector<Case>{
             {0, "Number of copies", "Horizontal", "0", "Must be at least 1, taken as 1", [&] { return grid._horizontalNumber; }, 1},
             {0,
              "Number of copies",
              "Vertical",
              "1e30",
              "Must lie between 1 and 2147483646, taken as 2147483646",
              [&] { return grid._verticalNumber; },
              2147483646},
             {0, "Distance", "Vertical", "-4", "Must be at least 0, taken as 0", [&] { return grid._verticalDistance; }, 0},
             {1, "Number of copies", "", "-2", "Must be at least 1, taken as 1", [&] { return random._number; }, 1},
         }) {
        SCOPED_TRACE(c.row + " " + c.column + ": " + c.typed);
        // Puts back both sets, so that the value taken in one case is not already there in the
        // next.
        grid = _grid;
        random = _random;
        multiplier().setMode(c.mode);
        runFrames(2);
        auto row = drawnText().find(c.row);
        ASSERT_TRUE(row) << drawnText().describe();
        // The middle of the label's height is also the height of its field, so label and column
        // heading together give the point to click.
        auto y = (row->first.y + row->second.y) / 2;
        if (c.column.empty()) {
            clickAt({row->first.x - 90, y});
        } else {
            auto column = findTextCenter(c.column);
            ASSERT_TRUE(column);
            clickAt({column->x, y});
        }
        // CTRL+A selects the old number, so that the typed characters replace it instead of being
        // added to it.
        pressKey(GLFW_KEY_A, true);
        typeCharacters(c.typed);
        runFrame();
        // The message is already there while typing; the value is compared after ENTER has
        // confirmed it.
        EXPECT_TRUE(drawnText().contains(c.message)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_EQ(c.taken, c.value());
    }
}

TEST_F(MultiplierTests, storedModeAndNumbersOutsideWhatThePanelOffersAreMovedIntoIt)
{
    struct Case
    {
        int storedMode;
        int storedNumber;
        int mode;
        int number;
    };
    auto& settings = GlobalSettings::get();
    // Modes are 0 and 1, so 5 moves to 1 and -2 to 0. Numbers start at 1, so -3 and 0 become 1.
    // The last case lies within both ranges and must stay as stored.
    for (auto const& c : std::vector<Case>{
             {5, -3, 1, 1},
             {-2, 0, 0, 1},
             {1, 7, 1, 7},
         }) {
        settings.setInt("editors.multiplier.mode", c.storedMode);
        for (auto const& key : {"editors.multiplier.grid.horizontal number", "editors.multiplier.grid.vertical number", "editors.multiplier.random.number"}) {
            settings.setInt(key, c.storedNumber);
        }
        // Reads the settings again, as at a start of the program; storing them alone does not
        // change the widget.
        multiplier().init();
        EXPECT_EQ(c.mode, multiplier().getMode()) << c.storedMode;
        EXPECT_EQ(c.number, multiplier().getGridParameters()._horizontalNumber) << c.storedNumber;
        EXPECT_EQ(c.number, multiplier().getGridParameters()._verticalNumber) << c.storedNumber;
        EXPECT_EQ(c.number, multiplier().getRandomParameters()._number) << c.storedNumber;
    }
}

TEST_F(MultiplierTests, theModeTabsShowTheirPictogramsOfTheIconFont)
{
    setUpPair();
    setExtraContent([] {
        std::vector<std::function<void()>> actions;
        ImGui::Begin("Multiplier test");
        MultiplierWidget::get().processContent(actions);
        ImGui::End();
    });
    runFrames(2);
    auto grid = drawnText().find(EditorIcons::Grid);
    auto dice = drawnText().find(EditorIcons::Dice);
    // Both results are dereferenced below, so the test has to stop here if one is missing.
    ASSERT_TRUE(grid && dice) << drawnText().describe();
    EXPECT_LT(grid->first.x, dice->first.x) << "grid first, random second";
}
