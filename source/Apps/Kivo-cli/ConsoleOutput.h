#pragma once

#include <string>

// kivo-cli's own console lines: banner, setup and summary items, hints and errors. Errors go to stderr, so
// that scripts can tell them from the progress; everything else goes to stdout. Both are flushed at every
// line end; with colours off the same calls print plain text. Once a stream has gone, its lines go to the log and
// the banner and empty lines are dropped.
namespace ConsoleOutput
{
    // Shows the cursor when colours are on, written straight to the descriptor: async-signal-safe, for the close
    // signal that ends the process at once.
    void showCursorBeforeEnding();

    void clearScreen();
    // Nothing in plain output.
    void printBanner();

    // "  ✔ label     value  extra" in colour; "label: value (extra)" in plain text. `extra` may be empty.
    void printItem(std::string const& label, std::string const& value, std::string const& extra);

    // Each preceded by an empty line.
    void printInfo(std::string const& text);
    // How a person or a script stops the run, followed by `purpose` ("to stop ..."): Q where the keys are read,
    // else Ctrl+C where it reaches the program, else the close signals that it takes; nothing where none is.
    void printStopHint(std::string const& purpose);
    void printError(std::string const& text);
    // Also logged, whether or not the console takes them.
    void reportInfo(std::string const& text);
    void reportError(std::string const& text);
    void printPlain(std::string const& text);

    void printNewline();
}
