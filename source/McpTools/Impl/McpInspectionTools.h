#pragma once

#include <vector>

#include "Data/DescriptionServices/EntityDesc.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The inspection tools of "Inspection and view": find the entities near a position, inspect them as JSON
// with their creatures and genomes, change one of them and read the JSON formats. All synchronous; main
// thread only, no lock.
class McpInspectionTools
{
public:
    // The facade reads inspected entities in one bounded transfer.
    static auto constexpr MaxInspectedIds = 20;

    static McpInspectionTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    McpToolResult findObjects(boost::json::object const& arguments);
    McpToolResult inspectObjects(boost::json::object const& arguments);
    McpToolResult changeObject(boost::json::object const& arguments);
    McpToolResult getJsonFormat(boost::json::object const& arguments);

    boost::json::object describeBriefly(ObjectDesc const& object, float distance) const;
    boost::json::object describeEnergyParticleBriefly(EnergyDesc const& energy, float distance) const;
    boost::json::object describeInspectedEntities(ContentDesc const& content, std::vector<uint64_t> const& ids, bool includeGenomes, bool omitDefaults) const;

private:
    McpInspectionTools() = default;

    // Fails when the world holds no entity with the id.
    EntityDesc getEntity(uint64_t id) const;

    McpToolContext* _context = nullptr;
};
