#pragma once

#include <exception>
#include <string>

// How the MCP endpoint tells a client, and its log, that the memory ran short: in the same words in both, so
// that a user who reads the one finds the other, and never in a library's text ("std::bad_alloc", "Resource
// temporarily unavailable").
namespace McpMemoryShortage
{
    // An allocation refused (std::bad_alloc, the GPU runtime's allocation failure) or a thread or mapping refused
    // for the address space (std::system_error of EAGAIN or ENOMEM).
    bool isMemoryShortage(std::exception const& exception);
    bool isMemoryShortage(std::exception_ptr const& failure);

    // The refusal of a request that the server had no memory for: it is busy, and the request may be sent
    // again. The cause names what the memory was missing for ("to start a thread for it").
    std::string describeRefusal(std::string const& cause);
    // "There was not enough memory to complete 'name'.": a tool call that ran short.
    std::string describeToolFailure(std::string const& toolName);

    // Writes the words to the log as they were told to the client; never throws, as the log needs memory too.
    void log(std::string const& words) noexcept;
}
