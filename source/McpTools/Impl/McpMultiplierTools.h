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
    // Larger results would stall the engine for too long and may exhaust its arrays.
    static auto constexpr MaxObjectsPerCommand = 1000000;

    static McpMultiplierTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    McpToolResult multiplySelectionGrid(boost::json::object const& arguments);
    McpToolResult multiplySelectionRandom(boost::json::object const& arguments);
    McpToolResult undoMultiplication(boost::json::object const& arguments);

private:
    McpMultiplierTools() = default;

    // The factor is a float so that huge requests cannot overflow.
    void checkMultiplicationSize(float factor) const;
    void rememberForUndo(ContentDesc source);
    std::string describeSelection() const;

    McpToolContext* _context = nullptr;
    // Set and emptied together; they outlive new and loaded simulations.
    std::optional<ContentDesc> _undoContent;
    std::optional<SelectionShallowData> _selectionAfterMultiplication;
};
