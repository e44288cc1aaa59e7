/*
 * Composes console lines as strings that carry their colour sequences, and pads them by visible
 * length so that borders line up whatever the colours inside. The larger pieces build on the
 * smaller ones: a table row is a label and value pair placed in a framed line. Counts of zero or
 * less give no padding, so a width that is too small makes a line longer than asked instead of
 * failing. With colours off the top frame shrinks to its title and the bottom frame to an empty
 * text, while a framed line is its bare content.
 */
#include "ConsoleText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "Base/StringHelper.h"
#include "ConsoleUi/ConsoleStyle.h"

namespace
{
    // Every row has 35 columns: the widest that stays inside the three gradient colours.
    constexpr std::array<char const*, 5> BannerGlyphRows = {
        "##   ##  ######  ##    ##   ###### ",
        "##  ##     ##    ##    ##  ##    ##",
        "#####      ##     ##  ##   ##    ##",
        "##  ##     ##      ####    ##    ##",
        "##   ##  ######     ##      ###### ",
    };
    constexpr ConsoleColor BannerBlue{60, 105, 255};
    constexpr ConsoleColor BannerMagenta{235, 75, 235};
    constexpr ConsoleColor BannerRed{255, 65, 65};
    // Fixed divisor of the gradient, independent of the row length.
    constexpr float BannerGradientColumns = 36.0f;

    // Blends blue to magenta over the first half and magenta to red over the second. Column 18
    // gives x = 0.5 and exactly magenta; column 35, the last, gives about 0.97 and stops just
    // short of red.
    ConsoleColor getBannerColor(int column)
    {
        float x = static_cast<float>(column) / BannerGradientColumns;
        if (x < 0.5f) {
            return ConsoleStyle::interpolateColor(BannerBlue, BannerMagenta, 2.0f * x);
        }
        return ConsoleStyle::interpolateColor(BannerMagenta, BannerRed, 2.0f * (x - 0.5f));
    }

    std::string repeat(std::string const& piece, int count)
    {
        std::string result;
        for (int i = 0; i < count; ++i) {
            result += piece;
        }
        return result;
    }

    std::string blanks(int count)
    {
        // A negative count would turn into a huge size_t and make the string constructor throw.
        return std::string(std::max(0, count), ' ');
    }
}

std::vector<std::string> ConsoleText::renderBanner(std::string const& subtitle)
{
    if (!ConsoleStyle::isColored()) {
        return {"KIVO - " + subtitle};
    }
    std::vector<std::string> lines;
    for (std::string_view row : BannerGlyphRows) {
        std::string line = "   ";
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] == '#') {
                // The glyph rows are plain ASCII, so the byte index is the column; + 1 makes
                // columns count from 1.
                line += ConsoleStyle::foreground(getBannerColor(static_cast<int>(i) + 1)) + "█";
            } else {
                line += " ";
            }
        }
        line += ConsoleStyle::reset();
        lines.emplace_back(std::move(line));
    }
    lines.emplace_back();
    lines.emplace_back("   " + colorize(subtitle, ConsolePalette::mutedColor));
    return lines;
}

std::string ConsoleText::colorize(std::string const& text, ConsoleColor color)
{
    // The reset ends every colour, not just this one, so text joined after it needs its own colour
    // again.
    return ConsoleStyle::foreground(color) + text + ConsoleStyle::reset();
}

std::string ConsoleText::renderTopFrame(std::string const& title, int width)
{
    if (!ConsoleStyle::isColored()) {
        return title;
    }
    return renderFrame("┌", "┐", title, width);
}

// Draws the border with colours off too; renderTopFrame makes that check before it calls.
std::string ConsoleText::renderFrame(std::string const& leftCorner, std::string const& rightCorner, std::string const& title, int width)
{
    auto frameForeground = ConsoleStyle::foreground(ConsolePalette::frameColor);
    std::string result = frameForeground + leftCorner + "─";
    // The two corners and the first dash take three columns.
    int remaining = width - 3;
    if (!title.empty()) {
        result += ' ';
        // The frame colour is set again in place of a reset, because the rest of the border
        // follows in it.
        result += ConsoleStyle::foreground(ConsolePalette::accentColor) + title + frameForeground + ' ';
        // Corners, first dash and the spaces around the title take five columns: width 33 with
        // "world" leaves 33 - 5 - 5 = 23 dashes.
        remaining = width - ConsoleStyle::visibleLength(title) - 5;
    }
    return result + repeat("─", remaining) + rightCorner + ConsoleStyle::reset();
}

std::string ConsoleText::renderBottomFrame(int width)
{
    if (!ConsoleStyle::isColored()) {
        return {};
    }
    return ConsoleStyle::foreground(ConsolePalette::frameColor) + "└" + repeat("─", width - 2) + "┘" + ConsoleStyle::reset();
}

std::string ConsoleText::renderFramedLine(std::string const& content, int width)
{
    if (!ConsoleStyle::isColored()) {
        return content;
    }
    auto bar = colorize("│", ConsolePalette::frameColor);
    // Two bars and two spaces take the four columns, so a box of width 33 holds 29 columns of
    // content.
    return bar + " " + content + blanks(width - ConsoleStyle::visibleLength(content) - 4) + " " + bar;
}

std::string ConsoleText::renderProgressBar(float fraction, int width)
{
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Only the filled part is rounded and the rest is the difference, so both add up to the width:
    // 30 columns at 0.25 give 7.5, rounded to 8 filled and 22 empty.
    auto filled = static_cast<int>(std::round(static_cast<float>(width) * fraction));
    auto empty = width - filled;
    if (!ConsoleStyle::isColored()) {
        return std::string(std::max(0, filled), '#') + std::string(std::max(0, empty), '.');
    }
    return ConsoleStyle::foreground(ConsolePalette::accentColor) + repeat("█", filled) + ConsoleStyle::foreground(ConsolePalette::frameColor)
        + repeat("░", empty) + ConsoleStyle::reset();
}

std::string ConsoleText::renderLabelValue(std::string const& label, std::string const& value, int labelWidth, int valueWidth)
{
    // Both paddings stand outside the coloured parts and are measured without sequences, so
    // coloured arguments align as well.
    return colorize(label, ConsolePalette::mutedColor) + blanks(labelWidth - ConsoleStyle::visibleLength(label))
        + blanks(valueWidth - ConsoleStyle::visibleLength(value)) + colorize(value, ConsolePalette::textColor);
}

std::string ConsoleText::renderTableRow(int width, std::string const& label, std::string const& value, std::string const& suffix)
{
    // The 2 is the gap before the suffix.
    int suffixWidth = suffix.empty() ? 0 : ConsoleStyle::visibleLength(suffix) + 2;
    // The 14 is ten label columns plus the four of the frame. At width 33 the value gets 19
    // columns, or 11 beside the suffix "paused", which takes 6 + 2.
    auto row = renderLabelValue(label, value, 10, width - 14 - suffixWidth);
    if (!suffix.empty()) {
        row += "  " + suffix;
    }
    return renderFramedLine(row, width);
}

std::string ConsoleText::formatTimestampPrefix(TimePoint const& timePoint)
{
    std::string bracketed = "[";
    bracketed += StringHelper::formatTimestamp(timePoint);
    bracketed += ']';
    return colorize(bracketed, ConsolePalette::mutedColor);
}

std::string ConsoleText::formatEventLine(TimePoint const& timePoint, std::string const& tag, std::string const& text, bool isError)
{
    auto line = "  " + formatTimestampPrefix(timePoint) + " " + colorize(tag, isError ? ConsolePalette::errorColor : ConsolePalette::accentColor);
    // One of the five columns is the space before the text and the others stay free at the right
    // edge; at width 80 a prefix of 30 columns leaves 45. With colours off the limit is the text's
    // own length, so the console width plays no part.
    auto available = ConsoleStyle::isColored() ? ConsoleStyle::getWidth() - ConsoleStyle::visibleLength(line) - 5 : static_cast<int>(text.size());
    // Must precede the cast below, where a negative number would become a huge limit.
    if (text.empty() || available < 1) {
        return line;
    }
    auto shortened = StringHelper::truncate(text, static_cast<uint64_t>(available), 1);
    return line + " " + colorize(shortened, isError ? ConsolePalette::errorColor : ConsolePalette::mutedColor);
}
