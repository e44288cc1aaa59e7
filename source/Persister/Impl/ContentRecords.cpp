/*
 * Maps a simulation, its parameters, its world content and its spawning points to keyed records
 * and back. One function per type serves both directions: the mode given to the scope decides
 * whether the fields are written from the description or filled from the archive. The simulation's
 * record nests the parameters, content and statistics, and the content's record nests the five
 * lists. The fields that must be stored exactly once are declared to the scope before any field is
 * added.
 */
#include <stdexcept>

#include "Data/Description/Fields/SpawningPointFields.h"
#include "Data/Parameters/ParametersParser.h"

#include "RecordFunctions.h"
#include "SimulationRecordKeys.h"
#include "StatisticsPruning.h"

namespace cereal
{
    namespace
    {
        // The parameters record holds one scalar, the parameters' JSON text; its name is only shown in messages.
        constexpr SerializationKey ParametersJsonKey{0, "parameters"};

        // The records here are written whole by every version of this program's writer.
        template <typename Archive>
        void requireStoredOnceInFile(SerializationScope<Archive>& scope, SerializationKey const& key, char const* field)
        {
            // The message is built from the number of times the key was found, so a missing field
            // and a repeated one can be worded differently. The lambda keeps only the pointer to
            // the field name, which is why callers pass string literals.
            scope.requireStoredOnce(key, [field](size_t timesStored) { return describeStoredField("The file", field, timesStored); });
        }
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SimulationDesc& desc)
    {
        namespace Keys = SimulationRecordKeys;
        // Supplies the default handed to the scope beside each plain field below.
        SimulationDesc defaults;
        // Saving writes a pruned copy and leaves the description's history untouched; loading always
        // replaces the history, also when the record has none.
        StatisticsHistoryData statistics;
        if (mode == ScopeMode::Save) {
            statistics = pruneStatisticsForSaving(desc._statistics, desc._content);
        }
        {
            // The block ends the scope's life before the statistics are moved away below, so the
            // scope never outlives the state of the variables it was given.
            SerializationScope<Archive> scope(mode, archive);
            // A genome file is a container too, but its record has none of the simulation's fields.
            scope.requireStoredOnce(Keys::WorldSize, [](size_t timesStored) {
                // World size doubles as the sign that a simulation is present: a count of 0 gives
                // the message that there is none, while a count of 2 gives the usual message about
                // the field.
                return timesStored == 0 ? std::string(Keys::NoSimulationMessage) : describeStoredField("The file", "world size", timesStored);
            });
            requireStoredOnceInFile(scope, Keys::Timestep, "time step");
            requireStoredOnceInFile(scope, Keys::RealTime, "real time");
            requireStoredOnceInFile(scope, Keys::Zoom, "zoom");
            requireStoredOnceInFile(scope, Keys::Center, "view center");
            requireStoredOnceInFile(scope, Keys::Parameters, "parameters");
            requireStoredOnceInFile(scope, Keys::Content, "world content");
            requireStoredOnceInFile(scope, Keys::Statistics, "statistics history");
            scope.add(Keys::Timestep, desc._timestep, defaults._timestep, FieldBounds::Unrestricted);
            scope.add(Keys::RealTime, desc._realTime, defaults._realTime);
            scope.add(Keys::Zoom, desc._zoom, defaults._zoom, ValueBounds::Zoom);
            scope.add(Keys::Center, desc._center, defaults._center, ValueBounds::ViewCoordinate);
            scope.add(Keys::WorldSize, desc._worldSize, defaults._worldSize, FieldBound{WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent});
            scope.addDesc(Keys::Parameters, desc._parameters);
            scope.addDesc(Keys::Content, desc._content);
            scope.addDesc(Keys::Statistics, statistics);
        }
        if (mode == ScopeMode::Load) {
            // Limited to loading, because on a save this move would replace the live history with
            // the pruned copy.
            desc._statistics = std::move(statistics);
        }
    }

    // The whole parameter set travels as the parameters parser's JSON text in one string scalar.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SimulationParameters& parameters)
    {
        // Stays blank on a load until the scope fills it, which is what the emptiness test below
        // relies on.
        scalar_conversion::JsonText json;
        if (mode == ScopeMode::Save) {
            json.text = ParametersParser::get().encodeToJsonString(parameters);
        }
        {
            scalar_conversion::JsonText const defaultJson;
            SerializationScope<Archive> scope(mode, archive);
            requireStoredOnceInFile(scope, ParametersJsonKey, "parameters");
            scope.add(ParametersJsonKey, json, defaultJson);
        }
        if (mode == ScopeMode::Load) {
            // The writer always stores the whole set; without a text the world would run on other parameters.
            if (json.text.empty()) {
                // A blank text is reported with a count of 0, the same wording as for a field that
                // is absent. The return comes before the parser, so the parameters keep the values
                // they had.
                recordScopeReadFailure(describeStoredField("The file", "parameters", 0));
                return;
            }
            // Values the parser had to correct do not fail the load; each correction is passed on
            // as a note after the parameters have been assigned.
            std::vector<std::string> corrections;
            parameters = ParametersParser::get().decodeFromJsonString(json.text, &corrections);
            for (auto& correction : corrections) {
                noteReadCorrection(std::move(correction));
            }
        }
    }

    // An empty list must still be stored: the requirement is on the key being there once, not on
    // the list having elements.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ContentDesc& desc)
    {
        namespace Keys = SerializationKeys::Content;
        SerializationScope<Archive> scope(mode, archive);
        requireStoredOnceInFile(scope, Keys::Objects, "object list");
        requireStoredOnceInFile(scope, Keys::EnergyParticles, "energy particle list");
        requireStoredOnceInFile(scope, Keys::Creatures, "creature list");
        requireStoredOnceInFile(scope, Keys::Genomes, "genome list");
        requireStoredOnceInFile(scope, Keys::SpawningPoints, "spawning point list");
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
        SerializationScope<Archive> scope(mode, archive);
        // The id is read through the captured reference when the message is made, so it is
        // whatever the description holds at that moment, and the description must outlive the
        // scope.
        scope.requireStoredOnce(
            Keys::Pos, [&desc](size_t timesStored) { return describeStoredField("Spawning point " + std::to_string(desc._id), "position", timesStored); });
        // The fields are named by describe and not here; only the position has a requirement of
        // its own in this record.
        describe(scope, desc);
    }

    // Adds no store-once requirement, so this function itself rejects no record for a field that
    // is left out.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SpawningPointGenomeDesc& desc)
    {
        SerializationScope<Archive> scope(mode, archive);
        describe(scope, desc);
    }

    // The templates are defined in this source file, so other source files can link only to the
    // instantiations made here. A new record type needs its own line.
    KIVO_INSTANTIATE_RECORD(SimulationDesc)
    KIVO_INSTANTIATE_RECORD(SimulationParameters)
    KIVO_INSTANTIATE_RECORD(ContentDesc)
    KIVO_INSTANTIATE_RECORD(SpawningPointDesc)
    KIVO_INSTANTIATE_RECORD(SpawningPointGenomeDesc)
}
