/*
 * Turns the two kinds of Xlib failure into logged events. install keeps the save callback and
 * registers both handlers; these are plain functions without a user argument, so they share state
 * through the variables below. onXError returns and leaves a lost window for getWindowLoss to
 * report, while onConnectionLost saves, prints and ends the process itself.
 */
#include "DisplayConnectionGuard.h"

#include <cstdlib>
#include <exception>

#include "Base/LoggingService.h"
#include "ConsoleUi/ConsoleStream.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>

namespace
{
    std::function<std::string()> saveFunction;
    std::optional<std::string> windowLoss;

    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    int onXError(Display* display, XErrorEvent* event)
    {
        char description[256] = {};
        XGetErrorText(display, event->error_code, description, sizeof(description));
        auto text = std::string(description) + " (request " + std::to_string(event->request_code) + ")";
        if (event->error_code == BadWindow || event->error_code == BadDrawable) {
            // The first loss is kept as the reason. Later requests that still name the destroyed
            // window fail the same way and are dropped without a log entry.
            if (!windowLoss) {
                windowLoss = "The window of KIVO was destroyed by another program or by the X server: " + text + ".";
                logImportant(*windowLoss);
            }
        } else {
            logImportant("X error ignored: " + text);
        }
        return 0;
    }

    [[noreturn]] int onConnectionLost(Display* display)
    {
        auto message = std::string("The connection to the X server ") + (display ? DisplayString(display) : "") + " was lost.";
        logImportant(message);
        std::string saved;
        try {
            if (saveFunction) {
                saved = saveFunction();
            }
        } catch (std::exception const& exception) {
            saved = std::string("Saving after the loss of the display failed: ") + exception.what();
            logImportant(saved);
        }
        ConsoleStream::error().print("kivo: " + message + (saved.empty() ? "" : " " + saved) + "\n");
        std::_Exit(1);
    }
}

void DisplayConnectionGuard::install(std::function<std::string()> const& saveAtOnce)
{
    saveFunction = saveAtOnce;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onConnectionLost);
}

std::optional<std::string> DisplayConnectionGuard::getWindowLoss()
{
    return windowLoss;
}
