#pragma once

#include <string>
#include <vector>

#include "McpTools/Interface/McpTool.h"

// The "Simulation parameters" tools: groups, values by path at any location, expert settings and reset.
// Stateless: every call reads the current parameters from the simulation facade. Main thread only.
class McpParameterTools
{
public:
    static McpParameterTools& get();

    std::vector<McpTool> getTools();

private:
    McpParameterTools() = default;

    McpToolResult listParameterGroups(boost::json::object const& arguments);
    McpToolResult getParameters(boost::json::object const& arguments);
    McpToolResult setParameters(boost::json::object const& arguments);
    McpToolResult enableExpertSettings(boost::json::object const& arguments);
    McpToolResult resetParameters(boost::json::object const& arguments);

    std::string _expertGroupNames;  // quoted and joined, built once with the tools
};
