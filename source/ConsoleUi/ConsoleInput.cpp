/*
 * Gathers the bytes waiting on stdin and then decides whether they were one key, asking poll with
 * a zero timeout so that the caller's loop never waits.
 */
#include "ConsoleInput.h"

#include <vector>

#include <poll.h>
#include <unistd.h>

#include "ConsoleUi/TerminalKeyMode.h"

namespace
{
    bool isInputWaiting()
    {
        pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
        return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
    }
}

std::optional<int> ConsoleInput::pollKey()
{
    if (!TerminalKeyMode::isForegroundTerminal() || !isInputWaiting()) {
        return std::nullopt;
    }
    std::vector<unsigned char> codes;
    unsigned char buffer[64];
    // Asking before each read keeps read from blocking; a read of zero bytes at end of input ends
    // the loop.
    while (isInputWaiting()) {
        auto bytesRead = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (bytesRead <= 0) {
            break;
        }
        codes.insert(codes.end(), buffer, buffer + bytesRead);
    }
    // An arrow key sends three bytes, such as ESC [ A, and is dropped whole instead of passing as
    // Escape.
    if (codes.size() != 1) {
        return std::nullopt;
    }
    return static_cast<int>(codes.front());
}

bool ConsoleInput::canReadKeys()
{
    return TerminalKeyMode::isForegroundTerminal();
}
