#pragma once

#include <vector>

#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The view tools of "Inspection and view": an overview of the simulation, its statistics with the largest
// lineages, moving the host's view and pictures of the world. The pictures are answered when the host has made
// them; the rest at once. Main thread only, no lock.
class McpViewTools
{
public:
    static McpViewTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

private:
    McpViewTools() = default;

    McpToolResult getSimulationInfo(boost::json::object const& arguments);
    McpToolResult getStatistics(boost::json::object const& arguments);
    McpToolResult setView(boost::json::object const& arguments);
    void takeScreenshot(boost::json::object const& arguments, McpToolCompletion const& onDone);

    static boost::json::object addViewProperties(boost::json::object properties);
    void applyViewArguments(boost::json::object const& arguments);
    boost::json::object getVisibleArea() const;

    McpToolContext* _context = nullptr;
};
