/*
 * Clicks through the parameters main window and compares what it does with the parameter sets the
 * facade holds. The fixture draws the window, the message dialog and the delayed executions in
 * each frame, so a click or a change made from outside shows its effect only after further frames
 * have run. Tests change the facade's parameters directly or through ParametersEditService, let
 * the window pick this up, and then check the selection, the recorded writes, the files and the
 * dialog text. Order number 0 is the base, and the other locations follow from 1.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"
#include "ParameterDifferences.h"
#include "ParametersEditorTest.h"

// The window and the dialog are singletons that outlive a single test. A test that opens a message
// therefore closes it again, and one that collapses a section expands it again, or the next test
// would start in that state.
class SimulationParametersMainWindowTests : public ParametersEditorTest
{
protected:
    void SetUp() override
    {
        ParametersEditorTest::SetUp();
        settleParameters();
        auto& window = SimulationParametersMainWindow::get();
        window.init();
        window.setOn(true);
        // A message becomes visible, and delayed work is carried out, only because both are
        // processed here along with the window. The dialog is processed through its MainLoopEntity
        // base.
        setContent([&window] {
            window.process();
            static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
            DelayedExecutionController::get().process();
        });
        runFrames(3);
    }

    // The folder is shared by the tests and is not emptied, so each file needs a name of its own.
    // An existing folder is no error for create_directories.
    static std::filesystem::path tempFile(std::string const& name)
    {
        auto folder = std::filesystem::temp_directory_path() / "kivo-parameters-window-tests";
        std::filesystem::create_directories(folder);
        return folder / name;
    }
};

TEST_F(SimulationParametersMainWindowTests, theTableShowsEveryLocationWithItsStrengthOrOpacity)
{
    for (auto const& text : {"Base parameters", "Layer", "Radiation", "50.0%", "100.0%"}) {
        EXPECT_TRUE(drawnText().contains(text)) << "'" << text << "' is not shown; the frame drew:\n" << drawnText().describe();
    }
    EXPECT_TRUE(facade->writes.empty()) << "an untouched window wrote the parameters";
}

TEST_F(SimulationParametersMainWindowTests, theSelectionFollowsItsLocationAndFallsBackToTheLastOne)
{
    // The fixture's parameters hold a layer at order number 1 and a source at 2.
    clickText("Radiation");
    runFrame();
    EXPECT_EQ(2, SimulationParametersMainWindow::get().getSelectedOrderNumber());

    // The source moves in front of the layer: the selection moves with it.
    ParametersEditService::get().decreaseOrderNumber(facade->parameters, facade->referenceParameters, 2);
    runFrame();
    EXPECT_EQ(1, SimulationParametersMainWindow::get().getSelectedOrderNumber());

    // This removes the source, which is at 1 by now. The layer moves from 2 to 1 and is the last
    // location, so a selection of 1 remains valid and now means the layer.
    ParametersEditService::get().deleteLocation(facade->parameters, facade->referenceParameters, 1);
    runFrame();
    EXPECT_EQ(1, SimulationParametersMainWindow::get().getSelectedOrderNumber());
    // With the layer gone as well only the base is left, and the selection has to drop to 0.
    ParametersEditService::get().deleteLocation(facade->parameters, facade->referenceParameters, 1);
    runFrame();
    EXPECT_EQ(0, SimulationParametersMainWindow::get().getSelectedOrderNumber());
}

TEST_F(SimulationParametersMainWindowTests, savedParametersLoadBackEqualAndABrokenFileChangesNothing)
{
    auto& window = SimulationParametersMainWindow::get();
    auto saved = facade->parameters;
    // Fractions such as 0.375 and 0.125 are exact in binary, so the comparison for equality after
    // the round trip is not disturbed by rounding.
    saved.layerOpacity.layerValues[0] = 0.375f;
    // The file keeps a layer's override only while it is switched on; switched off, the layer shows the base value.
    saved.backgroundColor.layerValues[0] = {{0.5f, 0.25f, 0.125f}, true};
    facade->parameters = saved;
    auto file = tempFile("round-trip.settings.json");
    window.saveParametersFile(file.string());

    // Both sets go back to their defaults, so that equality with the saved values can only come
    // from the file.
    facade->parameters = SimulationParameters();
    facade->referenceParameters = SimulationParameters();
    window.openParametersFile(file.string());
    // A file holds no location ids: reading gives the locations ids of their own.
    std::copy(std::begin(facade->parameters.layerLocationIds), std::end(facade->parameters.layerLocationIds), saved.layerLocationIds);
    std::copy(std::begin(facade->parameters.sourceLocationIds), std::end(facade->parameters.sourceLocationIds), saved.sourceLocationIds);
    EXPECT_TRUE(facade->parameters == saved) << describeDifferences(facade->parameters, saved);
    // The saved copy carries the location ids of the loaded current parameters by now, so this
    // also expects the reference to have received the same ids.
    EXPECT_TRUE(facade->referenceParameters == saved);

    auto broken = tempFile("broken.settings.json");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the window opens the file. The JSON breaks off after a key and cannot be parsed.
    std::ofstream(broken) << "{ \"not\": ";
    // Opening the valid file has been recorded as a write, which must not count for the broken
    // one.
    facade->writes.clear();
    window.openParametersFile(broken.string());
    runFrames(2);
    EXPECT_TRUE(facade->writes.empty());
    EXPECT_TRUE(facade->parameters == saved);
    // Only the beginning is compared, because the reason that follows the path comes from the code
    // that reads the file.
    EXPECT_THAT(
        GenericMessageDialog::get().getMessage(),
        ::testing::StartsWith("The selected file could not be opened.\n\nCould not load the simulation parameters from '" + broken.string() + "': "));
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
}

TEST_F(SimulationParametersMainWindowTests, toolbarEditsChangeCurrentAndReferenceTogetherAndKeepTheSelectionOnTheEditedLocation)
{
    auto constexpr AddLayerIcon = "\uF5FD";  // the only one while there is no layer in the table
    auto constexpr AddSourceIcon = "\uF185";
    auto constexpr MoveUpIcon = "\uF077";
    auto constexpr DeleteIcon = "\uF068";
    // Without any location the window can only select the base, so the order numbers expected
    // below start from 0.
    facade->parameters = SimulationParameters();
    facade->referenceParameters = SimulationParameters();
    runFrames(2);

    clickText(AddLayerIcon);
    runFrame();
    // Later steps read the first layer and the first source, so a failed insertion ends the test
    // here.
    ASSERT_EQ(1, facade->parameters.numLayers);
    EXPECT_EQ(1, facade->referenceParameters.numLayers);
    EXPECT_EQ(1, SimulationParametersMainWindow::get().getSelectedOrderNumber());

    clickText(AddSourceIcon);
    runFrame();
    ASSERT_EQ(1, facade->parameters.numSources);
    EXPECT_EQ(1, facade->referenceParameters.numSources);
    EXPECT_EQ(2, SimulationParametersMainWindow::get().getSelectedOrderNumber());

    // The source moves from 2 to 1 and the layer from 1 to 2. The selection has to follow the
    // source, because the delete button acts on the selected location.
    clickText(MoveUpIcon);
    runFrame();
    EXPECT_EQ(1, facade->parameters.sourceOrderNumbers[0]);
    EXPECT_EQ(1, facade->referenceParameters.sourceOrderNumbers[0]);
    EXPECT_EQ(1, SimulationParametersMainWindow::get().getSelectedOrderNumber());

    // Deleting the source at 1 brings the layer back from 2 to 1, where the selection stays.
    clickText(DeleteIcon);
    runFrame();
    EXPECT_EQ(0, facade->parameters.numSources);
    EXPECT_EQ(0, facade->referenceParameters.numSources);
    EXPECT_EQ(1, facade->parameters.numLayers);
    EXPECT_EQ(1, SimulationParametersMainWindow::get().getSelectedOrderNumber());
}

TEST_F(SimulationParametersMainWindowTests, pastingReferenceValuesNeedsTheSameLocationsAndNeverChangesTheCurrentValues)
{
    auto constexpr CopyIcon = "\uF0C5";
    auto constexpr PasteReferenceIcon = "\uF0EA";  // drawn last of the two paste buttons
    auto copied = facade->parameters;
    clickText(CopyIcon);
    runFrame();

    // The clipboard holds a layer and a source, while the current parameters keep just the layer,
    // so the counts no longer match.
    ParametersEditService::get().deleteLocation(facade->parameters, facade->referenceParameters, 2);
    // Taken after the deletion, which changes the reference too.
    auto referenceBefore = facade->referenceParameters;
    clickText(PasteReferenceIcon);
    runFrames(2);
    EXPECT_EQ(
        "The number of layers and radiation sources of the current simulation parameters must match with those from the clipboard.",
        GenericMessageDialog::get().getMessage());
    EXPECT_TRUE(facade->referenceParameters == referenceBefore);
    clickText("OK");
    runFrames(2);

    // Only the current parameters get their source back. The reference still lacks it, so the
    // paste can succeed only if the clipboard is compared with the current parameters.
    facade->parameters = copied;
    // A value that differs from the clipboard would reveal a paste that also overwrites the
    // current parameters.
    facade->parameters.glow.baseValue = 0.75f;
    auto current = facade->parameters;
    clickText(PasteReferenceIcon);
    runFrame();
    EXPECT_TRUE(facade->referenceParameters == copied);
    EXPECT_TRUE(facade->parameters == current);
}

TEST_F(SimulationParametersMainWindowTests, addingALayerBeyondTheLimitShowsTheMessageAndChangesNothing)
{
    auto constexpr AddLayerIcon = "\uF5FD";
    facade->parameters = SimulationParameters();
    facade->referenceParameters = SimulationParameters();
    // This fills the table exactly to the limit, so that the next click is the first one that has
    // to be refused.
    for (int i = 0; i < MAX_LAYERS; ++i) {
        ParametersEditService::get().insertDefaultLayer(facade->parameters, facade->referenceParameters, 0, facade->worldSize);
    }
    // With the overview collapsed, only the toolbar shows the layer glyph.
    runFrames(2);
    clickText("Overview");
    runFrames(2);
    auto before = facade->parameters;
    clickText(AddLayerIcon);
    runFrames(2);
    EXPECT_EQ(MAX_LAYERS, facade->parameters.numLayers);
    EXPECT_TRUE(facade->parameters == before);
    EXPECT_EQ("The maximum number of layers has been reached.", GenericMessageDialog::get().getMessage());
    clickText("OK");
    runFrames(2);
    // Expands the overview again for the tests that follow.
    clickText("Overview");
    runFrames(2);
}

TEST_F(SimulationParametersMainWindowTests, valuesOutsideTheSpecificationInAFileAreClampedWhenItIsOpened)
{
    auto& window = SimulationParametersMainWindow::get();
    auto outOfRange = facade->parameters;
    outOfRange.glow.baseValue = 7.0f;  // the specification allows 0 to 1
    // Assigned directly to the facade, so that 7.0 reaches the file without passing through an
    // editor.
    facade->parameters = outOfRange;
    auto file = tempFile("out-of-range.settings.json");
    window.saveParametersFile(file.string());

    facade->parameters = SimulationParameters();
    window.openParametersFile(file.string());
    EXPECT_EQ(1.0f, facade->parameters.glow.baseValue);
    EXPECT_EQ(1.0f, facade->referenceParameters.glow.baseValue);
    // Said as opening a simulation file says it.
    auto const message = GenericMessageDialog::get().getMessage();
    // The parameter's name stands between the two parts, so each part is searched for separately.
    EXPECT_NE(std::string::npos, message.find("A parameter outside its range was brought into it: '")) << message;
    EXPECT_NE(std::string::npos, message.find("' from 7.00000000 to 1.00000000.")) << message;
    runFrames(2);
    clickText("OK");
    runFrames(2);
}

TEST_F(SimulationParametersMainWindowTests, pastingParametersWithFewerLocationsWhileTheLastIsSelectedKeepsTheWindowDrawing)
{
    auto constexpr CopyIcon = "\uF0C5";
    auto constexpr PasteIcon = "\uF0EA";
    facade->parameters = SimulationParameters();
    facade->referenceParameters = SimulationParameters();
    runFrames(2);
    // The clipboard now holds parameters without any location.
    clickText(CopyIcon);
    runFrame();

    ParametersEditService::get().insertDefaultLayer(facade->parameters, facade->referenceParameters, 0, facade->worldSize);
    ParametersEditService::get().insertDefaultLayer(facade->parameters, facade->referenceParameters, 1, facade->worldSize);
    runFrames(2);
    clickText("Layer");  // the last row
    runFrame();
    ASSERT_EQ(2, SimulationParametersMainWindow::get().getSelectedOrderNumber());

    // The paste buttons stand side by side; the first one is left of the second.
    auto pasteReference = drawnText().find(PasteIcon);
    ASSERT_TRUE(pasteReference);
    // A button is as wide as its glyph plus the frame padding on both sides. With a glyph from 100
    // to 114 and a padding of 4 this gives 22, so the click goes to 78, inside the button to the
    // left.
    auto buttonWidth = pasteReference->second.x - pasteReference->first.x + 2 * ImGui::GetStyle().FramePadding.x;
    clickAt({pasteReference->first.x - buttonWidth, (pasteReference->first.y + pasteReference->second.y) / 2});
    runFrames(2);
    // Both layers are gone while order number 2 was selected, so the window has to fall back to
    // the base before it draws the editor.
    EXPECT_EQ(0, facade->parameters.numLayers);
    EXPECT_EQ(0, SimulationParametersMainWindow::get().getSelectedOrderNumber());
    EXPECT_TRUE(drawnText().contains("Base parameters"));
}
