/*
 * Checks the autosave dialog from its summary text to the settings it stores. The fixture writes
 * known settings into the library controller, opens the dialog and lets the tests type into its
 * fields, which are located relative to drawn text. Nothing is expected in the controller until
 * Activate is clicked, so the tests compare the controller's values after Activate or Cancel with
 * what was typed.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Dialogs/Library/AutosaveDialog.h"
#include "LibraryTestSupport.h"

namespace
{
    class AutosaveDialogTests : public LibraryTest
    {
    protected:
        void SetUp() override
        {
            LibraryTest::SetUp();
            auto& controller = LocalLibraryController::get();
            controller.init();
            // The settings are stored before the dialog opens, and the autosave starts switched
            // off so that a successful Activate can be told from one without effect.
            controller.setAutosaveEnabled(false);
            controller.setAutosaveInterval(40);
            controller.setAutosaveFolder("Autosave");
            setLibraryContent([] { static_cast<MainLoopEntity&>(AutosaveDialog::get()).process(); });
            AutosaveDialog::get().open();
            runFrames(2);
        }

        // The field's text and its label also show in the summary (the library folder is named after the
        // test): the field lies between the lines of the interval and the mode.
        void replaceSubfolder(std::string const& text)
        {
            auto interval = drawnText().find("Interval (min)");
            auto mode = drawnText().find("Mode");
            ASSERT_TRUE(interval && mode);
            // Clicks 120 pixels left of where the interval's label starts, halfway between the
            // bottom of that line and the top of the mode's line: with 100 and 140 this gives y =
            // 120.
            clickAt({interval->first.x - 120, (interval->second.y + mode->first.y) / 2});
            // Ten presses cover the eight letters of "Autosave" set in SetUp; a longer preset
            // would need more.
            for (int i = 0; i < 10; ++i) {
                pressKey(GLFW_KEY_BACKSPACE);
            }
            typeCharacters(text);
            runFrame();
        }
    };
}

TEST(AutosaveSummaryTests, namesTheIntervalTheFolderAndWhatIsKept)
{
    struct Case
    {
        int interval;
        int saveMode;
        int numberOfFiles;
        std::string summary;
    };
    // An interval of 1 and a single kept file have their own wording. Save mode 1 drops the
    // sentence about kept files, although the number of files is 3 as in the row before.
    for (auto const& [interval, saveMode, numberOfFiles, summary] : std::vector<Case>{
             {1, 0, 1, "The simulation is saved every minute into /lib/Autosave. Only the newest autosave of this folder is kept."},
             {5, 0, 3, "The simulation is saved every 5 minutes into /lib/Autosave. Only the 3 newest autosaves of this folder are kept."},
             {5, 1, 3, "The simulation is saved every 5 minutes into /lib/Autosave."},
         }) {
        EXPECT_EQ(summary, AutosaveDialog::getSummary(interval, "/lib/Autosave", saveMode, numberOfFiles));
    }
}

TEST_F(AutosaveDialogTests, anInvalidSubfolderDisablesActivateAndShowsTheWarning)
{
    EXPECT_TRUE(drawnText().contains("The simulation is saved every 40 minutes into"));
    replaceSubfolder("runs?");
    EXPECT_TRUE(drawnText().contains("The subfolder is not valid.")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("The simulation is saved every"));
    // The click must have no effect: the dialog stays open and the autosave stays off.
    clickText("Activate");
    runFrames(3);
    EXPECT_TRUE(AutosaveDialog::get().isOpen());
    EXPECT_FALSE(LocalLibraryController::get().isAutosaveEnabled());

    clickText("Cancel");
    runFrames(3);
    EXPECT_FALSE(AutosaveDialog::get().isOpen());
    // Cancel discards the typed text, so the folder from SetUp is still stored.
    EXPECT_EQ("Autosave", LocalLibraryController::get().getAutosaveFolder());
}

TEST_F(AutosaveDialogTests, activateStoresTheNormalizedSubfolderAndSwitchesTheAutosaveOn)
{
    // The literal holds a single backslash, which is stored as a forward slash, giving
    // "runs/first".
    replaceSubfolder("runs\\first");
    clickText("Activate");
    runFrames(3);
    auto& controller = LocalLibraryController::get();
    EXPECT_FALSE(AutosaveDialog::get().isOpen());
    EXPECT_TRUE(controller.isAutosaveEnabled());
    EXPECT_EQ("runs/first", controller.getAutosaveFolder());
    EXPECT_EQ(libraryFolder / "runs" / "first", controller.getAutosaveFolderPath());
}

TEST_F(AutosaveDialogTests, anIntervalOrNumberOfFilesBeyondItsBoundIsTakenAtItWithAWord)
{
    // The last two members are the values expected after Activate. A row changes one of them and
    // expects the other to keep its starting value of 40 or 20.
    struct Case
    {
        std::string label;
        std::string typed;
        std::string message;
        int interval;
        int numberOfFiles;
    };
    auto& controller = LocalLibraryController::get();
    for (auto const& [label, typed, message, interval, numberOfFiles] : std::vector<Case>{
             {"Interval (min)", "0", "Must lie between 1 and 10080, taken as 1", 1, 20},
             {"Interval (min)", "1e30", "Must lie between 1 and 10080, taken as 10080", 10080, 20},
             {"Number of files", "-4", "Must be at least 1, taken as 1", 40, 1},
             {"Number of files", "1e30", "Must lie between 1 and 2147483646, taken as 2147483646", 40, 2147483646},
         }) {
        SCOPED_TRACE(label + ": " + typed);
        // Puts back the starting values, since the previous row has stored its own. The dialog has
        // to be opened again as well, because Activate closed it.
        controller.setAutosaveInterval(40);
        controller.setNumberOfAutosaveFiles(20);
        AutosaveDialog::get().open();
        runFrames(2);
        auto labelRect = drawnText().find(label);
        ASSERT_TRUE(labelRect);
        // The input field lies left of its label, so the click goes 90 pixels before the label's
        // start, at the middle of its height.
        typeOver({labelRect->first.x - 90, (labelRect->first.y + labelRect->second.y) / 2}, typed);
        runFrame();
        // The message already shows while the text is being edited, before Enter is pressed.
        EXPECT_TRUE(drawnText().contains(message)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        clickText("Activate");
        runFrames(3);
        EXPECT_EQ(interval, controller.getAutosaveInterval());
        EXPECT_EQ(numberOfFiles, controller.getNumberOfAutosaveFiles());
    }
}
