#pragma once

#include <optional>
#include <string>

// SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, Ctrl+C in the starting terminal) end both programs in order:
// kivo closes as its window does and saves on exit, kivo-cli stops its run and writes its output. The handler
// only notes the signal; the program looks at it between frames or time steps. A second signal ends the process
// at once with the signal's default action, so that a save that hangs can still be cut short.
namespace CloseSignals
{
    // Async-signal-safe; run by the handler just before a second signal ends the process.
    using LastAction = void (*)();

    // Main thread. Takes over the three signals until remove, except one that is ignored (nohup).
    void install(LastAction beforeEnding = nullptr);
    void remove();

    // The first close signal received, reported once; none before it and after it was taken.
    std::optional<int> takeReceived();

    // The first close signal received, whether or not it was taken; safe to ask from any thread.
    std::optional<int> getReceived();

    // Counts a signal that another handler caught (console mode takes Ctrl+C itself) as the first close signal.
    void noteReceived(int signalNumber);

    // "SIGTERM", "SIGINT" or "SIGHUP"; the number for any other signal.
    std::string getName(int signalNumber);
}
