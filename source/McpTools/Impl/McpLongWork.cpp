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
    context.runLongWork(description, std::move(work), [toolName, reply = std::move(reply), onDone](std::exception_ptr failure) {
        McpToolResult result;
        try {
            if (failure) {
                std::rethrow_exception(failure);
            }
            result = reply();
        } catch (std::exception const& exception) {
            result = McpToolResult::error(McpFailureText::describe(toolName, exception));
        }
        onDone(result);
    });
}
