#pragma once

#include <optional>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Engine/Interface/MultiplicationUndo.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The multiplier tools of "World editing": copies of the selection (with its cell networks) in a grid or at
// random places, and undoing the last multiplication in its world while the selection is unchanged. Main thread only, no lock;
// the engine part runs as the host's long work, behind which no other call runs.
class McpMultiplierTools
{
public:
    static McpMultiplierTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    // The copies are built and put into the world as the host's long work.
    void multiplySelectionGrid(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void multiplySelectionRandom(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void undoMultiplication(boost::json::object const& arguments, McpToolCompletion const& onDone);

private:
    McpMultiplierTools() = default;

    // Refuses an empty selection, and a result beyond the multiplier's limit, before any content is read.
    template <typename Parameters>
    void checkMultiplicationSize(Parameters const& parameters) const;
    std::string describeSelection() const;

    McpToolContext* _context = nullptr;
    MultiplicationUndo _undo;
};
