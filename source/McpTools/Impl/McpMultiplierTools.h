#pragma once

#include <optional>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The multiplier tools of "World editing": copies of the selection (with its cell networks) in a grid or at
// random places, and undoing the last multiplication while the selection is unchanged. All synchronous;
// main thread only, no lock.
class McpMultiplierTools
{
public:
    static McpMultiplierTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    McpToolResult multiplySelectionGrid(boost::json::object const& arguments);
    McpToolResult multiplySelectionRandom(boost::json::object const& arguments);
    McpToolResult undoMultiplication(boost::json::object const& arguments);

private:
    McpMultiplierTools() = default;

    // Refuses an empty selection, and a result beyond the multiplier's limit, before any content is read.
    template <typename Parameters>
    void checkMultiplicationSize(Parameters const& parameters) const;
    void rememberForUndo(ContentDesc source);
    std::string describeSelection() const;

    McpToolContext* _context = nullptr;
    // Set and emptied together; they outlive new and loaded simulations.
    std::optional<ContentDesc> _undoContent;
    std::optional<SelectionShallowData> _selectionAfterMultiplication;
};
