#pragma once

#include <string>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// A schema property for a non-empty list of colour indices; the genome-edit tools share it.
boost::json::object createColorIndicesProperty(std::string const& description);

// Writes a modified copy of the selected content (read with its cell networks) back in place of the selection
// and its networks, as the new selection with fresh ids; refused for memory, it leaves the world as it was.
void replaceSelectionWithContent(ContentDesc const& content);

// The mass-operation tool of "World editing": randomises or sets properties of many objects and genomes of
// the selection or of the whole world at once, as the host's long work. Main thread only, no lock.
class McpMassOperationTools
{
public:
    static McpMassOperationTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    void applyMassOperations(boost::json::object const& arguments, McpToolCompletion const& onDone);

private:
    McpMassOperationTools() = default;

    McpToolContext* _context = nullptr;
};
