/*
 * Checks the one-line status, the boxed status panel and the rule for when a live panel can be
 * shown. createStatus supplies a baseline that a test adjusts before rendering. The rendered lines
 * are replayed through TerminalScreen, and rowOf then picks a row by its label, so most
 * expectations do not depend on row order or colours. With a target the left box gains a progress
 * and a remaining-time row and grows wider, which is why the two layouts are measured separately.
 */
#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/ConsoleText.h"
#include "ConsoleUi/StatusPanelText.h"
#include "TerminalScreen.h"

namespace
{
    // The lines share one screen, each ended by a line feed, so an index in the result matches the
    // index in the panel.
    std::vector<std::string> visibleLines(std::vector<std::string> const& lines)
    {
        TerminalScreen screen;
        for (auto const& line : lines) {
            screen.feed(line + "\n");
        }
        return screen.lines();
    }

    // The real time is in milliseconds: 3,723,004 is 1 h, 2 min and 3.004 s, shown as
    // 01:02:03.004. An empty target means the run has no end step.
    ConsoleStatus createStatus(std::optional<uint64_t> target)
    {
        return ConsoleStatus{
            .timestep = 1200,
            .startTimestep = 0,
            .targetTimestep = target,
            .realTime = 3'723'004,
            .tps = 812.46f,
            .paused = false,
            .cells = 12034,
            .creatures = 310,
            .lineages = 7,
        };
    }

    // Returns the whole screen row, which can span both boxes, so callers include the closing
    // border when they check a value. An empty result means that no row has the label.
    std::string rowOf(std::vector<std::string> const& lines, std::string const& label)
    {
        for (auto const& line : lines) {
            if (line.find(label) != std::string::npos) {
                return line;
            }
        }
        return {};
    }
}

TEST(StatusPanelTextTests, statusLineShowsFiguresTargetAndPausedTag)
{
    ScopedColors colors(true);
    EXPECT_EQ("Time step: 1,200 / 5,000   TPS: 812.5   Cells: 12,034   Creatures: 310   Lineages: 7", ConsoleText::renderStatusLine(createStatus(5000)));
    EXPECT_EQ("Time step: 1,200   TPS: 812.5   Cells: 12,034   Creatures: 310   Lineages: 7", ConsoleText::renderStatusLine(createStatus({})));

    auto paused = createStatus(5000);
    paused.paused = true;
    // The paused tag is appended after the last figure.
    EXPECT_TRUE(ConsoleText::renderStatusLine(paused).ends_with("Lineages: 7   (paused)"));
}

TEST(StatusPanelTextTests, panelWithoutTargetIsTwoBoxesOf68By5)
{
    ScopedColors colors(true);
    auto status = createStatus({});
    status.paused = true;
    auto panel = ConsoleText::renderStatusPanel(status);
    ASSERT_EQ(5u, panel.size());
    for (auto const& line : panel) {
        // Two boxes of 33 columns with a gap of two give 68.
        EXPECT_EQ(68, ConsoleStyle::visibleLength(line));
    }
    auto lines = visibleLines(panel);
    EXPECT_TRUE(lines[0].starts_with("┌─ time ─"));
    EXPECT_NE(std::string::npos, lines[0].find("┐  ┌─ world "));
    EXPECT_NE(std::string::npos, rowOf(lines, "time step").find("1,200  paused │"));
    EXPECT_NE(std::string::npos, rowOf(lines, "tps").find("812.5 │"));
    EXPECT_NE(std::string::npos, rowOf(lines, "real time").find("01:02:03.004 │"));
    EXPECT_NE(std::string::npos, rowOf(lines, "cells").find("cells" + std::string(18, ' ') + "12,034 │"));
    EXPECT_NE(std::string::npos, rowOf(lines, "creatures").find("310 │"));
    EXPECT_NE(std::string::npos, rowOf(lines, "lineages").find("7 │"));
    EXPECT_EQ("", rowOf(lines, "remaining"));
    // The raw panel line is searched here, because the replayed screen no longer carries colours.
    EXPECT_NE(std::string::npos, panel[1].find(ConsoleText::colorize("paused", ConsolePalette::warningColor)));
}

TEST(StatusPanelTextTests, panelWithTargetShowsProgressAndRemainingTimeIn77By7)
{
    ScopedColors colors(true);
    auto status = createStatus(1000);
    status.timestep = 250;
    status.tps = 50;
    status.paused = true;
    auto panel = ConsoleText::renderStatusPanel(status);
    ASSERT_EQ(7u, panel.size());
    for (size_t i = 0; i < 5; ++i) {
        // The left box is now 42 wide: 42 + 2 + 33 = 77. The world box ends after five rows, so
        // the last two rows hold the left box alone.
        EXPECT_EQ(77, ConsoleStyle::visibleLength(panel[i])) << i;
    }
    EXPECT_EQ(42, ConsoleStyle::visibleLength(panel[5]));
    EXPECT_EQ(42, ConsoleStyle::visibleLength(panel[6]));

    auto lines = visibleLines(panel);
    EXPECT_NE(std::string::npos, lines[1].find("  25.0 % │"));
    EXPECT_NE(std::string::npos, rowOf(lines, "time step").find("250  / 1,000 │"));
    // With a target, its value takes the place behind the step count where the paused tag would
    // otherwise stand.
    EXPECT_EQ(std::string::npos, rowOf(lines, "time step").find("paused"));
    // 750 steps remain, and at 50 steps per second they take 15 seconds.
    EXPECT_NE(std::string::npos, rowOf(lines, "remaining").find("00:15.000 │"));

    // A speed of zero gives no estimate to divide by, and the row shows zero time instead.
    status.tps = 0;
    EXPECT_NE(std::string::npos, rowOf(visibleLines(ConsoleText::renderStatusPanel(status)), "remaining").find("00:00.000 │"));
}

TEST(StatusPanelTextTests, progressBarSplitsItsWidthByFraction)
{
    ScopedColors colors(true);
    auto status = createStatus(1000);
    status.timestep = 250;
    auto progressRow = visibleLines(ConsoleText::renderStatusPanel(status))[1];
    // Bar width 36 - visible length of "25.0 %" = 30: 8 cells filled (7.5 rounded away from zero), 22 empty.
    std::string bar;
    for (int i = 0; i < 8; ++i) {
        bar += "█";
    }
    for (int i = 0; i < 22; ++i) {
        bar += "░";
    }
    // The row also contains the world box, so it is cut after the second border. Searching from
    // byte 3 skips the left border, and adding 3 keeps the closing one, as the border character is
    // three bytes long.
    EXPECT_EQ("│ " + bar + "  25.0 % │", progressRow.substr(0, progressRow.find("│", 3) + 3));
}

TEST(StatusPanelTextTests, timestepBeyondTargetGivesFullBarAndNoRemainingTime)
{
    ScopedColors colors(true);
    auto status = createStatus(1000);
    status.startTimestep = 200;
    status.timestep = 1400;
    status.tps = 100;
    auto lines = visibleLines(ConsoleText::renderStatusPanel(status));
    // Progress is measured from the start step: (1400 - 200) / (1000 - 200) = 1.5. The bar stops
    // at full while the percentage goes on to 150.0.
    EXPECT_EQ(std::string::npos, lines[1].find("░"));
    EXPECT_NE(std::string::npos, lines[1].find("150.0 %"));
    // The target is unsigned, so 1000 - 1400 would wrap to a huge number; a step past the target
    // has to be caught before subtracting. The speed is above zero, so it is not the reason for
    // the zero.
    EXPECT_NE(std::string::npos, rowOf(lines, "remaining").find("00:00.000 │"));
}

TEST(StatusPanelTextTests, targetEqualToStartGivesZeroProgress)
{
    ScopedColors colors(true);
    auto status = createStatus(500);
    status.startTimestep = 500;
    status.timestep = 500;
    auto lines = visibleLines(ConsoleText::renderStatusPanel(status));
    // Start and target coincide, so the span to divide by is zero; the result must be 0.0 % and
    // not an undefined quotient.
    EXPECT_NE(std::string::npos, lines[1].find("0.0 %"));
    EXPECT_EQ(std::string::npos, lines[1].find("█"));
}

TEST(StatusPanelTextTests, livePanelNeedsColorsAnd78By8)
{
    struct SizeCase
    {
        int columns;
        int rows;
        bool colored;
        bool expected;
    };
    // The limits are one more than the larger panel, which is 77 by 7. The first and third rows
    // miss them by one column and one row, and the last shows that size does not help without
    // colours.
    for (auto const& [columns, rows, colored, expected] : std::vector<SizeCase>{
             {77, 30, true, false},
             {78, 8, true, true},
             {78, 7, true, false},
             {200, 50, false, false},
         }) {
        ScopedColors colors(colored);
        PseudoTerminal terminal(columns, rows);
        ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, terminal.slave());
        EXPECT_EQ(expected, ConsoleText::isLivePanelPossible()) << columns << "x" << rows;
    }
}
