#pragma once

#include <exception>
#include <string>

// What an agent reads of an exception that ended a tool call. The messages this program writes are sentences
// about the call and pass unchanged; the texts of the standard library and of other libraries ("unordered_map::at",
// "stoi", "bad optional access") say nothing an agent can act on, so such a failure is reported as an internal
// one and its own text goes to the log. A shortage of memory of any kind (an allocation, a thread, the GPU
// runtime's or the renderer's memory) is told as one, in the words that the log gets too.
namespace McpFailureText
{
    std::string describe(std::string const& toolName, std::exception const& exception);
    // The same for a failure heard of later, such as the end of the host's long work.
    std::string describe(std::string const& toolName, std::exception_ptr const& failure);
}
