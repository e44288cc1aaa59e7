#pragma once

#include <optional>
#include <string>
#include <vector>

// SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, Ctrl+C in the starting terminal) end both programs in order:
// kivo closes as its window does and saves on exit, kivo-cli stops its run and writes its output. The handler
// only notes the signal; the program looks at it between frames or time steps. A close signal within a second of
// the first is the same request: `timeout` sends its signal to the program and then to its process group, service
// managers and scripts repeat theirs, a person presses Ctrl+C twice. A close signal later than that ends the process
// at once with the signal's default action, so that a save that hangs can still be cut short.
namespace CloseSignals
{
    // Async-signal-safe; run by the handler just before a later signal ends the process.
    using LastAction = void (*)();

    // Main thread. Takes over the three signals until remove, except one that is ignored (nohup).
    void install(LastAction beforeEnding = nullptr);
    void remove();

    // The first close signal received, reported once; none before it and after it was taken.
    std::optional<int> takeReceived();

    // The first close signal received, whether or not it was taken; safe to ask from any thread.
    std::optional<int> getReceived();

    // "SIGTERM", "SIGINT" or "SIGHUP"; the number for any other signal.
    std::string getName(int signalNumber);

    // The names of the close signals that install took, in the order SIGTERM, SIGINT, SIGHUP.
    std::vector<std::string> getTakenNames();

    // Whether Ctrl+C reaches the program as a close signal: SIGINT was taken and the program is the foreground job
    // of its controlling terminal, whatever its standard streams are. Not so under a service manager or cron, which
    // give no terminal, nor in a background job.
    bool isCtrlCTaken();
}
