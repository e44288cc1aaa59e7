#include <stdexcept>

#include "Data/Parameters/ParametersParser.h"
#include "Persister/Impl/SerializationKeys.h"

#include "RecordFunctions.h"
#include "SimulationRecordKeys.h"
#include "StatisticsPruning.h"

namespace cereal
{
    namespace
    {
        // The parameters record holds one scalar without a JSON name.
        constexpr SerializationKey ParametersJsonKey{0, nullptr};
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SimulationDesc& desc)
    {
        namespace Keys = SimulationRecordKeys;
        SimulationDesc defaults;
        // Saving writes a pruned copy and leaves the description's history untouched; loading always
        // replaces the history, also when the record has none.
        StatisticsHistoryData statistics;
        if (mode == ScopeMode::Save) {
            statistics = pruneStatisticsForSaving(desc._statistics, desc._content);
        }
        auto holdsSimulation = true;
        auto worldSizeReadable = true;
        {
            SerializationScope<Archive> scope(mode, archive);
            if constexpr (!SerializationScope<Archive>::IsSaving) {
                holdsSimulation = scope.isScalarStored(Keys::WorldSize);
            }
            scope.add(Keys::Timestep, desc._timestep, defaults._timestep);
            scope.add(Keys::RealTime, desc._realTime, defaults._realTime);
            scope.add(Keys::Zoom, desc._zoom, defaults._zoom);
            scope.add(Keys::Center, desc._center, defaults._center);
            worldSizeReadable = scope.add(Keys::WorldSize, desc._worldSize, defaults._worldSize);
            scope.addDesc(Keys::Parameters, desc._parameters);
            scope.addDesc(Keys::Content, desc._content);
            scope.addDesc(Keys::Statistics, statistics);
        }
        // A genome file is a container too, but its record has none of the simulation's fields.
        if (!holdsSimulation) {
            recordScopeReadFailure(Keys::NoSimulationMessage);
        }
        if (mode == ScopeMode::Load) {
            // The default size would silently give another world than the one that was saved.
            if (!worldSizeReadable) {
                throw std::runtime_error("The world size is stored as a value of another type than width and height.");
            }
            desc._statistics = std::move(statistics);
        }
    }

    // The whole parameter set travels as the parameters parser's JSON text in one string scalar.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SimulationParameters& parameters)
    {
        std::string json;
        if (mode == ScopeMode::Save) {
            json = ParametersParser::get().encodeToJsonString(parameters);
        }
        {
            std::string const defaultJson;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(ParametersJsonKey, json, defaultJson);
        }
        if (mode == ScopeMode::Load && !json.empty()) {
            parameters = ParametersParser::get().decodeFromJsonString(json);
        }
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ContentDesc& desc)
    {
        namespace Keys = SerializationKeys::Content;
        SerializationScope<Archive> scope(mode, archive);
        scope.addDesc(Keys::Objects, desc._objects);
        scope.addDesc(Keys::EnergyParticles, desc._energies);
        scope.addDesc(Keys::Creatures, desc._creatures);
        scope.addDesc(Keys::Genomes, desc._genomes);
        scope.addDesc(Keys::SpawningPoints, desc._spawningPoints);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SpawningPointDesc& desc)
    {
        namespace Keys = SerializationKeys::SpawningPoint;
        SpawningPointDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Id, desc._id, defaults._id);
        scope.add(Keys::Pos, desc._pos, defaults._pos);
        scope.add(Keys::Vel, desc._vel, defaults._vel);
        scope.add(Keys::Mode, desc._mode, defaults._mode);
        scope.add(Keys::Separation, desc._separation, defaults._separation);
        scope.add(Keys::Interval, desc._interval, defaults._interval);
        scope.add(Keys::NumConcatenations, desc._numConcatenations, defaults._numConcatenations);
        scope.add(Keys::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval);
        scope.add(Keys::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        scope.add(Keys::MaxNumGenomes, desc._maxNumGenomes, defaults._maxNumGenomes);
        scope.add(Keys::Color, desc._color, defaults._color);
        scope.add(Keys::Radius, desc._radius, defaults._radius);
        scope.add(Keys::TimestepsSinceSpawn, desc._timestepsSinceSpawn, defaults._timestepsSinceSpawn);
        scope.addDesc(Keys::Genomes, desc._genomes);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SpawningPointGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::SpawningPointGenome;
        SpawningPointGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::LineageId, desc._lineageId, defaults._lineageId);
        scope.add(Keys::Generation, desc._generation, defaults._generation);
        scope.addDesc(Keys::Genome, desc._genome);
    }

    KIVO_INSTANTIATE_RECORD(SimulationDesc)
    KIVO_INSTANTIATE_RECORD(SimulationParameters)
    KIVO_INSTANTIATE_RECORD(ContentDesc)
    KIVO_INSTANTIATE_RECORD(SpawningPointDesc)
    KIVO_INSTANTIATE_RECORD(SpawningPointGenomeDesc)
}
