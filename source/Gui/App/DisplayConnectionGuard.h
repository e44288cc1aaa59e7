#pragma once

#include <functional>
#include <optional>
#include <string>

// Xlib's own handlers end the process with exit() when the X server reports an error or goes away, and the
// static destructors then pull the world from under the running engine thread. These handlers keep the
// program in charge instead: a window destroyed from outside is reported to the main loop, which saves and
// ends with a message; a lost connection, after which no Xlib call may return, saves at once and ends the
// process with a message. Main thread only.
namespace DisplayConnectionGuard
{
    // Installs both handlers; called before every frame, since GLFW 3.3 puts Xlib's default error handler
    // back after each of its own guarded calls. saveAtOnce says what it saved where.
    void install(std::function<std::string()> const& saveAtOnce);

    // Why the window is gone, once an X error said so.
    std::optional<std::string> getWindowLoss();
}
