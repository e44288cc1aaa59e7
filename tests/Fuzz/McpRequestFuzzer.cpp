#include <cstddef>
#include <cstdint>
#include <string>

#include "Network/McpServer.h"
#include "Persister/Interface/SerializerService.h"

// Bodies of requests to the MCP endpoint, handled as the HTTP layer hands them over. The one tool reads a
// genome description from its arguments, as the genome tools do.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static McpServer const server = [] {
        McpTool tool;
        tool.name = "load_genome";
        tool.description = "Reads the genome argument.";
        tool.inputSchema = {{"type", "object"}};
        tool.handler = [](boost::json::object const& arguments) {
            GenomeDesc genome;
            if (auto genomeValue = arguments.if_contains("genome")) {
                SerializerService::get().deserializeGenomeFromJson(genome, *genomeValue, false);
            }
            return McpToolResult{.text = std::to_string(genome._genes.size()), .images = {}, .isError = false};
        };
        return McpServer("kivo", "fuzz", "", {tool});
    }();
    server.handleMessage(std::string(reinterpret_cast<char const*>(data), size));
    return 0;
}
