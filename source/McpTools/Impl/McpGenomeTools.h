#pragma once

#include <cstdint>
#include <vector>

#include <boost/json/object.hpp>

#include "Data/Description/GenomeDesc.h"
#include "Genome/GenomeChanges.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The tools on single genomes: get_genome, save_genome, create_seed and inject_genome. A genome comes from
// exactly one of three sources: JSON ("genome"), a file ("genome_file_path") or the creature of a cell
// ("genome_of_object_id"). Main loop only; holds nothing but the host context.
class McpGenomeTools
{
public:
    static McpGenomeTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    // The genome named by the source keys of the object, its values corrected into their ranges.
    GenomeDesc getGenomeFromArguments(boost::json::object const& arguments) const;
    // The same with what became of the values given (brought into their ranges and steps), which the tools list in
    // their answer.
    struct CorrectedGenome
    {
        GenomeDesc genome;
        GenomeChanges corrections;
    };
    CorrectedGenome readGenomeFromArguments(boost::json::object const& arguments) const;
    // A copy of the genome of the creature the object belongs to, uncorrected.
    GenomeDesc getGenomeOfObject(uint64_t objectId) const;

private:
    McpGenomeTools() = default;

    McpToolResult getGenome(boost::json::object const& arguments);
    McpToolResult saveGenome(boost::json::object const& arguments);
    McpToolResult createSeed(boost::json::object const& arguments);
    McpToolResult injectGenome(boost::json::object const& arguments);

    static void addGenomeSourceProperties(boost::json::object& properties);

    McpToolContext* _context = nullptr;
};
