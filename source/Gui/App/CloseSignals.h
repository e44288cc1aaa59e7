#pragma once

#include <optional>
#include <string>

// SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, Ctrl+C in the starting terminal) close kivo as its window
// does, so the world is saved on exit. The handler only notes the signal; the main loop takes it before each
// frame and leaves through the save on exit. A second signal ends the process at once with the signal's default
// action, so that a save that hangs can still be cut short.
namespace CloseSignals
{
    // Main thread. Takes over the three signals until remove, except one that is ignored (nohup).
    void install();
    void remove();

    // The first close signal received, reported once; none before it and after it was taken.
    std::optional<int> takeReceived();

    // Counts a signal that another handler caught (console mode takes Ctrl+C itself) as the first close signal.
    void noteReceived(int signalNumber);

    // "SIGTERM", "SIGINT" or "SIGHUP"; the number for any other signal.
    std::string getName(int signalNumber);
}
