/*
 * Writes the messages of kivo-cli to the console: banner, labelled items, hints and errors. Normal
 * text goes to the output stream and errors to the error stream, and the report methods also put
 * their text in the log. No state is kept here; ConsoleStyle is asked at each call whether to use
 * the coloured or the plain form.
 */
#include "ConsoleOutput.h"

#include <string>
#include <vector>

#include <unistd.h>

#include "Base/Const.h"
#include "Base/LoggingService.h"
#include "ConsoleUi/CloseSignals.h"
#include "ConsoleUi/ConsoleInput.h"
#include "ConsoleUi/ConsoleStream.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/ConsoleText.h"

namespace
{
    constexpr ConsoleColor CheckMarkColor{120, 220, 130};
    constexpr ConsoleColor LabelColor{135, 145, 165};
    constexpr ConsoleColor ValueColor{225, 230, 240};
    constexpr ConsoleColor ErrorColor{255, 95, 95};

    constexpr int LabelColumnWidth = 10;

    void writeLine(std::string const& text)
    {
        ConsoleStream::out().print(text + '\n');
    }

    std::string joinWithOr(std::vector<std::string> const& texts)
    {
        std::string result;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) {
                // The last separator is " or ", the earlier ones are commas: three texts give "A,
                // B or C", two give "A or B", and a single one stays as it is.
                result += i + 1 == texts.size() ? " or " : ", ";
            }
            result += texts[i];
        }
        return result;
    }
}

void ConsoleOutput::showCursorBeforeEnding()
{
    if (ConsoleStyle::isColored()) {
        char const showCursor[] = "\x1b[?25h";
        // Writes straight to the descriptor, past any stream buffer. The size minus 1 leaves out
        // the terminating null, so 6 of the 7 bytes go out; a failed write is ignored.
        [[maybe_unused]] auto written = write(STDOUT_FILENO, showCursor, sizeof(showCursor) - 1);
    }
}

void ConsoleOutput::clearScreen()
{
    ConsoleStream::out().draw(ConsoleStyle::clearScreen());
}

void ConsoleOutput::printBanner()
{
    if (ConsoleStyle::isPlain()) {
        return;
    }
    printNewline();
    auto subtitle = "kivo environment  ·  v" + Const::ProgramVersion + "  ·  command line";
    for (auto const& line : ConsoleText::renderBanner(subtitle)) {
        ConsoleStream::out().draw(line + '\n');
    }
    printNewline();
}

void ConsoleOutput::printItem(std::string const& label, std::string const& value, std::string const& extra)
{
    if (!ConsoleStyle::isColored()) {
        writeLine(label + ": " + value + (extra.empty() ? std::string() : " (" + extra + ")"));
        return;
    }
    // The padding is measured on the bare label, before colour codes are added: a label of 5
    // columns gets 5 spaces. The max is needed because a negative count would turn into a huge
    // size for a label wider than the column.
    auto line = "  " + ConsoleText::colorize("✔", CheckMarkColor) + " " + ConsoleText::colorize(label, LabelColor)
        + std::string(std::max(0, LabelColumnWidth - ConsoleStyle::visibleLength(label)), ' ') + ConsoleText::colorize(value, ValueColor);
    if (!extra.empty()) {
        line += "  " + ConsoleText::colorize(extra, LabelColor);
    }
    writeLine(line);
}

void ConsoleOutput::printInfo(std::string const& text)
{
    printNewline();
    writeLine("  " + ConsoleText::colorize(text, LabelColor));
}

void ConsoleOutput::printStopHint(std::string const& purpose)
{
    // The first way to stop that works is the one shown: Q, then Ctrl+C, then the signals by name.
    // If none is available, nothing is printed.
    if (ConsoleInput::canReadKeys()) {
        printInfo("Press Q " + purpose);
        return;
    }
    if (CloseSignals::isCtrlCTaken()) {
        printInfo("Press Ctrl+C " + purpose);
        return;
    }
    if (auto const signalNames = CloseSignals::getTakenNames(); !signalNames.empty()) {
        printInfo("Send " + joinWithOr(signalNames) + " " + purpose);
    }
}

void ConsoleOutput::printError(std::string const& text)
{
    // The blank line is part of the text because printNewline writes to the output stream, which
    // may be redirected separately from the error stream.
    ConsoleStream::error().print("\n  " + ConsoleText::colorize(text, ErrorColor) + '\n');
}

void ConsoleOutput::reportInfo(std::string const& text)
{
    // The log gets the bare text, without the indentation and colour used on the console.
    LoggingService::get()->log(LogPriority::Important, text);
    printNewline();
    ConsoleStream::out().draw("  " + ConsoleText::colorize(text, LabelColor) + '\n');
}

void ConsoleOutput::reportError(std::string const& text)
{
    LoggingService::get()->log(LogPriority::Important, text);
    ConsoleStream::error().draw("\n  " + ConsoleText::colorize(text, ErrorColor) + '\n');
}

void ConsoleOutput::printPlain(std::string const& text)
{
    printNewline();
    writeLine(text);
}

void ConsoleOutput::printNewline()
{
    ConsoleStream::out().draw("\n");
}
