#include "McpFileKind.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "Persister/Interface/SerializerService.h"

namespace
{
    // Simulation and genome files are zstd frames.
    std::array<unsigned char, 4> constexpr ZstdFrameMagic = {0x28, 0xb5, 0x2f, 0xfd};

    bool isRegularFile(std::filesystem::path const& path)
    {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }

    bool startsWithZstdFrame(std::filesystem::path const& path)
    {
        std::ifstream stream(path, std::ios::binary);
        std::array<char, ZstdFrameMagic.size()> start{};
        if (!stream.read(start.data(), start.size())) {
            return false;
        }
        for (size_t i = 0; i < start.size(); ++i) {
            if (static_cast<unsigned char>(start[i]) != ZstdFrameMagic[i]) {
                return false;
            }
        }
        return true;
    }

    bool holdsSimulation(std::filesystem::path const& path)
    {
        SimulationFileSummary summary;
        return SerializerService::get().deserializeSimulationSummaryFromFile(summary, path);
    }
}

void requireSimulationFile(std::filesystem::path const& path, std::string const& text)
{
    if (isRegularFile(path) && !holdsSimulation(path)) {
        throw std::invalid_argument(
            "The file '" + text + "' is not a simulation file. " + SerializerService::getLastErrorMessage() + " The current simulation is unchanged.");
    }
}

std::string describeUnreadableGenomeFile(std::filesystem::path const& path, std::string const& text)
{
    // Taken first: looking into the file below reads with the serializer, which replaces its last reason.
    auto const reason = SerializerService::getLastErrorMessage();
    if (isRegularFile(path)) {
        if (!startsWithZstdFrame(path)) {
            return "The file '" + text + "' is not a genome file.";
        }
        if (holdsSimulation(path)) {
            return "The file '" + text + "' is a simulation file, not a genome file.";
        }
    }
    return "The genome file '" + text + "' could not be read. " + reason;
}
