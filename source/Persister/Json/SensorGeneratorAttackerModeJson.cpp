/*
 * Gives the scope the JSON fields of sensor, generator and attacker modes and of a sensor's last
 * match. The owning record passes its mode to addDesc, and the overload for the mode's type adds
 * the fields. Most overloads only choose the type for a template in the unnamed namespace, which
 * then builds defaults of that same type. Modes without fields have empty overloads. The last
 * match exists in the world only and has its list written out directly.
 */
#include "JsonFieldLists.h"

#include "Persister/Interface/SerializationKeys.h"

// The modes of sensors, generators and attackers, and the sensor's last match. A genome mode has the fields,
// order and defaults of its world twin, so one field list serves both.
namespace cereal
{
    namespace
    {
        // The qualified SerializationKeys::DetectEnergy means the key group, although the template
        // parameter has the same name.
        template <typename DetectEnergy>
        void serializeDetectEnergy(JsonSerializationScope& scope, DetectEnergy& desc)
        {
            DetectEnergy defaults;
            scope.add(SerializationKeys::DetectEnergy::MinDensity, desc._minDensity, defaults._minDensity);
        }

        // Has the minimum density in common with the energy mode, but under a key group of its
        // own, so the two keys can be changed separately.
        template <typename DetectFreeCell>
        void serializeDetectFreeCell(JsonSerializationScope& scope, DetectFreeCell& desc)
        {
            namespace Key = SerializationKeys::DetectFreeCell;
            DetectFreeCell defaults;
            scope.add(Key::MinDensity, desc._minDensity, defaults._minDensity);
            scope.add(Key::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        }

        // Creatures are limited by their number of cells and not by a density. The minimum and
        // maximum are passed on unchanged, without a check of one against the other.
        template <typename DetectCreature>
        void serializeDetectCreature(JsonSerializationScope& scope, DetectCreature& desc)
        {
            namespace Key = SerializationKeys::DetectCreature;
            DetectCreature defaults;
            scope.add(Key::MinNumCells, desc._minNumCells, defaults._minNumCells);
            scope.add(Key::MaxNumCells, desc._maxNumCells, defaults._maxNumCells);
            scope.add(Key::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
            scope.add(Key::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage);
        }

        // Serves four records, the square and the sawtooth signal on both sides, since the period
        // is their only field. The JSON fields alone do not tell the two forms apart; that has to
        // come from the mode they are stored under.
        template <typename Signal>
        void serializeSignal(JsonSerializationScope& scope, Signal& desc)
        {
            Signal defaults;
            scope.add(SerializationKeys::Signal::Period, desc._period, defaults._period);
        }

        template <typename AttackFreeCell>
        void serializeAttackFreeCell(JsonSerializationScope& scope, AttackFreeCell& desc)
        {
            // Takes the default restriction from the twin that is being handled, so world and
            // genome never mix their defaults.
            AttackFreeCell defaults;
            scope.add(SerializationKeys::AttackFreeCell::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        }
    }

    void serializeDescJson(JsonSerializationScope& scope, DetectEnergyDesc& desc)
    {
        serializeDetectEnergy(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DetectEnergyGenomeDesc& desc)
    {
        serializeDetectEnergy(scope, desc);
    }

    // Detecting solids has no settings, so nothing is added. The definitions are still needed to
    // match the declarations made from the record list.
    void serializeDescJson(JsonSerializationScope&, DetectSolidDesc&) {}
    void serializeDescJson(JsonSerializationScope&, DetectSolidGenomeDesc&) {}

    void serializeDescJson(JsonSerializationScope& scope, DetectFreeCellDesc& desc)
    {
        serializeDetectFreeCell(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DetectFreeCellGenomeDesc& desc)
    {
        serializeDetectFreeCell(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DetectCreatureDesc& desc)
    {
        serializeDetectCreature(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DetectCreatureGenomeDesc& desc)
    {
        serializeDetectCreature(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SquareSignalDesc& desc)
    {
        serializeSignal(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SquareSignalGenomeDesc& desc)
    {
        serializeSignal(scope, desc);
    }

    // Calls the same template as the square signal. A field that only one of the two forms has
    // would need a list of its own.
    void serializeDescJson(JsonSerializationScope& scope, SawtoothSignalDesc& desc)
    {
        serializeSignal(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SawtoothSignalGenomeDesc& desc)
    {
        serializeSignal(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, AttackFreeCellDesc& desc)
    {
        serializeAttackFreeCell(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, AttackFreeCellGenomeDesc& desc)
    {
        serializeAttackFreeCell(scope, desc);
    }

    // Attacking creatures has no restriction to store, unlike attacking free cells, so both
    // overloads leave the scope untouched.
    void serializeDescJson(JsonSerializationScope&, AttackCreatureDesc&) {}
    void serializeDescJson(JsonSerializationScope&, AttackCreatureGenomeDesc&) {}

    // Reached from the world sensor through addDesc. The genome sensor has no last match, so there
    // is no twin and no template.
    void serializeDescJson(JsonSerializationScope& scope, SensorLastMatchDesc& desc)
    {
        namespace Key = SerializationKeys::SensorLastMatch;
        SensorLastMatchDesc defaults;
        // The id part and the position are passed on as plain values; no creature is looked up
        // here.
        scope.add(Key::CreatureIdPart, desc._creatureIdPart, defaults._creatureIdPart);
        scope.add(Key::Pos, desc._pos, defaults._pos);
    }
}
