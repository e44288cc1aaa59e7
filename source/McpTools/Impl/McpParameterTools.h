#pragma once

#include <string>
#include <vector>

#include "Data/Parameters/LocationType.h"
#include "Network/McpTool.h"

// The "Simulation parameters" tools: groups, values by path at any location, expert settings and reset;
// the locations and parameter files (McpParameterLocationTools.cpp).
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

    McpToolResult listLocations(boost::json::object const& arguments);
    McpToolResult addLocation(boost::json::object const& arguments, LocationType type);
    McpToolResult cloneLocation(boost::json::object const& arguments);
    McpToolResult deleteLocation(boost::json::object const& arguments);
    McpToolResult moveLocation(boost::json::object const& arguments);
    McpToolResult loadParameters(boost::json::object const& arguments);
    McpToolResult saveParameters(boost::json::object const& arguments);
    std::vector<McpTool> getLocationTools();

    std::string _expertGroupNames;  // quoted and joined, built once with the tools
};
