/*
 * Checks the text building blocks of the console: banner, frames, progress bar, label and table
 * rows, and event lines, with colours and in their plain form. ScopedColors selects the form
 * before a render call. Coloured output is mostly replayed through TerminalScreen, so that
 * expectations can be written as the text a user sees, while raw strings are searched where the
 * colour itself matters. Widths are compared with visibleLength, because byte counts are inflated
 * by escape sequences and UTF-8.
 */
#include <gtest/gtest.h>

#include "Base/StringHelper.h"
#include "ConsoleTestSupport.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/ConsoleText.h"
#include "TerminalScreen.h"

namespace
{
    // Needed for box and block characters, which take several bytes and so cannot use the
    // count-and-char constructor of std::string. A count of zero or less gives an empty string.
    std::string repeat(std::string const& piece, int count)
    {
        std::string result;
        for (int i = 0; i < count; ++i) {
            result += piece;
        }
        return result;
    }

    // The text as it appears on screen, without colour sequences.
    std::string visible(std::string const& text)
    {
        TerminalScreen screen;
        screen.feed(text);
        // The screen drops trailing blanks and empty rows at the end, so an empty text yields no
        // lines at all, and blanks at the end of a row cannot be checked through this helper. Only
        // the first row is returned.
        auto lines = screen.lines();
        return lines.empty() ? std::string() : lines.front();
    }

    // The colour of the block cell at the given banner column (counted from 1 after the indent of three blanks).
    std::optional<ConsoleColor> findCellColor(std::vector<std::string> const& bannerLines, int column)
    {
        std::string const cell = "█";
        // A letter may leave the column blank in some rows, so the five letter rows are searched
        // from the top and the first block found decides. The caller must pass at least five
        // lines.
        for (size_t row = 0; row < 5; ++row) {
            auto const& line = bannerLines[row];
            int visibleColumn = 0;
            ConsoleColor color;
            for (size_t i = 0; i < line.size();) {
                if (line[i] == '\x1b') {
                    auto end = line.find('m', i);
                    int r, g, b;
                    // Only a foreground sequence changes the remembered colour; a reset fails the
                    // match and leaves it as it was.
                    if (std::sscanf(line.c_str() + i, "\x1b[38;2;%d;%d;%dm", &r, &g, &b) == 3) {
                        color = ConsoleColor{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
                    }
                    i = end + 1;
                } else if (line.compare(i, cell.size(), cell) == 0) {
                    ++visibleColumn;
                    // The count includes the indent, so the first letter cell is visible column 4,
                    // and 4 - 3 = 1.
                    if (visibleColumn - 3 == column) {
                        return color;
                    }
                    i += cell.size();
                } else {
                    // Other bytes count as one column each, which holds as long as everything
                    // besides blocks and sequences is ASCII.
                    ++visibleColumn;
                    ++i;
                }
            }
        }
        return std::nullopt;
    }

    // A fixed instant. Expected texts run it through StringHelper::formatTimestamp as well, so
    // they do not depend on the time zone of the machine.
    auto const SomeTime = std::chrono::system_clock::from_time_t(1'700'000'000);
}

TEST(ConsoleTextTests, bannerWithoutColorsIsOneLine)
{
    ScopedColors colors(false);
    EXPECT_EQ(std::vector<std::string>{"KIVO - x"}, ConsoleText::renderBanner("x"));
}

TEST(ConsoleTextTests, bannerWithColorsHasGradientBlockLettersAndSubtitle)
{
    ScopedColors colors(true);
    auto lines = ConsoleText::renderBanner("subtitle");
    ASSERT_EQ(7u, lines.size());
    for (int row = 0; row < 5; ++row) {
        // Three blanks of indent and 35 letter columns make 38.
        EXPECT_EQ(38, ConsoleStyle::visibleLength(lines[row])) << row;
        EXPECT_EQ(0u, lines[row].find("   ")) << row;
        EXPECT_TRUE(lines[row].ends_with(ConsoleStyle::reset())) << row;
        EXPECT_EQ(std::string::npos, lines[row].find('#'));
    }
    EXPECT_EQ("", lines[5]);
    EXPECT_EQ("   " + ConsoleText::colorize("subtitle", ConsolePalette::mutedColor), lines[6]);

    // Columns 1, 18 and 35 are the two ends and the exact middle of the letters, with 17 columns
    // on either side of 18.
    EXPECT_EQ((ConsoleColor{69, 103, 253}), findCellColor(lines, 1));
    EXPECT_EQ((ConsoleColor{235, 75, 235}), findCellColor(lines, 18));
    EXPECT_EQ((ConsoleColor{253, 65, 74}), findCellColor(lines, 35));
}

TEST(ConsoleTextTests, bannerGivesEveryBlockItsOwnColorSequence)
{
    ScopedColors colors(true);
    for (auto const& line : ConsoleText::renderBanner("")) {
        size_t position = 0;
        while ((position = line.find("█", position)) != std::string::npos) {
            // The byte before a block must be the m that ends a colour sequence; a block sharing
            // its neighbour's sequence would be preceded by a byte of that neighbour. Looking back
            // is possible because the letter rows start with an indent.
            EXPECT_EQ('m', line[position - 1]);
            // The block character is three bytes long in UTF-8.
            position += 3;
        }
    }
}

TEST(ConsoleTextTests, colorizeWrapsOnlyWithColors)
{
    {
        // This guard has to end before the next one starts, since its destructor resets the style
        // to plain and restores the variables the next one saves.
        ScopedColors colors(true);
        EXPECT_EQ("\x1b[38;2;1;2;3mtext\x1b[0m", ConsoleText::colorize("text", {1, 2, 3}));
    }
    ScopedColors colors(false);
    EXPECT_EQ("text", ConsoleText::colorize("text", {1, 2, 3}));
}

TEST(ConsoleTextTests, framesWithColors)
{
    ScopedColors colors(true);
    auto top = ConsoleText::renderTopFrame("time", 33);
    // The corner, dash, blanks and title take 8 columns, 24 dashes follow and the right corner
    // makes 33.
    EXPECT_EQ("┌─ time " + repeat("─", 24) + "┐", visible(top));
    EXPECT_EQ(33, ConsoleStyle::visibleLength(top));
    // A foreground sequence has at most 19 bytes, so the first 20 hold all of it and at least one
    // letter of the title, whatever the palette colour is.
    EXPECT_NE(std::string::npos, top.find(ConsoleText::colorize("time", ConsolePalette::accentColor).substr(0, 20)));
    EXPECT_EQ("┌" + repeat("─", 31) + "┐", visible(ConsoleText::renderTopFrame("", 33)));
    // The title wins over the requested width: this frame is 22 columns wide instead of 10.
    EXPECT_EQ("┌─ a very long title ┐", visible(ConsoleText::renderTopFrame("a very long title", 10)));

    EXPECT_EQ("└" + repeat("─", 31) + "┘", visible(ConsoleText::renderBottomFrame(33)));
    EXPECT_EQ("└┘", visible(ConsoleText::renderBottomFrame(2)));

    EXPECT_EQ("│ abc" + std::string(27, ' ') + "│", visible(ConsoleText::renderFramedLine("abc", 33)));
    auto tooLong = ConsoleText::renderFramedLine(std::string(40, 'x'), 33);
    // The content is not cut either; 40 characters plus 4 columns of border and blanks give 44.
    EXPECT_EQ(44, ConsoleStyle::visibleLength(tooLong));
}

// Without colours the width has no effect: title and content come back bare, with no padding, and
// the bottom frame is empty.
TEST(ConsoleTextTests, framesWithoutColorsDropDecoration)
{
    ScopedColors colors(false);
    EXPECT_EQ("time", ConsoleText::renderTopFrame("time", 33));
    EXPECT_EQ("", ConsoleText::renderBottomFrame(2));
    EXPECT_EQ("", ConsoleText::renderBottomFrame(33));
    EXPECT_EQ("abc", ConsoleText::renderFramedLine("abc", 33));
}

TEST(ConsoleTextTests, progressBarRoundsAndClampsFraction)
{
    struct BarCase
    {
        float fraction;
        int width;
        std::string plain;
        std::string colored;
    };
    // Halves round up to a filled cell: 0.5 * 5 and 0.25 * 10 are both 2.5 and fill 3. Fractions
    // beyond 0 to 1 give an empty or a full bar, and width 0 gives no text.
    for (auto const& [fraction, width, plain, colored] : std::vector<BarCase>{
             {0.5f, 5, "###..", "███░░"},
             {1.7f, 5, "#####", "█████"},
             {-1.0f, 5, ".....", "░░░░░"},
             {0.25f, 10, "###.......", "███░░░░░░░"},
             {0.0f, 0, "", ""},
         }) {
        {
            ScopedColors colors(false);
            EXPECT_EQ(plain, ConsoleText::renderProgressBar(fraction, width)) << fraction;
        }
        ScopedColors colors(true);
        EXPECT_EQ(colored, visible(ConsoleText::renderProgressBar(fraction, width))) << fraction;
    }
}

TEST(ConsoleTextTests, labelValueAlignsByVisibleWidthAndNeverCuts)
{
    for (bool colored : {false, true}) {
        ScopedColors colors(colored);
        auto row = ConsoleText::renderLabelValue("cells", "1,234", 17, 12);
        // The label is padded on the right to 17 and the value on the left to 12, so 12 + 7 = 19
        // blanks lie between them.
        EXPECT_EQ("cells" + std::string(19, ' ') + "1,234", visible(row));
        EXPECT_EQ(29, ConsoleStyle::visibleLength(row));
        // Widths that are too small neither cut the texts nor force a blank between them.
        EXPECT_EQ("labelvalue", visible(ConsoleText::renderLabelValue("label", "value", 2, 2)));
        // The label has five characters in seven bytes. Padding by bytes would add no blank for
        // width 6, so the first of the two blanks shows that characters are counted.
        EXPECT_EQ("größe" + std::string(2, ' ') + "█", visible(ConsoleText::renderLabelValue("größe", "█", 6, 2)));
    }
}

TEST(ConsoleTextTests, tableRowFillsWidthWithAndWithoutSuffix)
{
    ScopedColors colors(true);
    // The suffix arrives already coloured, so its sequences must not count towards the 42 columns.
    // It is set off from the value by two blanks, and without a suffix those blanks disappear too.
    auto row = ConsoleText::renderTableRow(42, "time step", "250", ConsoleText::colorize("/ 1,000", ConsolePalette::mutedColor));
    EXPECT_EQ(42, ConsoleStyle::visibleLength(row));
    EXPECT_EQ("│ time step" + std::string(17, ' ') + "250  / 1,000 │", visible(row));

    auto plainRow = ConsoleText::renderTableRow(33, "tps", "12.5", "");
    EXPECT_EQ(33, ConsoleStyle::visibleLength(plainRow));
    EXPECT_EQ("│ tps" + std::string(22, ' ') + "12.5 │", visible(plainRow));
}

TEST(ConsoleTextTests, timestampPrefixIsBracketedLocalTime)
{
    ScopedColors colors(false);
    auto expected = std::string("[").append(StringHelper::formatTimestamp(SomeTime)).append("]");
    EXPECT_EQ(expected, ConsoleText::formatTimestampPrefix(SomeTime));
}

TEST(ConsoleTextTests, eventLineWithoutColorsIsCutOnlyAtFirstLineBreak)
{
    ScopedColors colors(false);
    auto prefix = "  [" + StringHelper::formatTimestamp(SomeTime) + "] tool";
    std::string longText(500, 'x');
    // Plain output ignores the console width, so 500 characters stay whole.
    EXPECT_EQ(prefix + " " + longText, ConsoleText::formatEventLine(SomeTime, "tool", longText, false));
    EXPECT_EQ(prefix + " first...", ConsoleText::formatEventLine(SomeTime, "tool", "first\nsecond", false));
    // With nothing before the line break only the dots remain, whereas an empty text also loses
    // the blank after the source.
    EXPECT_EQ(prefix + " ...", ConsoleText::formatEventLine(SomeTime, "tool", "\nsecond", true));
    EXPECT_EQ(prefix, ConsoleText::formatEventLine(SomeTime, "tool", "", false));
}

TEST(ConsoleTextTests, eventLineWithColorsFitsConsoleWidth)
{
    ScopedColors colors(true);
    PseudoTerminal terminal(60, 20);
    // The width limit comes from the terminal behind stdout, so stdout must be the 60-column one
    // while the lines are formatted.
    ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, terminal.slave());

    auto uncut = ConsoleText::formatEventLine(SomeTime, "tool", "short", false);
    EXPECT_TRUE(visible(uncut).ends_with(" tool short"));
    EXPECT_LE(ConsoleStyle::visibleLength(uncut), 60 - 4);
    EXPECT_NE(std::string::npos, uncut.find(ConsoleText::colorize("short", ConsolePalette::mutedColor)));

    auto cut = ConsoleText::formatEventLine(SomeTime, "error", std::string(200, 'y'), true);
    EXPECT_TRUE(visible(cut).ends_with("y..."));
    // A cut line stays below the full width, since filling the last column can make a terminal
    // wrap and spoil later cursor movement.
    EXPECT_LE(ConsoleStyle::visibleLength(cut), 60 - 1);
    EXPECT_NE(std::string::npos, cut.find(ConsoleStyle::foreground(ConsolePalette::errorColor) + "error"));

    auto multiByte = ConsoleText::formatEventLine(SomeTime, "tool", repeat("█", 100), false);
    // The cut has to fall between characters: cutting by bytes could leave part of a three-byte
    // block before the dots.
    EXPECT_TRUE(visible(multiByte).ends_with("█..."));
}
