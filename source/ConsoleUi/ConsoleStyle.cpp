/*
 * Settles the colour and plain modes in init, which must run before output is built, and passes
 * control sequences through one helper that yields nothing while colours are off. Callers can
 * therefore join sequences to their text without asking for the mode. The window size is read anew
 * at each call, so a resize takes effect with the next one. The last two functions undo the
 * styling for measuring and logging.
 */
#include "ConsoleStyle.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
    // Written by init on the main thread before any output, read from any thread afterwards.
    std::atomic<bool> colored = false;
    std::atomic<bool> plainLines = false;

    char const Escape = '\x1b';

    // Presence alone counts, whatever the value, so NO_COLOR=0 also turns colours off.
    bool isEnvironmentVariablePresent(char const* name)
    {
        return std::getenv(name) != nullptr;
    }

    // A terminal that reports 0 columns or rows has no known size; it is treated like no terminal.
    bool readWindowSize(winsize& size)
    {
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
            return false;
        }
        return size.ws_col > 0 && size.ws_row > 0;
    }

    std::string sequence(std::string const& body)
    {
        if (!colored) {
            return {};
        }
        std::string result(1, Escape);
        result += body;
        return result;
    }
}

void ConsoleStyle::init(bool plain)
{
    // The order sets the precedence: `plain` and NO_COLOR win over CLICOLOR_FORCE, and the
    // terminal check comes last.
    if (plain || isEnvironmentVariablePresent("NO_COLOR")) {
        colored = false;
    } else if (isEnvironmentVariablePresent("CLICOLOR_FORCE")) {
        colored = true;
    } else {
        colored = isatty(STDOUT_FILENO) == 1;
    }
    // NO_COLOR on a terminal leaves this false, so the single status line is still shown there.
    plainLines = plain || (!colored && isatty(STDOUT_FILENO) != 1);
}

bool ConsoleStyle::isColored()
{
    return colored;
}

bool ConsoleStyle::isPlain()
{
    return plainLines;
}

int ConsoleStyle::getWidth()
{
    winsize size{};
    if (!readWindowSize(size)) {
        return 80;
    }
    return std::clamp(static_cast<int>(size.ws_col), 40, 200);
}

int ConsoleStyle::getHeight()
{
    winsize size{};
    if (!readWindowSize(size)) {
        return 25;
    }
    return std::max(1, static_cast<int>(size.ws_row));
}

std::string ConsoleStyle::foreground(ConsoleColor color)
{
    std::string body = "[38;2;";
    body += std::to_string(color.r);
    body += ';';
    body += std::to_string(color.g);
    body += ';';
    body += std::to_string(color.b);
    body += 'm';
    return sequence(body);
}

std::string ConsoleStyle::reset()
{
    return sequence("[0m");
}

std::string ConsoleStyle::hideCursor()
{
    return sequence("[?25l");
}

std::string ConsoleStyle::showCursor()
{
    return sequence("[?25h");
}

std::string ConsoleStyle::moveUp(int lines)
{
    // The carriage return below does not pass through sequence, so colours off must be handled
    // here.
    if (!colored) {
        return {};
    }
    if (lines <= 0) {
        return "\r";
    }
    std::string body = "[";
    body += std::to_string(lines);
    body += 'F';
    return sequence(body);
}

std::string ConsoleStyle::moveUpAndClear(int lines)
{
    // The clearing runs from the cursor to the end of the screen, so the move has to come first.
    return moveUp(lines) + sequence("[0J");
}

std::string ConsoleStyle::nextLine()
{
    // Moves down without scrolling, so the row below must already exist.
    return sequence("[1E");
}

std::string ConsoleStyle::clearLine()
{
    return sequence("[0K");
}

std::string ConsoleStyle::clearScreen()
{
    // Clears the screen, then the scrollback, then moves the cursor to the top left.
    return sequence("[2J") + sequence("[3J") + sequence("[H");
}

ConsoleColor ConsoleStyle::interpolateColor(ConsoleColor a, ConsoleColor b, float t)
{
    auto blend = [t](uint8_t from, uint8_t to) {
        // Computed in float because a channel may fall as well as rise; 60 to 235 at t = 0.5 gives
        // 147.5, cut to 147. The clamp comes before the cast, as a float outside the range of
        // uint8_t has no defined conversion.
        float value = static_cast<float>(from) + t * (static_cast<float>(to) - static_cast<float>(from));
        return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    };
    return {blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b)};
}

std::string ConsoleStyle::withoutSequences(std::string_view text)
{
    std::string result;
    bool insideEscape = false;
    for (char c : text) {
        if (insideEscape) {
            // The first letter ends a sequence, as the m does in ESC [0m; digits, semicolons, '['
            // and '?' do not.
            insideEscape = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        } else if (c == Escape) {
            insideEscape = true;
        } else {
            result += c;
        }
    }
    return result;
}

int ConsoleStyle::visibleLength(std::string const& text)
{
    auto const visible = withoutSequences(text);
    // UTF-8 continuation bytes, 0x80 to 0xbf, are not counted, so the three bytes of "│" make one
    // column. The parameter is unsigned because a signed char would turn these bytes negative.
    return static_cast<int>(std::count_if(visible.begin(), visible.end(), [](unsigned char byte) { return byte < 0x80 || byte > 0xbf; }));
}
