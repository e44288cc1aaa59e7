/*
 * Hands a tool's slow part to the host and turns the way it ended into the single result given to
 * onDone.
 */
#include "McpLongWork.h"

#include <exception>
#include <utility>

#include "McpFailureText.h"

void McpLongWork::run(
    McpToolContext& context,
    std::string const& toolName,
    std::string const& description,
    std::function<void()> work,
    Reply reply,
    McpToolCompletion const& onDone)
{
    // Everything is captured by value, since the completion may run after the caller's references
    // are gone.
    context.runLongWork(
        description, std::move(work), [toolName, reply = std::move(reply), onDone](std::exception_ptr failure) { onDone(answer(toolName, failure, reply)); });
}

McpToolResult McpLongWork::answer(std::string const& toolName, std::exception_ptr const& failure, Reply const& reply)
{
    // After a failure the reply is skipped, so it may rely on whatever the work stored.
    if (failure) {
        return McpToolResult::error(McpFailureText::describe(toolName, failure));
    }
    try {
        return reply();
    } catch (std::exception const& exception) {
        return McpToolResult::error(McpFailureText::describe(toolName, exception));
    }
}
