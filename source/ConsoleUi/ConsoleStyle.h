#pragma once

#include <string>
#include <string_view>

#include "ConsoleUi/ConsoleColor.h"

// Decides once per process whether console output is coloured and hands out every terminal control sequence.
// With colours off every sequence is the empty text, so plain and coloured output are built the same way.
namespace ConsoleStyle
{
    // Colours are off with `plain` or NO_COLOR, forced on by CLICOLOR_FORCE, else on exactly when stdout is a terminal.
    void init(bool plain);
    bool isColored();
    // Lines only, as a log reader or a service manager expects: with `plain`, or when stdout is no terminal
    // and colours are not forced. Then there is no banner and no live status, which is for a terminal.
    bool isPlain();

    // Terminal window size of stdout; 80 x 25 when it is not a terminal or reports no size.
    int getWidth();   // clamped to 40..200
    int getHeight();  // at least 1

    std::string foreground(ConsoleColor color);
    std::string reset();
    std::string hideCursor();
    std::string showCursor();
    std::string moveUp(int lines);  // to the start of the line `lines` up; a carriage return for lines <= 0
    std::string moveUpAndClear(int lines);
    std::string nextLine();
    std::string clearLine();
    std::string clearScreen();

    // Per channel a + t * (b - a), clamped to 0..255; t is not clamped, so it may extrapolate.
    ConsoleColor interpolateColor(ConsoleColor a, ConsoleColor b, float t);

    // The text without its escape sequences.
    std::string withoutSequences(std::string_view text);
    // Code points outside escape sequences; used for every alignment instead of the byte length.
    int visibleLength(std::string const& text);
}
