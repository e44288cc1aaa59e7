#pragma once

// Puts the terminal on stdin into a mode in which single keys can be read without echo and without Enter.
// Ctrl+C still raises SIGINT. The previous settings come back on leave, at process exit and on the first SIGINT,
// SIGTERM, SIGHUP or SIGQUIT, which then goes on to the handler it had before, so a shell is never left without
// echo, also when a later signal ends the process at once.
// Used on the main thread only.
namespace TerminalKeyMode
{
    // Does nothing when stdin is not a terminal in the foreground or the mode is already active.
    void enter();
    void leave();

    // stdin is a terminal that this process may read and configure: not one that it reaches from a background
    // job, where both would stop the process. A terminal that is not the controlling one counts as foreground.
    bool isForegroundTerminal();
}
