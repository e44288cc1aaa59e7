#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ConsoleUi/ConsoleColor.h"

// Finished console lines: banner, coloured words, boxes, aligned rows, progress bars and event lines.
// Nothing is printed here. Widths are visible widths; with colours off most decoration is dropped.
namespace ConsoleText
{
    using TimePoint = std::chrono::system_clock::time_point;

    // Block letters with a colour gradient, an empty line and the subtitle; one plain line with colours off.
    std::vector<std::string> renderBanner(std::string const& subtitle);

    std::string colorize(std::string const& text, ConsoleColor color);

    // Box borders; a non-empty title sits in the top border.
    std::string renderTopFrame(std::string const& title, int width);
    std::string renderFrame(std::string const& leftCorner, std::string const& rightCorner, std::string const& title, int width);
    std::string renderBottomFrame(int width);
    // Content between two vertical bars, padded to `width`; too long content pushes the right bar out.
    std::string renderFramedLine(std::string const& content, int width);

    // `fraction` is clamped to 0..1.
    std::string renderProgressBar(float fraction, int width);
    // Label left-aligned in labelWidth columns, value right-aligned in the valueWidth columns after it; nothing is cut.
    std::string renderLabelValue(std::string const& label, std::string const& value, int labelWidth, int valueWidth);
    // A framed row of `width` columns: label, right-aligned value and an optional suffix coloured by the caller.
    std::string renderTableRow(int width, std::string const& label, std::string const& value, std::string const& suffix);

    std::string formatTimestampPrefix(TimePoint const& timePoint);
    // Timestamp, tag and the first line of the text, cut to fit the console width when coloured.
    std::string formatEventLine(TimePoint const& timePoint, std::string const& tag, std::string const& text, bool isError);
}
