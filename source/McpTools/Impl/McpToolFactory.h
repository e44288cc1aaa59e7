#pragma once

#include <string>
#include <utility>
#include <vector>

#include <boost/json.hpp>

#include "Network/McpArguments.h"
#include "Network/McpTool.h"

// Builds the tools of one tool group: an input schema from the properties and the required ones, and mostly a
// member function of the group as handler. The groups are singletons and outlive their tools, so the handlers
// keep a plain reference. The category stays empty for the registry to fill in.
template <typename ToolGroup>
class McpToolFactory
{
public:
    using SyncMethod = McpToolResult (ToolGroup::*)(boost::json::object const& arguments);
    using AsyncMethod = void (ToolGroup::*)(boost::json::object const& arguments, McpToolCompletion const& onDone);

    explicit McpToolFactory(ToolGroup& group)
        : _group(group)
    {}

    McpTool
    createSyncTool(std::string name, std::string description, boost::json::object properties, std::vector<std::string> const& required, McpToolHandler handler)
        const
    {
        return createTool(std::move(name), std::move(description), std::move(properties), required, std::move(handler), {});
    }

    McpTool
    createSyncTool(std::string name, std::string description, boost::json::object properties, std::vector<std::string> const& required, SyncMethod method) const
    {
        auto callMethod = [&group = _group, method](boost::json::object const& arguments) { return (group.*method)(arguments); };
        return createSyncTool(std::move(name), std::move(description), std::move(properties), required, std::move(callMethod));
    }

    // Its handler reads only what the host publishes or what never changes: see McpTool::answeredAtOnce.
    McpTool createToolAnsweredAtOnce(
        std::string name,
        std::string description,
        boost::json::object properties,
        std::vector<std::string> const& required,
        SyncMethod method) const
    {
        auto result = createSyncTool(std::move(name), std::move(description), std::move(properties), required, method);
        result.answeredAtOnce = true;
        return result;
    }

    McpTool
    createAsyncTool(std::string name, std::string description, boost::json::object properties, std::vector<std::string> const& required, AsyncMethod method)
        const
    {
        auto callMethod = [&group = _group, method](boost::json::object const& arguments, McpToolCompletion const& onDone) {
            (group.*method)(arguments, onDone);
        };
        return createTool(std::move(name), std::move(description), std::move(properties), required, {}, std::move(callMethod));
    }

private:
    static McpTool createTool(
        std::string name,
        std::string description,
        boost::json::object properties,
        std::vector<std::string> const& required,
        McpToolHandler handler,
        McpToolAsyncHandler asyncHandler)
    {
        return McpTool{
            .name = std::move(name),
            .category = {},
            .description = std::move(description),
            .inputSchema = McpArguments::createToolInputSchema(std::move(properties), required),
            .handler = std::move(handler),
            .asyncHandler = std::move(asyncHandler),
            .answeredAtOnce = false};
    }

    ToolGroup& _group;
};
