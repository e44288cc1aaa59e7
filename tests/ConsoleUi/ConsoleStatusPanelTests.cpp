/*
 * Drives the status panel through updates, messages and finish, and checks both the exact bytes it
 * writes and what a terminal would show after them. Three fixtures set the output mode: with
 * colours the panel is redrawn in place, on an uncoloured terminal only a status line is kept, and
 * plain output has the messages alone. Captured bytes reach the test screen only when a test takes
 * them, so a take has to come before each look at the screen.
 */
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/StatusPanelText.h"
#include "TerminalScreen.h"

namespace
{
    std::string const Escape = "\x1b";

    // The tag changes every line at once, which forces a full redraw where the same lines without
    // it would count as unchanged.
    std::vector<std::string> createPanel(int lineCount, std::string const& tag = "")
    {
        std::vector<std::string> lines;
        for (int i = 0; i < lineCount; ++i) {
            lines.emplace_back("panel " + std::to_string(i) + tag);
        }
        return lines;
    }

    // Counts matches that do not overlap. The part must not be empty: the search would then find
    // the same position again and never end.
    int countOccurrences(std::string const& text, std::string const& part)
    {
        int count = 0;
        for (size_t position = text.find(part); position != std::string::npos; position = text.find(part, position + part.size())) {
            ++count;
        }
        return count;
    }
}

// Output goes into a capture and is replayed on a test terminal, so every test can look at the bytes and the screen.
class ConsoleStatusPanelTests : public testing::Test
{
protected:
    // Returns only the bytes written since the last take. Calls that drop the result still matter,
    // because they bring the screen up to date.
    std::string take()
    {
        auto output = _capture.take();
        _screen.feed(output);
        return output;
    }

    StreamCapture _capture;
    // Keeps its contents and cursor between takes, as the panel's relative cursor moves depend on
    // what was drawn before.
    TerminalScreen _screen;
};

class ColoredConsoleStatusPanelTests : public ConsoleStatusPanelTests
{
protected:
    ScopedColors _colors{true};
};

class UncoloredConsoleStatusPanelTests : public ConsoleStatusPanelTests
{
protected:
    ScopedUncoloredTerminal _terminal;
};

// Lines only: --plain, or stdout that is no terminal.
class PlainConsoleStatusPanelTests : public ConsoleStatusPanelTests
{
protected:
    ScopedColors _colors{false};
};

TEST_F(PlainConsoleStatusPanelTests, plainOutputIsTheMessagesAloneWithoutLiveStatus)
{
    ConsoleStatusPanel panel;
    panel.update({}, "status 1");
    panel.update(createPanel(5), "status 2");
    EXPECT_EQ("", take());
    panel.printMessage("message 1");
    panel.update({}, "status 3");
    panel.printMessage("message 2");
    // Without a way back to the printed line, the whole message is printed again with its
    // addition.
    panel.appendToLastMessage("message 2", " done");
    panel.finish();
    EXPECT_EQ("message 1\nmessage 2\nmessage 2 done\n", take());
}

TEST_F(UncoloredConsoleStatusPanelTests, unchangedStatusLineIsNotWrittenAgain)
{
    ConsoleStatusPanel panel;
    panel.update({}, "status 1");
    EXPECT_EQ("status 1", take());
    panel.update({}, "status 1");
    EXPECT_EQ("", take());
    // An empty status line writes nothing and does not blank the one that is shown.
    panel.update({}, "");
    EXPECT_EQ("", take());
}

TEST_F(UncoloredConsoleStatusPanelTests, newStatusLineBlanksTheOldOneOverItsFullLength)
{
    ConsoleStatusPanel panel;
    panel.update({}, "a long status line");
    take();
    panel.update({}, "short");
    // The old text has 18 characters, so 18 spaces cover it between two carriage returns; without
    // them "short" would leave the rest of the longer line standing.
    EXPECT_EQ("\r" + std::string(18, ' ') + "\rshort", take());
    EXPECT_EQ(std::vector<std::string>{"short"}, _screen.lines());
}

TEST_F(UncoloredConsoleStatusPanelTests, panelLinesAreIgnoredWithoutColors)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(5), "status");
    EXPECT_EQ("status", take());
}

TEST_F(UncoloredConsoleStatusPanelTests, messagesGoAboveTheReprintedStatusLine)
{
    ConsoleStatusPanel panel;
    panel.update({}, "status");
    panel.printMessage("message 1");
    panel.printMessage("message 2");
    take();
    EXPECT_EQ((std::vector<std::string>{"message 1", "message 2", "status"}), _screen.lines());

    // Even though "message 2" is the last message, it is not completed in place in this mode but
    // printed anew above the status line.
    panel.appendToLastMessage("message 2", " done");
    take();
    EXPECT_EQ((std::vector<std::string>{"message 1", "message 2", "message 2 done", "status"}), _screen.lines());
}

TEST_F(UncoloredConsoleStatusPanelTests, finishEndsTheStatusLine)
{
    ConsoleStatusPanel panel;
    panel.update({}, "status");
    take();
    // The line break moves whatever is printed next off the status line. The second finish has no
    // open line left and writes nothing.
    panel.finish();
    EXPECT_EQ("\n", take());
    panel.finish();
    EXPECT_EQ("", take());
}

TEST_F(ColoredConsoleStatusPanelTests, firstPanelHidesCursorOnceAndDrawsEveryLine)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(3), "status");
    auto output = take();
    EXPECT_EQ(1, countOccurrences(output, ConsoleStyle::hideCursor()));
    // Position 0 means that the cursor is hidden before anything is drawn.
    EXPECT_EQ(0u, output.find(ConsoleStyle::hideCursor()));
    EXPECT_EQ(createPanel(3), _screen.lines());
    // Rows count from 0, so the three lines fill rows 0 to 2 and the cursor rests on the row
    // below, from where the next redraw starts.
    EXPECT_EQ(3, _screen.cursorRow());
    EXPECT_FALSE(_screen.isCursorVisible());

    panel.update(createPanel(3, "b"), "status");
    EXPECT_EQ(0, countOccurrences(take(), ConsoleStyle::hideCursor()));
}

TEST_F(ColoredConsoleStatusPanelTests, redrawRewritesOnlyChangedLines)
{
    ConsoleStatusPanel panel;
    auto lines = createPanel(5);
    panel.update(lines, "");
    take();
    lines[2] = "tps 12.5";
    panel.update(lines, "");
    auto step = ConsoleStyle::nextLine();
    EXPECT_EQ(Escape + "[5F" + step + step + ConsoleStyle::clearLine() + "tps 12.5" + step + step + step, take());
    EXPECT_EQ(lines, _screen.lines());

    panel.update(lines, "");
    // With nothing changed the cursor still makes the full round, five up and five down, but no
    // line is cleared or written.
    EXPECT_EQ(Escape + "[5F" + step + step + step + step + step, take());
}

TEST_F(ColoredConsoleStatusPanelTests, panelOfOtherHeightReplacesTheOldOne)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(7), "");
    // Two rows fewer than before: the last two of the old seven have to vanish, and the cursor has
    // to end below the fifth.
    panel.update(createPanel(5, "x"), "");
    take();
    EXPECT_EQ(createPanel(5, "x"), _screen.lines());
    EXPECT_EQ(5, _screen.cursorRow());
}

TEST_F(ColoredConsoleStatusPanelTests, panelAfterStatusLineBlanksItAndBack)
{
    ConsoleStatusPanel panel;
    panel.update({}, "status line");
    EXPECT_EQ("status line", take());

    panel.update(createPanel(2), "status line");
    auto output = take();
    // The status line has 11 characters and is blanked from the start of its row before the first
    // panel line takes its place.
    EXPECT_EQ(0u, output.find(ConsoleStyle::hideCursor() + "\r" + std::string(11, ' ') + "\r"));
    EXPECT_EQ(createPanel(2), _screen.lines());

    // The way back has to remove both panel rows, or they would stay beside the status line.
    panel.update({}, "status again");
    take();
    EXPECT_EQ(std::vector<std::string>{"status again"}, _screen.lines());
}

TEST_F(ColoredConsoleStatusPanelTests, messagesPileUpAboveThePanelWithOneBlankLine)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(5), "");
    panel.printMessage("message 1");
    panel.printMessage("message 2");
    take();
    auto expected = std::vector<std::string>{"message 1", "message 2", ""};
    for (auto const& line : createPanel(5)) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(expected, _screen.lines());
    // Two messages, one blank line and five panel lines fill rows 0 to 7. The blank line is there
    // once, not once per message.
    EXPECT_EQ(8, _screen.cursorRow());
}

TEST_F(ColoredConsoleStatusPanelTests, appendCompletesTheLastMessageInPlace)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(5), "");
    panel.printMessage("uploading");
    // The first argument names the message to complete. It is still the last one, so the addition
    // joins its line, and the cursor ends at row 7 instead of 8.
    panel.appendToLastMessage("uploading", " done");
    take();
    auto expected = std::vector<std::string>{"uploading done", ""};
    for (auto const& line : createPanel(5)) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(expected, _screen.lines());
    EXPECT_EQ(7, _screen.cursorRow());
}

TEST_F(ColoredConsoleStatusPanelTests, appendAfterAnotherMessagePrintsANewLine)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(5), "");
    panel.printMessage("uploading");
    panel.printMessage("tool call");
    // "tool call" now stands last, so the addition can't join "uploading" and the full text goes
    // on a new line.
    panel.appendToLastMessage("uploading", " done");
    take();
    auto expected = std::vector<std::string>{"uploading", "tool call", "uploading done", ""};
    for (auto const& line : createPanel(5)) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(expected, _screen.lines());
}

TEST_F(ColoredConsoleStatusPanelTests, finishOnlyShowsTheCursorAndLeavesThePanel)
{
    ConsoleStatusPanel panel;
    panel.update(createPanel(5), "");
    take();
    panel.finish();
    EXPECT_EQ(ConsoleStyle::showCursor(), take());
    EXPECT_EQ(createPanel(5), _screen.lines());

    // After finish the old panel is no longer redrawn: the new one starts below it, which makes
    // ten lines.
    panel.update(createPanel(5, "new"), "");
    take();
    EXPECT_EQ(10u, _screen.lines().size());
}

TEST_F(ColoredConsoleStatusPanelTests, destructorShowsTheCursor)
{
    {
        // The inner scope ends the panel before the take, so that the output of its destructor is
        // captured too.
        ConsoleStatusPanel panel;
        panel.update(createPanel(5), "");
    }
    take();
    EXPECT_TRUE(_screen.isCursorVisible());
}

TEST_F(ColoredConsoleStatusPanelTests, realPanelRedrawsOnlyTheTpsRows)
{
    ConsoleStatusPanel panel;
    ConsoleStatus status{.timestep = 100, .startTimestep = 0, .targetTimestep = 1000, .realTime = 5000, .tps = 20, .cells = 5};
    panel.update(ConsoleText::renderStatusPanel(status), ConsoleText::renderStatusLine(status));
    take();
    // 900 time steps are left, which take 45 seconds at 20 tps and 30 at 30, so the remaining time
    // changes along with the tps.
    status.tps = 30;
    panel.update(ConsoleText::renderStatusPanel(status), ConsoleText::renderStatusLine(status));
    auto output = take();
    // Only the tps row and the remaining-time row depend on the tps.
    EXPECT_EQ(2, countOccurrences(output, ConsoleStyle::clearLine()));
    // One step for each of the seven rows, rewritten or not, matching the seven rows that the
    // cursor went up.
    EXPECT_EQ(7, countOccurrences(output, ConsoleStyle::nextLine()));
    EXPECT_EQ(0u, output.find(Escape + "[7F"));
    EXPECT_EQ(7u, _screen.lines().size());
}
