#pragma once

#include <optional>
#include <string>

#include "Persister/Impl/StatisticsPruning.h"
#include "Persister/Interface/SerializerService.h"

// A sound file is the one stored form of its world: a file that the reader accepts without saying that it
// corrected something, written again with no steps run, must load as the same world. Otherwise the reader made
// a world that the file does not hold. Each returns what went wrong, or nothing when the round trip holds or the
// file is refused or corrected. The writer keeps only the best lineage timelines, so those are compared pruned.
inline std::optional<std::string> findSimulationRoundTripChange(std::string const& file)
{
    auto const& serializer = SerializerService::get();
    SimulationDesc loaded;
    if (!serializer.deserializeSimulationFromString(loaded, file) || !SerializerService::getLastLoadCorrections().empty()) {
        return std::nullopt;
    }
    std::string written;
    if (!serializer.serializeSimulationToString(written, loaded)) {
        return "The accepted world could not be written: " + SerializerService::getLastErrorMessage();
    }
    SimulationDesc reloaded;
    if (!serializer.deserializeSimulationFromString(reloaded, written)) {
        return "The accepted world, written again, is refused: " + SerializerService::getLastErrorMessage();
    }
    if (!SerializerService::getLastLoadCorrections().empty()) {
        return "The accepted world, written again, needs a correction: " + SerializerService::getLastLoadCorrections().front();
    }
    auto expected = loaded;
    expected._statistics = cereal::pruneStatisticsForSaving(loaded._statistics, loaded._content);
    if (!(reloaded == expected)) {
        return std::string("The accepted world, written again, loads as another world.");
    }
    return std::nullopt;
}

inline std::optional<std::string> findGenomeRoundTripChange(std::string const& file)
{
    auto const& serializer = SerializerService::get();
    GenomeDesc loaded;
    if (!serializer.deserializeGenomeFromString(loaded, file)) {
        return std::nullopt;
    }
    std::string written;
    if (!serializer.serializeGenomeToString(written, loaded)) {
        return "The accepted genome could not be written: " + SerializerService::getLastErrorMessage();
    }
    GenomeDesc reloaded;
    if (!serializer.deserializeGenomeFromString(reloaded, written)) {
        return "The accepted genome, written again, is refused: " + SerializerService::getLastErrorMessage();
    }
    if (!(reloaded == loaded)) {
        return std::string("The accepted genome, written again, loads as another genome.");
    }
    return std::nullopt;
}
