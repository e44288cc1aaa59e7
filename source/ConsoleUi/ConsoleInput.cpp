#include "ConsoleInput.h"

#include <atomic>
#include <csignal>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "ConsoleUi/TerminalKeyMode.h"

namespace
{
    // The only state shared with the signal handler; a lock-free atomic is safe to set from it.
    std::atomic<bool> stopRequested = false;
    static_assert(std::atomic<bool>::is_always_lock_free);

    struct sigaction previousInterruptAction
    {};
    bool handlerInstalled = false;

    bool isInputWaiting()
    {
        pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
        return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
    }
}

bool ConsoleInput::installCtrlHandler()
{
    stopRequested.exchange(false);

    struct sigaction interruptAction
    {};
    interruptAction.sa_handler = ctrlHandler;
    // Ctrl+C during a write to a full terminal must not fail the write: the stream would drop all later output.
    interruptAction.sa_flags = SA_RESTART;
    sigemptyset(&interruptAction.sa_mask);
    struct sigaction replaced
    {};
    bool success = sigaction(SIGINT, &interruptAction, &replaced) == 0;
    if (success && !handlerInstalled) {
        previousInterruptAction = replaced;
        handlerInstalled = true;
    }
    TerminalKeyMode::enter();
    return success;
}

bool ConsoleInput::removeCtrlHandler()
{
    TerminalKeyMode::leave();
    if (!handlerInstalled) {
        return false;
    }
    handlerInstalled = false;
    return sigaction(SIGINT, &previousInterruptAction, nullptr) == 0;
}

void ConsoleInput::ctrlHandler(int signalNumber)
{
    if (signalNumber == SIGINT) {
        stopRequested.exchange(true);
    }
}

std::optional<int> ConsoleInput::pollKey()
{
    if (!TerminalKeyMode::isForegroundTerminal() || !isInputWaiting()) {
        return std::nullopt;
    }
    std::vector<unsigned char> codes;
    unsigned char buffer[64];
    while (isInputWaiting()) {
        auto bytesRead = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (bytesRead <= 0) {
            break;
        }
        codes.insert(codes.end(), buffer, buffer + bytesRead);
    }
    if (codes.size() != 1) {
        return std::nullopt;
    }
    return static_cast<int>(codes.front());
}

bool ConsoleInput::isStopRequested()
{
    return stopRequested.load();
}

bool ConsoleInput::canReadKeys()
{
    return TerminalKeyMode::isForegroundTerminal();
}
