#pragma once

#include <vector>

#include "Network/McpTool.h"

// The "Documentation" tool: the table of contents or one chapter's Markdown. Stateless; reads the files on
// every call, on any thread: the documentation is no state of the host, so its calls are answered at once.
class McpDocumentationTools
{
public:
    static McpDocumentationTools& get();

    std::vector<McpTool> getTools();

private:
    McpDocumentationTools() = default;

    McpToolResult readDocumentation(boost::json::object const& arguments);
};
