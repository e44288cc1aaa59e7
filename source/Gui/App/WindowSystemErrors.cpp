#include "WindowSystemErrors.h"

#include <cctype>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/LoggingService.h"

namespace
{
    // Kinds beyond this are not told apart any more: a description holding a name would otherwise make a kind
    // of every name.
    constexpr size_t MaxLoggedKinds = 100;

    // GLFW reports on the thread of the failing call.
    std::mutex mutex;
    bool startingUp = true;
    std::exception_ptr startUpError;
    std::set<std::string> loggedKinds;
    bool kindsOverflowLogged = false;

    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    bool leavesTheWindowAsItWas(int code)
    {
        switch (code) {
        case GLFW_FORMAT_UNAVAILABLE:
        case GLFW_INVALID_ENUM:
        case GLFW_INVALID_VALUE:
        case GLFW_NO_CURRENT_CONTEXT:
        case GLFW_NO_WINDOW_CONTEXT:
            return true;
        default:
            return false;
        }
    }

    std::string getKind(int code, std::string const& description)
    {
        auto result = std::to_string(code) + ":";
        for (auto character : description) {
            if (!std::isdigit(static_cast<unsigned char>(character))) {
                result.push_back(character);
            } else if (result.back() != '#') {
                result.push_back('#');
            }
        }
        return result;
    }

    void logOncePerKind(int code, std::string const& description, std::string const& message)
    {
        auto kind = getKind(code, description);
        if (loggedKinds.contains(kind)) {
            return;
        }
        if (loggedKinds.size() >= MaxLoggedKinds) {
            if (!kindsOverflowLogged) {
                kindsOverflowLogged = true;
                logImportant("Further kinds of window-system errors are not logged.");
            }
            return;
        }
        loggedKinds.insert(kind);
        logImportant(message + " (the window stays usable; errors of this kind are logged once)");
    }

    void report(int code, char const* description)
    {
        std::string text = description ? description : "";
        auto message = "Glfw error " + std::to_string(code) + ": " + text;
        std::lock_guard lock(mutex);
        if (startingUp && !leavesTheWindowAsItWas(code)) {
            // Logged as well: a start-up step that fails of it (no window, no surface) throws its own error
            // first, and the log then tells what the window system refused.
            logImportant(message);
            if (!startUpError) {
                startUpError = std::make_exception_ptr(std::runtime_error(message));
            }
            return;
        }
        logOncePerKind(code, text, message);
    }

    // In one step with the end of the start-up, so that no error falls between the two.
    std::exception_ptr takeStartUpError(bool endingStartUp)
    {
        std::lock_guard lock(mutex);
        std::exception_ptr result;
        std::swap(result, startUpError);
        if (endingStartUp) {
            startingUp = false;
        }
        return result;
    }
}

void WindowSystemErrors::install()
{
    {
        std::lock_guard lock(mutex);
        startingUp = true;
        startUpError = nullptr;
        loggedKinds.clear();
        kindsOverflowLogged = false;
    }
    glfwSetErrorCallback(report);
}

void WindowSystemErrors::throwStartUpError()
{
    if (auto error = takeStartUpError(false)) {
        std::rethrow_exception(error);
    }
}

void WindowSystemErrors::endStartUp()
{
    if (auto error = takeStartUpError(true)) {
        std::rethrow_exception(error);
    }
}
