/*
 * Runs the shared message dialog through its kinds of message: errors, information, questions,
 * messages with an action button and markdown. A call while another message is shown is put behind
 * it, so a test answers the current message and lets some frames pass before it looks for the next
 * one. Callbacks only count, which shows whether a button ran its action and ran it once. As the
 * dialog is a singleton, waiting messages are closed after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Base/LoggingService.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "GuiTestHarness.h"

namespace
{
    class GenericMessageDialogTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            setContent([] {
                // Runs deferred work before the dialog in each frame, which is why the tests let
                // frames pass after a call or a click.
                DelayedExecutionController::get().process();
                static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
            });
            runFrames(2);
        }

        // A test may leave messages waiting behind the one shown; none reaches the next test.
        void TearDown() override
        {
            closeOpenDialogs();
            GuiTest::TearDown();
        }

        GenericMessageDialog& dialog = GenericMessageDialog::get();
    };
}

TEST_F(GenericMessageDialogTests, errorsAreJoinedWithAnEmptyLineAndTheTitleBarShowsOnlyTheTitle)
{
    dialog.showErrors("Error", {PersisterErrorInfo{"a"}, PersisterErrorInfo{"b"}});
    runFrames(2);
    EXPECT_EQ("a\n\nb", dialog.getMessage());
    EXPECT_TRUE(drawnText().contains("Error"));
    // The window name is "Error###GenericMessageDialog". Dear ImGui uses the part from "###" on as
    // the identity of the window and does not draw it.
    EXPECT_FALSE(drawnText().contains("GenericMessageDialog"));

    // The text contains "% d", which would be read as a placeholder if the message were used as a
    // format string. It must appear unchanged.
    dialog.information("Information", "100% done");
    runFrames(2);
    EXPECT_FALSE(drawnText().contains("100% done")) << "the second message waits for the first";
    clickText("OK");
    runFrames(3);
    EXPECT_TRUE(drawnText().contains("100% done"));
    EXPECT_EQ("100% done", dialog.getMessage());
}

TEST_F(GenericMessageDialogTests, messagesAppearOneAfterAnotherEachOnceAlsoAfterTheTitleBarsCloseButton)
{
    // Five calls with three different texts. The repeats arrive while the same text is still shown
    // or waiting, so they are left out and three messages remain, in the order of their first
    // call.
    dialog.information("Error", "The autosave file could not be read.");
    dialog.information("Error", "The simulation could not be loaded.");
    dialog.information("Error", "The autosave file could not be read.");
    dialog.information("Error", "The simulation could not be loaded.");
    dialog.information("Error", "Failed to retrieve browser data.");
    std::vector<std::string> seen;
    // The bound of five ends the loop even if the dialog were never to close.
    for (int i = 0; i < 5 && dialog.isOpen(); ++i) {
        runFrames(2);
        seen.emplace_back(dialog.getMessage());
        if (i == 1) {
            auto rect = findWindow("Error###GenericMessageDialog");
            ASSERT_TRUE(rect);
            // Works out the centre of the close button in the title bar: from the right edge 24
            // scaled units back and half a font size forward, and half a frame height down from
            // the top.
            clickAt(
                ImVec2{rect->pos.x + rect->size.x - GuiStyleService::get().scale(24) + ImGui::GetFontSize() / 2, rect->pos.y + ImGui::GetFrameHeight() / 2});
        } else {
            clickText("OK");
        }
        runFrames(3);
    }
    EXPECT_EQ(
        (std::vector<std::string>{"The autosave file could not be read.", "The simulation could not be loaded.", "Failed to retrieve browser data."}), seen);
    // Closing the second message by the title bar moved on to the third one just as OK does, so
    // nothing is left over.
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(GenericMessageDialogTests, aQuestionRunsItsCallbackOnlyOnYes)
{
    int yesCount = 0;
    dialog.yesNo("Question", "Replace?", [&] { ++yesCount; });
    runFrames(2);
    clickText("No");
    runFrames(3);
    EXPECT_EQ(0, yesCount);
    EXPECT_FALSE(dialog.isOpen());

    dialog.yesNo("Question", "Answered first?", [&] { ++yesCount; });
    // Is queued behind the open question, which must keep its text and buttons until it is
    // answered.
    dialog.information("Information", "Newer message");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Answered first?")) << "a later message does not take the question away";
    clickText("No");
    runFrames(3);
    EXPECT_TRUE(drawnText().contains("Newer message"));
    // The plain message must not take over the buttons of the question before it.
    EXPECT_FALSE(drawnText().contains("Yes"));
    clickText("OK");
    runFrames(3);
    // Neither the No nor the OK of the message that followed has run the callback.
    EXPECT_EQ(0, yesCount);

    dialog.yesNo("Question", "Really?", [&] { ++yesCount; });
    runFrames(2);
    clickText("Yes");
    runFrames(3);
    EXPECT_EQ(1, yesCount);
}

TEST_F(GenericMessageDialogTests, theActionButtonRunsItsActionAndALaterPlainMessageHasNoneOfIt)
{
    int actionCount = 0;
    dialog.informationWithPath("Uploaded", "\"World\" is now in My uploads.", "Show in browser", [&] { ++actionCount; });
    runFrames(2);
    clickText("Show in browser");
    runFrames(3);
    EXPECT_EQ(1, actionCount);

    dialog.informationWithPath("Uploaded", "again", "Show in browser", [&] { ++actionCount; });
    dialog.information("Information", "plain");
    runFrames(2);
    // Closes the message without using its action, so the counter stays at 1 and the plain message
    // follows.
    clickText("OK");
    runFrames(3);
    EXPECT_TRUE(drawnText().contains("plain"));
    EXPECT_FALSE(drawnText().contains("Show in browser"));
    EXPECT_EQ(1, actionCount);
}

TEST_F(GenericMessageDialogTests, markdownIsDrawnParsedAndOnlyInformationIsLogged)
{
    auto countLogged = [](std::string const& text) {
        auto log = LoggingService::get()->getMessagesAsText();
        int result = 0;
        // Goes on one character after each hit until the text is no longer found.
        for (auto position = log.find(text); position != std::string::npos; position = log.find(text, position + 1)) {
            ++result;
        }
        return result;
    };
    auto const markdownLine = std::string("message dialog showing: 'Please visit\n\n**the page**'");
    // The log is shared with other tests, so the entries are counted beforehand and only the
    // increase is checked.
    auto loggedBefore = countLogged(markdownLine);
    dialog.informationWithMarkdown("Warning", "Please visit\n\n**the page**");
    dialog.yesNo("Question", "a question is not logged", [] {});
    dialog.informationWithMarkdown("Warning", "Please visit\n\n**the page**");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("the page")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("**"));
    // Both calls are logged although no message has been confirmed yet, so an entry is written at
    // the call and not when its message gets its turn.
    EXPECT_EQ(loggedBefore + 2, countLogged(markdownLine));
    EXPECT_EQ(0, countLogged("a question is not logged"));
}
