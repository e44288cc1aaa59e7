/*
 * Plays a user at the image import, signal list, world resize and picture size dialogs and checks
 * the effect on the simulation, the view or the calling code. The fixture builds a 200 x 100 world
 * and installs one callback that processes the delayed executions, the message dialog and three of
 * the dialogs, so these advance only when a frame is run. A test therefore opens a dialog, runs
 * frames, looks up a drawn text, clicks or types relative to it, and runs frames again before it
 * asserts. The dialogs, simulation and viewport are reached through get() and outlive a test,
 * which is why the tests close what they opened and TearDown closes the message and the
 * simulation.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/PictureService.h"
#include "Base/TemporaryFolder.h"
#include "Data/Description/ContentDesc.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Utility/ImageToPatternDialog.h"
#include "Gui/Dialogs/Utility/ResizeWorldDialog.h"
#include "Gui/Dialogs/Utility/SavePictureDialog.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "GuiTestHarness.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    // Joins the RGB triples into one byte sequence in the given order. The caller must pass size.x
    // * size.y triples: a size of {3, 2} takes six of them and gives 18 bytes.
    PictureData makePicture(IntVector2D const& size, std::vector<std::array<uint8_t, 3>> const& pixels)
    {
        PictureData result{.size = size, .pixels = {}};
        for (auto const& pixel : pixels) {
            result.pixels.insert(result.pixels.end(), pixel.begin(), pixel.end());
        }
        return result;
    }

    // All three positions fit into the fixture's world of 200 x 100, with two objects close
    // together and one far to the right. The resize tests count on exactly three: unchanged after
    // OK or Cancel, doubled to six when the width is doubled with scaling.
    ContentDesc threeSolids()
    {
        ContentDesc result;
        for (float x : {20.0f, 30.0f, 150.0f}) {
            ObjectDesc object;
            object._type = SolidDesc();
            object._pos = {x, 40};
            result._objects.push_back(object);
        }
        return result;
    }
}

class UtilityDialogsTests : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        SimulationFacade::get()->newSimulation(0, {200, 100}, SimulationParameters());
        // This is the middle of the world created above. The picture test expects its objects
        // around {100, 50}, so world size and centre have to change together with it.
        Viewport::get().setCenterInWorldPos({100, 50});
        // Runs once per frame. The delayed executions come first, so whatever a dialog schedules
        // there during a frame is not reached before the next one; a click therefore needs several
        // frames to take full effect. ImageToPatternDialog is not processed here, as the tests
        // call its onImageChosen directly.
        setContent([] {
            DelayedExecutionController::get().process();
            static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
            static_cast<MainLoopEntity&>(SignalsBufferDialog::get()).process();
            static_cast<MainLoopEntity&>(ResizeWorldDialog::get()).process();
            static_cast<MainLoopEntity&>(SavePictureDialog::get()).process();
        });
    }

    // Closing the message runs frames and clicks, so it has to happen while the harness and the
    // simulation still exist; the base class is taken down last.
    void TearDown() override
    {
        closeMessage();
        SimulationFacade::get()->closeSimulation();
        GuiTest::TearDown();
    }

    // Does nothing without an open message, so TearDown can call it after every test. The frames
    // before the click let the OK button be drawn, since clickText works on drawn texts; those
    // after it let the dialog close.
    void closeMessage()
    {
        if (GenericMessageDialog::get().isOpen()) {
            runFrames(2);
            clickText("OK");
            runFrames(3);
        }
    }

    // Replaces the text of the resize dialog's width field, as a person does: click, select all, type, enter.
    void typeIntoWidthField(std::string const& text)
    {
        // The field itself has no text known in advance, so its label serves as the anchor: the
        // field lies to the left, and 150 pixels in that direction hits it. A failed ASSERT leaves
        // only this helper, not the test that called it.
        auto widthLabel = findTextCenter("Width");
        ASSERT_TRUE(widthLabel);
        typeOver({widthLabel->x - 150, widthLabel->y}, text);
        pressKey(GLFW_KEY_ENTER);
    }

    // GoogleTest creates a new fixture object for each test, so no test sees the pictures written
    // by another.
    TemporaryFolder _folder;
};

// The pattern is put into the world as long work, finished here at once.
TEST_F(UtilityDialogsTests, brightPixelsOfAPictureBecomeSelectedObjectsAtTheViewCentre)
{
    auto path = _folder.path() / "pattern.png";
    // Four of the six pixels count. {0, 0, 0} and {20, 20, 20} are dropped, while {0, 21, 0} is
    // kept although its channels add up to less than 60: one channel above 20 is enough, and
    // neither sum nor average decides.
    PictureService::get().writePngFile(makePicture({3, 2}, {{255, 0, 0}, {0, 0, 0}, {0, 0, 255}, {20, 20, 20}, {200, 200, 200}, {0, 21, 0}}), path);
    ImageToPatternDialog::get().onImageChosen(path);
    LongWorkController::get().finish();

    auto content = SimulationFacade::get()->getSimulationData();
    EXPECT_EQ(content._objects.size(), 4);
    EXPECT_EQ(SimulationFacade::get()->getSelectedSimulationData(false)._objects.size(), 4);
    for (auto const& object : content._objects) {
        // The picture is only 3 x 2 pixels, so its objects lie close around the view centre; the
        // tolerance leaves room for their spacing.
        EXPECT_NEAR(object._pos.x, 100, 3);
        EXPECT_NEAR(object._pos.y, 50, 3);
    }
}

TEST_F(UtilityDialogsTests, darkPicturesAddNothingAndUnreadableOrOversizedPicturesAreRefused)
{
    auto dark = _folder.path() / "dark.png";
    // The brightest channel here is 20, just below the 21 that makes an object in the test above.
    PictureService::get().writePngFile(makePicture({2, 1}, {{20, 20, 20}, {0, 5, 10}}), dark);
    ImageToPatternDialog::get().onImageChosen(dark);
    LongWorkController::get().finish();
    EXPECT_TRUE(SimulationFacade::get()->getSimulationData()._objects.empty());

    auto noImage = _folder.path() / "no image.png";
    // The name ends in .png but the content is plain text, so it is reading the content that
    // fails.
    writeFile(noImage, "this is no picture");
    ImageToPatternDialog::get().onImageChosen(noImage);
    EXPECT_EQ(GenericMessageDialog::get().getMessage(), "The image could not be read.");
    // Closed so that the message checked next can only come from the next picture.
    closeMessage();

    auto large = _folder.path() / "large.png";
    // One pixel wider than the world, while the height of 1 fits easily: exceeding a single
    // direction is enough for a refusal.
    PictureService::get().writePngFile(makePicture({201, 1}, std::vector<std::array<uint8_t, 3>>(201, {255, 255, 255})), large);
    ImageToPatternDialog::get().onImageChosen(large);
    EXPECT_EQ(GenericMessageDialog::get().getMessage(), "The image is too large for the world: 201 x 1 pixels do not fit into a world of 200 x 100.");
    EXPECT_TRUE(SimulationFacade::get()->getSimulationData()._objects.empty());
}

TEST_F(UtilityDialogsTests, signalCountIsLimitedAndAdoptHandsBackEveryEntry)
{
    std::vector<SignalEntryDesc> adopted;
    auto& dialog = SignalsBufferDialog::get();
    std::vector<SignalEntryDesc> entries(2);
    // Five channels and one channel, both fewer than the eight of a full entry, to show which
    // entry the dialog fills up.
    entries[0]._channels = {1, 2, 3, 4, 5};
    entries[1]._channels = {0.5f};
    dialog.open(entries, [&](std::vector<SignalEntryDesc> const& result) { adopted = result; });
    runFrames(3);
    EXPECT_TRUE(drawnText().contains("Number of signals")) << drawnText().describe();
    EXPECT_EQ(dialog.getSignals()[0], (std::vector<float>{1, 2, 3, 4, 5, 0, 0, 0})) << "the selected entry is filled up to 8 channels";
    EXPECT_EQ(dialog.getSignals()[1].size(), 1) << "an entry never selected keeps its channels";

    // Growing from 2 entries stops at 32 instead of 40. Shrinking to 3 then keeps the two original
    // entries and the first added one, which is why adopted[1] still has its single channel and
    // adopted[2] has eight zeros.
    dialog.setSignalCount(40);
    EXPECT_EQ(dialog.getSignals().size(), 32);
    dialog.setSignalCount(3);
    runFrames(2);
    clickText("Adopt");
    runFrames(3);
    // Has to stop the test on a mismatch, as the next lines index into the result.
    ASSERT_EQ(adopted.size(), 3);
    EXPECT_EQ(adopted[1]._channels, (std::vector<float>{0.5f}));
    EXPECT_EQ(adopted[2]._channels, std::vector<float>(8, 0.0f));
    EXPECT_FALSE(dialog.isOpen());
}

// Enters the count through the drawn field, whereas the test above calls setSignalCount directly.
TEST_F(UtilityDialogsTests, aTypedSignalCountBeyondItsBoundIsTakenAtItWithAWord)
{
    struct Case
    {
        std::string typed;
        std::string message;
        size_t taken;
    };
    auto& dialog = SignalsBufferDialog::get();
    for (auto const& [typed, message, taken] : std::vector<Case>{
             {"40", "Must lie between 0 and 32, taken as 32", 32},
             {"-3", "Must lie between 0 and 32, taken as 0", 0},
         }) {
        SCOPED_TRACE(typed);
        // Empty until the callback runs, which tells a dialog that adopted nothing from one that
        // adopted 0 entries, the result expected for "-3".
        std::optional<size_t> adoptedCount;
        dialog.open(std::vector<SignalEntryDesc>(2), [&](std::vector<SignalEntryDesc> const& result) { adoptedCount = result.size(); });
        runFrames(3);
        auto label = drawnText().find("Number of signals");
        ASSERT_TRUE(label) << drawnText().describe();
        // find yields two opposite corners of the text. Their mean y is the middle of the row, and
        // the count field lies 90 pixels left of the label.
        typeOver({label->first.x - 90, (label->first.y + label->second.y) / 2}, typed);
        runFrame();
        // Checked before Enter, while the typed text is still in the field.
        EXPECT_TRUE(drawnText().contains(message)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        clickText("Adopt");
        runFrames(3);
        EXPECT_EQ(adoptedCount, taken);
    }
}

TEST_F(UtilityDialogsTests, reopenedSignalDialogReplacesTheCallbackAndEmptyListsAreAdopted)
{
    auto& dialog = SignalsBufferDialog::get();
    bool firstCalled = false;
    std::optional<size_t> adoptedCount;
    dialog.open(std::vector<SignalEntryDesc>(2), [&](std::vector<SignalEntryDesc> const&) { firstCalled = true; });
    runFrames(3);
    // Opened while the first call is still showing, and with the genome entry type. From here on
    // only this callback may be called; firstCalled would reveal the old one.
    dialog.open(std::vector<SignalEntryGenomeDesc>(4), [&](std::vector<SignalEntryGenomeDesc> const& result) { adoptedCount = result.size(); });
    // Taken as 0, the lower end of the range, so the list becomes empty and there is no entry left
    // for an "Edit signal" part.
    dialog.setSignalCount(-3);
    runFrames(3);
    EXPECT_FALSE(drawnText().contains("Edit signal"));
    clickText("Adopt");
    runFrames(3);
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(adoptedCount, 0);
}

TEST_F(UtilityDialogsTests, resizingKeepsTheWorldOrScalesItsContent)
{
    auto simulation = SimulationFacade::get();
    simulation->setSimulationData(threeSolids());
    // Moves the time away from 0. Otherwise the check for timestep 3 could not tell a world that
    // was kept from one that was created anew.
    simulation->calcTimesteps(3);
    auto before = simulation->getSimulationData();

    auto& dialog = ResizeWorldDialog::get();
    dialog.open();
    runFrames(3);
    EXPECT_EQ(dialog.getNewSize(), IntVector2D(200, 100));
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(simulation->getWorldSize(), IntVector2D(200, 100));
    EXPECT_EQ(simulation->getCurrentTimestep(), 3);
    auto after = simulation->getSimulationData();
    ASSERT_EQ(after._objects.size(), 3);
    for (size_t i = 0; i < 3; ++i) {
        // Compares by index, so confirming an unchanged size must also keep the order of the
        // objects.
        EXPECT_NEAR(after._objects[i]._pos.x, before._objects[i]._pos.x, 0.01);
    }

    dialog.open();
    runFrames(3);
    auto switchLabel = drawnText().find("Scale content");
    ASSERT_TRUE(switchLabel);
    // The switch is drawn left of its label, so the click goes 20 pixels to the left at the
    // label's mid-height.
    clickAt({switchLabel->first.x - 20, (switchLabel->first.y + switchLabel->second.y) / 2});
    EXPECT_TRUE(dialog.isScaleContent());
    typeIntoWidthField("400");
    runFrame();
    EXPECT_EQ(dialog.getNewSize(), IntVector2D(400, 100));
    clickText("OK");
    runFrames(3);
    EXPECT_EQ(simulation->getWorldSize(), IntVector2D(400, 100));
    // The width grows by 400 / 200 = 2 and the height stays at 100, giving 3 * 2 = 6 objects:
    // scaling adds objects rather than only moving the existing ones.
    EXPECT_EQ(simulation->getSimulationData()._objects.size(), 6) << "the content is adapted to the doubled width";
}

TEST_F(UtilityDialogsTests, aResizedWorldRunsOnIfItRanAndStaysPausedIfNot)
{
    auto simulation = SimulationFacade::get();
    auto& dialog = ResizeWorldDialog::get();
    // The order matters. The first pass resizes 200 to 300 while running and is paused at its end,
    // so the second starts paused and resizes 300 to 200; both are real changes of size.
    for (auto const running : {true, false}) {
        if (running) {
            simulation->runSimulation();
        }
        dialog.open();
        runFrames(3);
        typeIntoWidthField(running ? "300" : "200");
        clickText("OK");
        runFrames(3);
        // Has to be read before the pause below, which would hide whether the world ran on.
        EXPECT_EQ(running, simulation->isSimulationRunning()) << running;
        simulation->pauseSimulation();
        EXPECT_EQ(running ? 300 : 200, simulation->getWorldSize().x) << running;
    }
}

TEST_F(UtilityDialogsTests, afterResizingTheViewLiesInsideTheNewWorld)
{
    auto& dialog = ResizeWorldDialog::get();
    struct ViewCase
    {
        RealVector2D centerBefore;
        std::string typedWidth;
        RealVector2D centerAfter;
    };
    // Both cases halve the width from 200 to 100. A centre at x = 150 would lie outside and ends
    // at 50, while {40, 30} lies inside and must not move.
    for (auto const& [centerBefore, typedWidth, centerAfter] : std::vector<ViewCase>{{{150, 50}, "100", {50, 50}}, {{40, 30}, "100", {40, 30}}}) {
        // The case before left a world 100 wide, so each one starts from a new world and sets the
        // centre afterwards.
        SimulationFacade::get()->newSimulation(0, {200, 100}, SimulationParameters());
        Viewport::get().setCenterInWorldPos(centerBefore);
        dialog.open();
        runFrames(3);
        typeIntoWidthField(typedWidth);
        clickText("OK");
        runFrames(3);
        EXPECT_EQ(IntVector2D(100, 100), SimulationFacade::get()->getWorldSize());
        EXPECT_EQ(centerAfter, Viewport::get().getCenterInWorldPos()) << centerBefore.x;
    }
}

TEST_F(UtilityDialogsTests, aSizeOutsideTheLoadersRangeIsTakenAtItsEndWithAWordAndStaysEditable)
{
    struct Case
    {
        std::string typed;
        std::string message;
        int taken;
        int afterPlus;
    };
    auto simulation = SimulationFacade::get();
    simulation->setSimulationData(threeSolids());
    auto& dialog = ResizeWorldDialog::get();
    // Both ends are tried with a value just outside and one further away. From 1 the plus button
    // leads to 2; at 10000 it changes nothing. 1e30 does not even fit into an int, so it must be
    // limited before it becomes one.
    for (auto const& [typed, message, taken, afterPlus] : std::vector<Case>{
             {"-5", "Must lie between 1 and 10000, taken as 1", 1, 2},
             {"0", "Must lie between 1 and 10000, taken as 1", 1, 2},
             {"10001", "Must lie between 1 and 10000, taken as 10000", 10000, 10000},
             {"1e30", "Must lie between 1 and 10000, taken as 10000", 10000, 10000}}) {
        SCOPED_TRACE(typed);
        dialog.open();
        runFrames(3);
        auto widthLabel = findTextCenter("Width");
        ASSERT_TRUE(widthLabel);
        typeOver({widthLabel->x - 150, widthLabel->y}, typed);
        runFrame();
        EXPECT_TRUE(drawnText().contains(message)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_EQ(taken, dialog.getNewSize().x);

        auto plusButtons = drawnText().findAll("+");
        ASSERT_EQ(2, plusButtons.size()) << "width and height each have their step buttons";
        // Clicked by position because "+" is drawn twice; the first one found belongs to the
        // width.
        clickAt({(plusButtons[0].first.x + plusButtons[0].second.x) / 2, (plusButtons[0].first.y + plusButtons[0].second.y) / 2});
        EXPECT_EQ(afterPlus, dialog.getNewSize().x);
        EXPECT_FALSE(drawnText().contains("Infinity")) << drawnText().describe();
        // Cancel drops the size taken by the field, so the world stays as it was and the next case
        // opens with 200 x 100 again.
        clickText("Cancel");
        runFrames(3);
        EXPECT_EQ(simulation->getWorldSize(), IntVector2D(200, 100));
    }
    EXPECT_EQ(simulation->getSimulationData()._objects.size(), 3);
}

TEST_F(UtilityDialogsTests, aPictureSizeBeyondWhatTheGpuRendersIsTakenAtItsEndWithAWordInTheDialog)
{
    // The upper bound depends on the graphics hardware, so the typed texts and expected messages
    // are built from it instead of being fixed.
    auto maxExtent = RenderingFacade::get()->getMaxPictureExtent();
    // With an extent of 1 both ends of the range would coincide and the cases could not tell them
    // apart.
    ASSERT_GT(maxExtent, 1);
    auto& dialog = SavePictureDialog::get();
    struct Case
    {
        std::string typed;
        int taken;
    };
    for (auto const& [typed, taken] : std::vector<Case>{{"1e30", maxExtent}, {std::to_string(maxExtent + 1), maxExtent}, {"0", 1}, {"-7", 1}}) {
        SCOPED_TRACE(typed);
        dialog.open();
        runFrames(3);
        auto widthLabel = findTextCenter("Width");
        ASSERT_TRUE(widthLabel);
        typeOver({widthLabel->x - 150, widthLabel->y}, typed);
        runFrame();
        // For "0" the text ends in "taken as 1", for the two large inputs in the maximum itself.
        auto message = "Must lie between 1 and " + std::to_string(maxExtent) + ", taken as " + std::to_string(taken);
        EXPECT_TRUE(drawnText().contains(message)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_EQ(taken, dialog.getWidth());
        clickText("Cancel");
        runFrames(3);
    }
}
