#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

// Runs the function and puts the context in front of the message of an std::invalid_argument it throws, e.g.
// "edits[2]: Unknown path 'x'.", so that nested arguments name where they failed. The context may be a function
// that makes the text, so that loops build it only when something fails.
template <typename Context, typename Function>
auto withErrorContext(Context const& context, Function const& function)
{
    try {
        return function();
    } catch (std::invalid_argument const& error) {
        if constexpr (std::is_invocable_v<Context const&>) {
            throw std::invalid_argument(context() + ": " + error.what());
        } else {
            throw std::invalid_argument(std::string(context) + ": " + error.what());
        }
    }
}
