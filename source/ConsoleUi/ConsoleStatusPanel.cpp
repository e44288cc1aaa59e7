/*
 * Remembers what was last drawn, so that the next call knows how many rows to move up or how many
 * columns to blank. Each message first erases the live status, is printed in its place, and update
 * then draws the status again below it. With colours on, an empty row separates the last message
 * from the status, and the cursor moves here count on that row.
 */
#include "ConsoleStatusPanel.h"

#include "ConsoleUi/ConsoleStream.h"
#include "ConsoleUi/ConsoleStyle.h"

namespace
{
    // The panel and the status line are for the eye; a message goes to the log once the console has gone.
    void draw(std::string const& text)
    {
        ConsoleStream::out().draw(text);
    }

    void printMessageText(std::string const& text)
    {
        ConsoleStream::out().print(text);
    }
}

ConsoleStatusPanel::~ConsoleStatusPanel()
{
    // An exception that left a destructor would end the program.
    try {
        finish();
    } catch (...) {
    }
}

void ConsoleStatusPanel::update(std::vector<std::string> const& panelLines, std::string const& statusLine)
{
    if (ConsoleStyle::isPlain()) {
        return;
    }
    if (!ConsoleStyle::isColored() || panelLines.empty()) {
        if (statusLine.empty() || statusLine == _lastStatusLine) {
            return;
        }
        draw(createEraseSequence() + statusLine);
        _lastStatusLine = statusLine;
        return;
    }

    std::string output;
    if (!_cursorHidden) {
        output += ConsoleStyle::hideCursor();
        _cursorHidden = true;
    }
    // Rows that already exist are only stepped over: with one of five lines changed, one is
    // rewritten and four are skipped.
    if (_drawnLines.size() == panelLines.size()) {
        output += ConsoleStyle::moveUp(static_cast<int>(panelLines.size()));
        for (size_t i = 0; i < panelLines.size(); ++i) {
            if (panelLines[i] != _drawnLines[i]) {
                output += ConsoleStyle::clearLine() + panelLines[i];
            }
            output += ConsoleStyle::nextLine();
        }
    } else {
        // A first draw, a new line count or a change from the status line ends here. The rows are
        // made with "\n", which scrolls at the bottom of the screen, as nextLine does not.
        output += createEraseSequence();
        for (auto const& line : panelLines) {
            output += ConsoleStyle::clearLine() + line + "\n";
        }
    }
    _drawnLines = panelLines;
    draw(output);
}

void ConsoleStatusPanel::printMessage(std::string const& message)
{
    // Copies, because createEraseSequence clears both members before update needs them.
    auto keptLines = _drawnLines;
    auto keptStatusLine = _lastStatusLine;

    auto output = createEraseSequence();
    // Goes back onto the empty row under the previous message, so messages follow each other
    // without gaps.
    if (!_lastMessage.empty()) {
        output += ConsoleStyle::moveUp(1);
    }
    printMessageText(output + message + ConsoleStyle::clearLine() + "\n");
    if (ConsoleStyle::isColored()) {
        draw("\n");
    }
    _lastMessage = message;
    update(keptLines, keptStatusLine);
}

void ConsoleStatusPanel::appendToLastMessage(std::string const& previousMessage, std::string const& suffix)
{
    if (!ConsoleStyle::isColored() || _lastMessage != previousMessage) {
        printMessage(previousMessage + suffix);
        return;
    }
    _lastMessage += suffix;
    auto keptLines = _drawnLines;
    // Two rows up, past the empty row, is the message, which must therefore fill a single row; two
    // nextLine calls return below the empty row.
    printMessageText(
        createEraseSequence() + ConsoleStyle::moveUp(2) + _lastMessage + ConsoleStyle::clearLine() + ConsoleStyle::nextLine() + ConsoleStyle::nextLine());
    update(keptLines, "");
}

void ConsoleStatusPanel::finish()
{
    // The cursor still stands at the end of the status line, so later output needs a new line.
    // Clearing the members makes a second call, as from the destructor, draw nothing.
    if (!_lastStatusLine.empty()) {
        draw("\n");
        _lastStatusLine.clear();
    }
    if (_cursorHidden) {
        draw(ConsoleStyle::showCursor());
        _cursorHidden = false;
    }
    _drawnLines.clear();
    _lastMessage.clear();
}

std::string ConsoleStatusPanel::createEraseSequence()
{
    std::string result;
    if (!_drawnLines.empty()) {
        result += ConsoleStyle::moveUpAndClear(static_cast<int>(_drawnLines.size()));
        _drawnLines.clear();
    }
    // Blanks are used because there is no clearing sequence with colours off: 20 visible columns
    // give a carriage return, 20 spaces and another return.
    if (!_lastStatusLine.empty()) {
        result += '\r';
        result.append(ConsoleStyle::visibleLength(_lastStatusLine), ' ');
        result += '\r';
        _lastStatusLine.clear();
    }
    return result;
}
