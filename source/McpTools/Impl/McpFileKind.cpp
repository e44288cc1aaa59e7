/*
 * Tells simulation files from other files by trying to read just their summary, and builds the
 * error texts from the serializer's last message.
 */
#include "McpFileKind.h"

#include <stdexcept>
#include <system_error>

#include "Persister/Interface/SerializerService.h"

namespace
{
    bool isRegularFile(std::filesystem::path const& path)
    {
        // The overload with an error code does not throw: a path that can't be examined counts as
        // no regular file.
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }

    bool holdsSimulation(std::filesystem::path const& path)
    {
        SimulationFileSummary summary;
        return SerializerService::get().deserializeSimulationSummaryFromFile(summary, path);
    }
}

void requireSimulationFile(std::filesystem::path const& path)
{
    // The order matters: holdsSimulation runs last, so the message used below is the reason of its
    // own failed read.
    if (isRegularFile(path) && !holdsSimulation(path)) {
        throw std::invalid_argument(SerializerService::getLastErrorMessage() + " The world is kept as it was.");
    }
}

std::string describeUnreadableGenomeFile(std::filesystem::path const& path, std::string const& text)
{
    // Taken first: looking into the file below reads with the serializer, which replaces its last reason.
    auto const reason = SerializerService::getLastErrorMessage();
    if (isRegularFile(path) && holdsSimulation(path)) {
        return "The file '" + text + "' is a simulation file, not a genome file.";
    }
    return reason;
}
