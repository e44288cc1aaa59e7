/*
 * Drives a minimal modal dialog with simulated clicks over real frames, to pin down when opening,
 * closing and reopening take effect. Each frame draws a window behind the dialog, then runs the
 * delayed executions, then processes the dialog. Counters in the dialog and in the fixture tell
 * which of the two windows received a click and how often the dialog's hooks ran.
 */
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/KivoDialog.h"
#include "GuiTestHarness.h"

namespace
{
    class SampleDialog : public KivoDialog
    {
    public:
        SampleDialog()
            : KivoDialog("Sample dialog", {400, 200}, true, "dialogs.sample")
        {}

        int numOpens = 0;
        int numContentCalls = 0;

    protected:
        void openIntern() override { ++numOpens; }
        void processIntern() override
        {
            ++numContentCalls;
            if (ImGui::Button("OK")) {
                close();
            }
        }
    };

    class KivoDialogTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            setContent([this] {
                ImGui::SetNextWindowPos({20, 20});
                ImGui::Begin("Behind");
                if (ImGui::Button("Behind button")) {
                    ++numBehindClicks;
                }
                ImGui::End();
                // Runs ahead of the dialog, so delayed work that is due in this frame is done
                // before the dialog is drawn.
                DelayedExecutionController::get().process();
                static_cast<MainLoopEntity&>(dialog).process();
            });
            runFrames(2);
        }

        SampleDialog dialog;
        int numBehindClicks = 0;
    };
}

TEST_F(KivoDialogTests, closeTakesEffectTwoFramesLaterAndFreesTheWindowsBehind)
{
    dialog.open();
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Sample dialog"));
    EXPECT_EQ(1, dialog.numOpens);

    clickText("Behind button");
    EXPECT_EQ(0, numBehindClicks) << "the modal dialog blocks the windows behind it";

    clickText("OK");
    EXPECT_TRUE(dialog.isOpen());
    // Taken after the click on OK: the later comparison shows that the content was still drawn
    // while the close was pending.
    auto contentCalls = dialog.numContentCalls;
    runFrames(3);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_FALSE(drawnText().contains("Sample dialog"));
    EXPECT_GT(dialog.numContentCalls, contentCalls);

    clickText("Behind button");
    EXPECT_EQ(1, numBehindClicks);
}

TEST_F(KivoDialogTests, neverOpenedDialogDrawsNothingAndReopeningCallsOpenInternAgain)
{
    runFrames(3);
    EXPECT_EQ(0, dialog.numContentCalls);
    EXPECT_FALSE(drawnText().contains("Sample dialog"));
    dialog.open();
    dialog.open();
    runFrame();
    // Each open() counts, even the second one on a dialog that is already open.
    EXPECT_EQ(2, dialog.numOpens);
}

TEST_F(KivoDialogTests, titleBarCloseButtonClosesAtOnce)
{
    dialog.open();
    runFrames(2);
    auto rect = findWindow("Sample dialog");
    ASSERT_TRUE(rect);
    auto fontSize = ImGui::GetFontSize();
    auto frameHeight = ImGui::GetFrameHeight();
    // Aims at the close button from the window's right edge: with a font size of 16 the click
    // lands 24 - 8 = 16 pixels inside it, at half the height of the title bar.
    clickAt(ImVec2{rect->pos.x + rect->size.x - 24 + fontSize / 2, rect->pos.y + frameHeight / 2});
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(KivoDialogTests, dialogOpenedAgainBeforeItsCloseTakesEffectStaysOpen)
{
    dialog.open();
    runFrames(2);
    clickText("OK");
    dialog.open();
    // Three frames were enough for a close to show in the first test, so after five a leftover
    // close would be visible.
    runFrames(5);
    EXPECT_TRUE(dialog.isOpen()) << "the close belonged to the earlier opening";
    EXPECT_TRUE(drawnText().contains("Sample dialog"));

    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(dialog.isOpen());
}
