#pragma once

#include <vector>

#include <boost/json/object.hpp>

#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// mass_edit_genomes and summarize_genomes: the genomes of many creatures at once, chosen by a creature filter
// and addressed by JSON paths. The work is done by GenomeMassEditService on a copy of the content; this group
// reads the arguments, writes the content back and words the reports. Main loop only; holds nothing but the
// host context.
class McpGenomeEditTools
{
public:
    static McpGenomeEditTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

private:
    McpGenomeEditTools() = default;

    // The genomes are read, edited and written back as the host's long work.
    void massEditGenomes(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void summarizeGenomes(boost::json::object const& arguments, McpToolCompletion const& onDone);

    McpToolContext* _context = nullptr;
};
