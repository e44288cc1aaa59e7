#pragma once

#include <string>
#include <vector>

// Keeps the live status at the bottom of the console and redraws it in place: a panel of lines when there is
// one, otherwise a single status line overwritten with a carriage return. Messages are printed above it.
// While it is shown, every other output to stdout must go through printMessage or appendToLastMessage (or come
// after finish), or the next redraw erases the wrong lines.
// Not thread-safe: used by the one loop that also refreshes it.
//
// Invariant: at most one of _drawnLines and _lastStatusLine is non-empty, and the cursor stands at the start of
// the line below the panel, or at the end of the status line.
class ConsoleStatusPanel
{
public:
    ConsoleStatusPanel() = default;
    ~ConsoleStatusPanel();
    ConsoleStatusPanel(ConsoleStatusPanel const&) = delete;
    ConsoleStatusPanel& operator=(ConsoleStatusPanel const&) = delete;

    // Draws the panel lines, or the status line when colours are off or there are no panel lines; nothing
    // in plain output. Only changed panel lines are rewritten; an unchanged status line is not written again.
    void update(std::vector<std::string> const& panelLines, std::string const& statusLine);

    void printMessage(std::string const& message);

    // Completes the last message in place when it is still `previousMessage`; otherwise prints both as a new one.
    void appendToLastMessage(std::string const& previousMessage, std::string const& suffix);

    // Leaves what is drawn on screen, ends a status line and shows the cursor again.
    void finish();

private:
    // Erases what is drawn and forgets it.
    std::string createEraseSequence();

    std::vector<std::string> _drawnLines;
    std::string _lastStatusLine;
    std::string _lastMessage;
    bool _cursorHidden = false;
};
