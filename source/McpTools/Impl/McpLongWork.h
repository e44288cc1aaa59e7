#pragma once

#include <exception>
#include <functional>
#include <string>

#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The part of a tool call that takes seconds on a large world, run as the host's long work (McpToolContext::runLongWork).
// The work touches only the simulation facade and engine services; the reply, which may read the facade and tell the
// host, is made on the main thread once the work has ended. A failure of either is answered as the executor answers a
// tool's exception, so the agent reads the same text as when the tool ran in one piece.
namespace McpLongWork
{
    using Reply = std::function<McpToolResult()>;

    void
    run(McpToolContext& context,
        std::string const& toolName,
        std::string const& description,
        std::function<void()> work,
        Reply reply,
        McpToolCompletion const& onDone);

    // The reply to a call whose engine part ended, here or in the host, with the given failure or none.
    McpToolResult answer(std::string const& toolName, std::exception_ptr const& failure, Reply const& reply);
}
