#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "Base/StringHelper.h"

struct McpImageContent
{
    std::string mimeType;  // "image/png" or "image/jpeg"
    std::string data;      // the encoded picture bytes; only the server encodes them as Base64
};

struct McpToolResult
{
    std::string text;
    std::vector<McpImageContent> images;
    bool isError = false;

    // Error texts echo arguments, which a client may send by the megabyte: they are cut.
    static constexpr uint64_t MaxErrorTextBytes = 4096;
    static McpToolResult error(std::string const& message)
    {
        return McpToolResult{.text = StringHelper::truncate(message, MaxErrorTextBytes, 0), .images = {}, .isError = true};
    }
};

using McpToolHandler = std::function<McpToolResult(boost::json::object const& arguments)>;
using McpToolCompletion = std::function<void(McpToolResult const&)>;
using McpToolAsyncHandler = std::function<void(boost::json::object const& arguments, McpToolCompletion const& onDone)>;

// One tool as clients see it. Exactly one handler is filled; where both are, `handler` wins. An asynchronous
// handler calls onDone exactly once, before it returns or in a later main-loop pass.
struct McpTool
{
    std::string name;
    std::string category;  // left empty by the tool groups, filled by the registry
    std::string description;
    boost::json::object inputSchema;
    McpToolHandler handler;
    McpToolAsyncHandler asyncHandler;
    // The handler reads only what the host's main loop has published or what no pass changes, and may run on
    // any thread: its calls are answered on their request's thread at once instead of waiting for the main
    // loop's turn, and they take no room among the calls that wait.
    bool answeredAtOnce = false;
};
