#pragma once

#include <vector>

#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// Adds the optional flag "include_clusters" as the last property; the edit tools share it.
boost::json::object addIncludeClustersProperty(boost::json::object properties);
// The flag "include_clusters", false when absent.
bool readIncludeClusters(boost::json::object const& arguments);

// The selection tools of "World editing": select an area and change everything selected at once. The
// selection itself lives in the simulation, so every tool group sees it. All synchronous; main thread only,
// no lock.
class McpSelectionTools
{
public:
    static McpSelectionTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    McpToolResult selectArea(boost::json::object const& arguments);
    McpToolResult clearSelection(boost::json::object const& arguments);
    McpToolResult getSelection(boost::json::object const& arguments);
    McpToolResult deleteSelection(boost::json::object const& arguments);
    McpToolResult fixSelection(boost::json::object const& arguments);
    McpToolResult colorSelection(boost::json::object const& arguments);
    McpToolResult setSelectionSticky(boost::json::object const& arguments);
    McpToolResult moveSelection(boost::json::object const& arguments);
    McpToolResult rotateSelection(boost::json::object const& arguments);
    McpToolResult relaxSelection(boost::json::object const& arguments);

private:
    McpSelectionTools() = default;

    // Re-derives the selection and fails when nothing is selected directly.
    SelectionShallowData requireSelection() const;

    McpToolContext* _context = nullptr;
};
