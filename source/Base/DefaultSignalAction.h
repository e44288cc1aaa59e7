#pragma once

// For handlers that end the process after their own work.
namespace DefaultSignalAction
{
    // Async-signal-safe. Puts the default action back and raises the signal: called from its handler, the
    // signal is blocked until the handler returns, so the default action ends the process then.
    void raiseWithDefault(int signalNumber);
}
