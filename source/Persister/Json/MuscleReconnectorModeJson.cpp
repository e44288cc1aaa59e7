/*
 * Maps the modes of muscles and reconnectors to JSON fields. The muscle and reconnector records
 * pass their mode to addDesc, and the overload for the mode's type then adds its fields. World
 * muscle modes list their settings first and the values of the running motion after them, while
 * the genome lists stop after the settings. Reconnector modes use one template per pair of twins,
 * and modes without fields have empty overloads. Nothing is stored here between two calls.
 */
#include "JsonFieldLists.h"

#include "Persister/Interface/SerializationKeys.h"

// The modes of muscles and reconnectors. A genome muscle mode keeps only the two settings of its world twin;
// the reconnector modes are the same on both sides.
namespace cereal
{
    namespace
    {
        // Free cells can be restricted by color only; the lineage restriction exists for creatures
        // alone.
        template <typename ReconnectFreeCell>
        void serializeReconnectFreeCell(JsonSerializationScope& scope, ReconnectFreeCell& desc)
        {
            ReconnectFreeCell defaults;
            scope.add(SerializationKeys::ReconnectFreeCell::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        }

        template <typename ReconnectCreature>
        void serializeReconnectCreature(JsonSerializationScope& scope, ReconnectCreature& desc)
        {
            namespace Key = SerializationKeys::ReconnectCreature;
            // One default record supplies all four defaults and has the same type as the argument,
            // world or genome.
            ReconnectCreature defaults;
            // The lower and upper limits are independent fields. This list passes on both without
            // comparing them.
            scope.add(Key::MinNumCells, desc._minNumCells, defaults._minNumCells);
            scope.add(Key::MaxNumCells, desc._maxNumCells, defaults._maxNumCells);
            scope.add(Key::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
            scope.add(Key::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage);
        }
    }

    // The first two fields are settings and the last two the state of the motion. Keeping them in
    // this order makes the genome list the beginning of this one.
    void serializeDescJson(JsonSerializationScope& scope, AutoBendingDesc& desc)
    {
        namespace Key = SerializationKeys::AutoBending;
        AutoBendingDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        // Without the initial angle and the direction, a bending muscle read from JSON would get
        // no values for them from this list and could not resume where it was saved.
        scope.add(Key::InitialAngle, desc._initialAngle, defaults._initialAngle);
        scope.add(Key::Forward, desc._forward, defaults._forward);
    }

    // Uses a key group of its own, AutoBendingGenome. The other genome muscle modes with fields
    // take their keys from the group of the world twin, so only here does a renamed key have to be
    // changed in two places.
    void serializeDescJson(JsonSerializationScope& scope, AutoBendingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::AutoBendingGenome;
        AutoBendingGenomeDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
    }

    // Has the last angle delta where automatic bending has a direction; the other three fields
    // have the same names in both modes.
    void serializeDescJson(JsonSerializationScope& scope, ManualBendingDesc& desc)
    {
        namespace Key = SerializationKeys::ManualBending;
        ManualBendingDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Key::InitialAngle, desc._initialAngle, defaults._initialAngle);
        scope.add(Key::LastAngleDelta, desc._lastAngleDelta, defaults._lastAngleDelta);
    }

    // Shares the ManualBending keys with the world record but builds its own defaults, so the
    // names always agree while the default values may differ.
    void serializeDescJson(JsonSerializationScope& scope, ManualBendingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::ManualBending;
        ManualBendingGenomeDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
    }

    // Its ratio is between attraction and repulsion, not forward and backward, and has its own
    // member and key. A common template for all bending modes would therefore not compile.
    void serializeDescJson(JsonSerializationScope& scope, AngleBendingDesc& desc)
    {
        namespace Key = SerializationKeys::AngleBending;
        AngleBendingDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Key::AttractionRepulsionRatio, desc._attractionRepulsionRatio, defaults._attractionRepulsionRatio);
        scope.add(Key::InitialAngle, desc._initialAngle, defaults._initialAngle);
    }

    // Leaves out the initial angle, the only one of the three world fields that is not a setting.
    void serializeDescJson(JsonSerializationScope& scope, AngleBendingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::AngleBending;
        AngleBendingGenomeDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Key::AttractionRepulsionRatio, desc._attractionRepulsionRatio, defaults._attractionRepulsionRatio);
    }

    // Works with distances where the bending modes have angles. Two settings are followed by three
    // values of the running motion: the initial distance, the last actual distance and the
    // direction.
    void serializeDescJson(JsonSerializationScope& scope, AutoCrawlingDesc& desc)
    {
        namespace Key = SerializationKeys::AutoCrawling;
        AutoCrawlingDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Key::InitialDistance, desc._initialDistance, defaults._initialDistance);
        scope.add(Key::LastActualDistance, desc._lastActualDistance, defaults._lastActualDistance);
        scope.add(Key::Forward, desc._forward, defaults._forward);
    }

    // Keeps two of the five world fields under the same keys. A new setting has to be added to
    // both lists, because no template connects them.
    void serializeDescJson(JsonSerializationScope& scope, AutoCrawlingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::AutoCrawling;
        AutoCrawlingGenomeDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
    }

    // Differs from automatic crawling in its last field only, which is the last distance delta and
    // not the direction.
    void serializeDescJson(JsonSerializationScope& scope, ManualCrawlingDesc& desc)
    {
        namespace Key = SerializationKeys::ManualCrawling;
        ManualCrawlingDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Key::InitialDistance, desc._initialDistance, defaults._initialDistance);
        scope.add(Key::LastActualDistance, desc._lastActualDistance, defaults._lastActualDistance);
        scope.add(Key::LastDistanceDelta, desc._lastDistanceDelta, defaults._lastDistanceDelta);
    }

    // Has the same two member names as the genome of automatic crawling, yet takes its keys from
    // ManualCrawling, so the keys of the two modes can be changed independently.
    void serializeDescJson(JsonSerializationScope& scope, ManualCrawlingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::ManualCrawling;
        ManualCrawlingGenomeDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
    }

    // These modes have no fields, so choosing the mode is all there is to store and the scope
    // receives nothing from here. The overloads must exist all the same, because the header
    // declares them for every listed record.
    void serializeDescJson(JsonSerializationScope&, DirectMovementDesc&) {}
    void serializeDescJson(JsonSerializationScope&, DirectMovementGenomeDesc&) {}
    void serializeDescJson(JsonSerializationScope&, ReconnectSolidDesc&) {}
    void serializeDescJson(JsonSerializationScope&, ReconnectSolidGenomeDesc&) {}

    // The overload is chosen by the record type and passes it on to the template, which is visible
    // in this file only. The three overloads below follow the same pattern.
    void serializeDescJson(JsonSerializationScope& scope, ReconnectFreeCellDesc& desc)
    {
        serializeReconnectFreeCell(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, ReconnectFreeCellGenomeDesc& desc)
    {
        serializeReconnectFreeCell(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, ReconnectCreatureDesc& desc)
    {
        serializeReconnectCreature(scope, desc);
    }

    // Adds the same four keys as the world twin, so a field added to the template appears on both
    // sides and needs a member in both records.
    void serializeDescJson(JsonSerializationScope& scope, ReconnectCreatureGenomeDesc& desc)
    {
        serializeReconnectCreature(scope, desc);
    }
}
