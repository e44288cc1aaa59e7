/*
 * Opens the exit dialog with varying lists of unsaved genomes and checks its text, its layout and
 * whether it asks the main loop to end. The surrounding areas of the program are replaced by
 * shared test areas: the genome editor supplies the names and the main loop counts the exit
 * requests. The names are set before each opening, because the dialog looks them up then. Cancel
 * must leave the counter at zero, and a final OK raises it to one.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/ExitDialog.h"
#include "GuiTestHarness.h"
#include "TestGuiAreas.h"

namespace
{
    class ExitDialogTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            setContent([] {
                // Work that was put off runs at the start of a frame, ahead of the dialog, so
                // several frames are needed until a click has taken full effect.
                DelayedExecutionController::get().process();
                static_cast<MainLoopEntity&>(ExitDialog::get()).process();
            });
            runFrames(2);
        }

        void TearDown() override
        {
            // The test areas are shared, so names and counted exit requests would otherwise reach
            // the next test.
            TestGuiAreas::reset();
            GuiTest::TearDown();
        }

        // Wrapped text is drawn line by line; compared without blanks, as the harness recovers the glyphs.
        bool dialogSays(std::string const& text) const
        {
            auto drawn = drawnText().describe();
            auto wanted = text;
            // Only the wanted text needs its blanks removed. "save it first" becomes "saveitfirst"
            // and is found even where the dialog wraps the line.
            std::erase(wanted, ' ');
            return drawn.find(wanted) != std::string::npos;
        }

        static TestMainLoopArea& mainLoop() { return TestGuiAreas::get().mainLoop; }
    };
}

TEST_F(ExitDialogTests, namesTheUnsavedGenomesAboveTheButtonsAndCancelGoesBackWithoutEnding)
{
    struct Case
    {
        std::vector<std::string> names;
        std::string text;
    };
    // The cases cover no name, the singular, the plural joined with "and", and a long list. Of
    // seven names the first five are written out, which leaves 7 - 5 = 2 other genomes.
    for (auto const& [names, text] : std::vector<Case>{
             {{}, ""},
             {{"Macrosa fissa"},
              "The genome \"Macrosa fissa\" has unsaved changes in the genome editor. It is kept and opens again at the next start; choose Cancel to "
              "save it first."},
             {{"Macrosa fissa", "Typed two"},
              "The genomes \"Macrosa fissa\" and \"Typed two\" have unsaved changes in the genome editor. They are kept and open again at the next "
              "start; choose Cancel to save them first."},
             {{"Polypia effusa", "Meridium flava", "Macrosa fissa", "Typed one", "Typed two", "Sixth genome", "Seventh genome"},
              "The genomes \"Polypia effusa\", \"Meridium flava\", \"Macrosa fissa\", \"Typed one\", \"Typed two\" and 2 other genomes have unsaved "
              "changes"},
         }) {
        TestGuiAreas::get().genomeEditor.unsavedGenomeNames = names;
        ExitDialog::get().open();
        runFrames(2);
        auto label = std::to_string(names.size()) + " names";
        ASSERT_TRUE(drawnText().contains("Do you really want to terminate the program?")) << label;
        EXPECT_EQ(!names.empty(), dialogSays("unsaved changes")) << label << ":\n" << drawnText().describe();
        if (!names.empty()) {
            EXPECT_TRUE(dialogSays(text)) << label << ":\n" << drawnText().describe();
            // Only the last case has a sixth genome, and there it must be counted but not named.
            EXPECT_FALSE(dialogSays("Sixth genome")) << label;
        }
        auto dialog = findWindow("Exit");
        auto cancel = drawnText().find("Cancel");
        // Both are dereferenced below, so the test stops here if either was not found.
        ASSERT_TRUE(dialog && cancel) << label;
        EXPECT_LT(cancel->second.y, dialog->pos.y + dialog->size.y) << label << ": the text leaves room for the buttons";

        clickText("Cancel");
        runFrames(3);
        EXPECT_FALSE(ExitDialog::get().isOpen()) << label;
        // No case may raise the counter, which is not reset in between; the OK at the end
        // therefore gives exactly 1.
        EXPECT_EQ(0, mainLoop().numExitRequests) << label;
    }

    TestGuiAreas::get().genomeEditor.unsavedGenomeNames.clear();
    ExitDialog::get().open();
    runFrames(2);
    EXPECT_FALSE(dialogSays("unsaved changes")) << "the names are looked up at each opening";
    clickText("OK");
    runFrames(3);
    EXPECT_EQ(1, mainLoop().numExitRequests);
}
