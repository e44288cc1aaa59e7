#pragma once

#include <stdexcept>
#include <string>

// Runs the function and puts the context in front of the message of an std::invalid_argument it throws, e.g.
// "edits[2]: Unknown path 'x'.", so that nested arguments name where they failed.
template <typename Function>
auto withErrorContext(std::string const& context, Function const& function)
{
    try {
        return function();
    } catch (std::invalid_argument const& error) {
        throw std::invalid_argument(context + ": " + error.what());
    }
}
