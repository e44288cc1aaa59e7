#pragma once

#include <optional>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The edit tools of "World editing", the mouse tools of the editor for agents: select at a point, glue,
// connect to the surroundings, cut along a line, set velocities, copy and paste, push with a force. Copying and
// pasting are the host's long work, as a large selection takes seconds; main thread only, no lock.
class McpEditTools
{
public:
    static McpEditTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    McpToolResult selectAt(boost::json::object const& arguments);
    McpToolResult glueSelection(boost::json::object const& arguments);
    McpToolResult connectSelectionToSurroundings(boost::json::object const& arguments);
    McpToolResult cutConnections(boost::json::object const& arguments);
    McpToolResult setSelectionVelocity(boost::json::object const& arguments);
    McpToolResult setSelectionAngularVelocity(boost::json::object const& arguments);
    McpToolResult uniformSelectionVelocities(boost::json::object const& arguments);
    void copySelection(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void pasteSelection(boost::json::object const& arguments, McpToolCompletion const& onDone);
    McpToolResult applyForce(boost::json::object const& arguments);

private:
    McpEditTools() = default;

    // Re-derives the selection and fails when nothing is selected directly.
    void requireSelection() const;
    // Refuses, before anything changes, an angular velocity that would give an object of the selection a
    // velocity outside its bound, as the multipliers refuse such copies.
    void checkRotationVelocities(boost::json::object const& arguments, float angularVelocity) const;
    // Sets the given motions of the selection, with include_clusters of the arguments; absent ones stay.
    void setSelectionMotion(boost::json::object const& arguments, std::optional<RealVector2D> const& velocity, std::optional<float> const& angularVelocity);

    McpToolContext* _context = nullptr;
    // The last content copied in this session; it outlives new and loaded simulations.
    std::optional<ContentDesc> _clipboard;
};
