/*
 * Tells a scope, field by field, which members a mode record stores, under which key, with which
 * default and within which range. Overload resolution picks the field list from the record's type:
 * a plain overload takes one record, a constrained one takes the records named in its OneOf list.
 * An overload with fields default-constructs a second record of the same type and passes its
 * members beside the real ones, so defaults come from the record's own type and are not repeated
 * here. Control starts in a scope's caller, such as walkFieldBounds, and returns to the scope with
 * each add. No state survives between calls, and no list compares one field with another.
 */
#pragma once

#include "Data/Description/CellTypeModeDescs.h"
#include "Data/Description/CellTypeModeGenomeDescs.h"
#include "Data/Description/Fields/SerializationKeys.h"

#include "Describe.h"

// The modes of sensors, generators and attackers, and the sensor's last match. A genome mode has the fields,
// order and defaults of its world twin, so one field list serves both.
// The modes of muscles and reconnectors. A genome muscle mode keeps only the two settings of its world twin;
// the reconnector modes are the same on both sides.
// The modes of memories and communicators and the memory's signal entries. The genome signal delay and
// recorder leave out the running state of their world twins; the other records are the same on both sides.
namespace cereal
{
    template <class Scope, class Desc>
        requires OneOf<Desc, DetectEnergyDesc, DetectEnergyGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        // Desc is whichever twin is being described, so the world and the genome record each
        // supply their own default even though they share this list.
        Desc defaults;
        // The fourth argument selects the BoundedField overload of FieldBoundsWalk::add. A number
        // passed without a bound matches no overload there, so leaving it out fails to compile as
        // soon as the walk is instantiated for the record.
        scope.add(SerializationKeys::DetectEnergy::MinDensity, desc._minDensity, defaults._minDensity, FieldBounds::NonNegative);
    }

    // These modes hand nothing to the scope, yet each needs an overload: walkFieldBounds ends in
    // cereal::describe for any record that is not a list, an optional or a variant, and would not
    // compile without a match. A record that gains a stored field must leave this list for an
    // overload that adds it, or the field reaches no scope.
    template <class Scope, class Desc>
        requires OneOf<
            Desc,
            DetectSolidDesc,
            DetectSolidGenomeDesc,
            AttackCreatureDesc,
            AttackCreatureGenomeDesc,
            DirectMovementDesc,
            DirectMovementGenomeDesc,
            ReconnectSolidDesc,
            ReconnectSolidGenomeDesc>
    void describe(Scope&, Desc&)
    {}

    template <class Scope, class Desc>
        requires OneOf<Desc, DetectFreeCellDesc, DetectFreeCellGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        namespace Key = SerializationKeys::DetectFreeCell;
        Desc defaults;
        scope.add(Key::MinDensity, desc._minDensity, defaults._minDensity, FieldBounds::NonNegative);
        // The value is a bit mask, not a colour index: with bits 0 and 2 set it is 1 + 4 = 5. The
        // upper limit has all MAX_COLORS bits set, so a higher bit puts the value out of range,
        // while 0, the empty set, is within it.
        scope.add(Key::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, DetectCreatureDesc, DetectCreatureGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        namespace Key = SerializationKeys::DetectCreature;
        Desc defaults;
        // Both counts run from 0 to 2^31 - 1. A bound judges one value at a time, so how the
        // minimum relates to the maximum is not expressed by these two adds.
        scope.add(Key::MinNumCells, desc._minNumCells, defaults._minNumCells, FieldBounds::NonNegativeInteger);
        scope.add(Key::MaxNumCells, desc._maxNumCells, defaults._maxNumCells, FieldBounds::NonNegativeInteger);
        scope.add(Key::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
        // Exactly the whole numbers 0, 1 and 2 lie in this range; a 3 is out of bounds. A further
        // kind of restriction needs a wider LineageRestriction, which the creature reconnector and
        // the receiver use as well.
        scope.add(Key::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage, FieldBounds::LineageRestriction);
    }

    // Square and sawtooth signals can share one list because both store just a period under the
    // same key. A field added for one shape must exist in all four records, or the shape needs its
    // own overload.
    template <class Scope, class Desc>
        requires OneOf<Desc, SquareSignalDesc, SquareSignalGenomeDesc, SawtoothSignalDesc, SawtoothSignalGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        // The range starts at 1, so a period of 0 counts as out of bounds.
        scope.add(SerializationKeys::Signal::Period, desc._period, defaults._period, FieldBounds::PositiveInteger);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, AttackFreeCellDesc, AttackFreeCellGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        // Keys belong to the mode, not to the member name: the free-cell sensor and reconnector
        // also have _restrictToColors, but each adds it under its own key, so these overloads
        // cannot simply be merged.
        scope.add(SerializationKeys::AttackFreeCell::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
    }

    // A plain overload for a single type, as the last match is a result of the running sensor and
    // has no genome record in this list.
    template <class Scope>
    void describe(Scope& scope, SensorLastMatchDesc& desc)
    {
        namespace Key = SerializationKeys::SensorLastMatch;
        SensorLastMatchDesc defaults;
        // Unrestricted leaves refersTo at Nothing, unlike FieldBounds::id, so a visitor sees an
        // ordinary number here and not a reference to a creature.
        scope.add(Key::CreatureIdPart, desc._creatureIdPart, defaults._creatureIdPart, FieldBounds::Unrestricted);
        // For a vector member the walk visits x and then y, both under the path of the vector, so
        // an error on either component is reported for the same path.
        scope.add(Key::Pos, desc._pos, defaults._pos, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, AutoBendingDesc& desc)
    {
        namespace Key = SerializationKeys::AutoBending;
        AutoBendingDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
        // The starting angle has the narrower bound for angles between connections, while the two
        // settings above only have to be finite.
        scope.add(Key::InitialAngle, desc._initialAngle, defaults._initialAngle, ValueBounds::ConnectionAngle);
        // A bool is no BoundedField, so it goes without a bound and the bounds walk passes over
        // it.
        scope.add(Key::Forward, desc._forward, defaults._forward);
    }

    // Needs its own list because the genome record lacks the initial angle and the direction. Its
    // keys come from AutoBendingGenome, whereas the other genome muscle modes here reuse the key
    // group of their world twin, so the two groups must not be swapped.
    template <class Scope>
    void describe(Scope& scope, AutoBendingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::AutoBendingGenome;
        AutoBendingGenomeDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, ManualBendingDesc& desc)
    {
        namespace Key = SerializationKeys::ManualBending;
        ManualBendingDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
        scope.add(Key::InitialAngle, desc._initialAngle, defaults._initialAngle, ValueBounds::ConnectionAngle);
        // Running state next to the settings: it is saved with a world cell but is absent from the
        // genome list below.
        scope.add(Key::LastAngleDelta, desc._lastAngleDelta, defaults._lastAngleDelta, FieldBounds::Finite);
    }

    // Uses the same two keys as the world record, so a change to either key affects both forms.
    template <class Scope>
    void describe(Scope& scope, ManualBendingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::ManualBending;
        ManualBendingGenomeDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, AngleBendingDesc& desc)
    {
        namespace Key = SerializationKeys::AngleBending;
        AngleBendingDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation, FieldBounds::Finite);
        // This mode weighs attraction against repulsion where the other bending modes have a
        // forward and backward ratio, so it has a key of its own. Like those ratios it is bounded
        // by Finite, not by the 0 to 1 of Fraction.
        scope.add(Key::AttractionRepulsionRatio, desc._attractionRepulsionRatio, defaults._attractionRepulsionRatio, FieldBounds::Finite);
        scope.add(Key::InitialAngle, desc._initialAngle, defaults._initialAngle, ValueBounds::ConnectionAngle);
    }

    template <class Scope>
    void describe(Scope& scope, AngleBendingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::AngleBending;
        AngleBendingGenomeDesc defaults;
        scope.add(Key::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation, FieldBounds::Finite);
        scope.add(Key::AttractionRepulsionRatio, desc._attractionRepulsionRatio, defaults._attractionRepulsionRatio, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, AutoCrawlingDesc& desc)
    {
        namespace Key = SerializationKeys::AutoCrawling;
        AutoCrawlingDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
        // The starting distance must fit the range of a connection distance, the same bound that a
        // gene's _connectionDistance has. The last actual distance below is a measured value and
        // only has to be finite.
        scope.add(Key::InitialDistance, desc._initialDistance, defaults._initialDistance, ValueBounds::ConnectionDistance);
        scope.add(Key::LastActualDistance, desc._lastActualDistance, defaults._lastActualDistance, FieldBounds::Finite);
        scope.add(Key::Forward, desc._forward, defaults._forward);
    }

    template <class Scope>
    void describe(Scope& scope, AutoCrawlingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::AutoCrawling;
        AutoCrawlingGenomeDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, ManualCrawlingDesc& desc)
    {
        namespace Key = SerializationKeys::ManualCrawling;
        ManualCrawlingDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
        scope.add(Key::InitialDistance, desc._initialDistance, defaults._initialDistance, ValueBounds::ConnectionDistance);
        scope.add(Key::LastActualDistance, desc._lastActualDistance, defaults._lastActualDistance, FieldBounds::Finite);
        // Takes the place that Forward has in the automatic mode: the manual mode keeps its last
        // change of distance instead of a direction.
        scope.add(Key::LastDistanceDelta, desc._lastDistanceDelta, defaults._lastDistanceDelta, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, ManualCrawlingGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::ManualCrawling;
        ManualCrawlingGenomeDesc defaults;
        scope.add(Key::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation, FieldBounds::Finite);
        scope.add(Key::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio, FieldBounds::Finite);
    }

    // World and genome record can share this list, unlike the muscle modes, because the
    // reconnector has no running state to leave out.
    template <class Scope, class Desc>
        requires OneOf<Desc, ReconnectFreeCellDesc, ReconnectFreeCellGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        scope.add(SerializationKeys::ReconnectFreeCell::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, ReconnectCreatureDesc, ReconnectCreatureGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        namespace Key = SerializationKeys::ReconnectCreature;
        Desc defaults;
        // The same four fields, order and bounds as the creature sensor, but under the keys of
        // ReconnectCreature; a change to one list does not carry over to the other.
        scope.add(Key::MinNumCells, desc._minNumCells, defaults._minNumCells, FieldBounds::NonNegativeInteger);
        scope.add(Key::MaxNumCells, desc._maxNumCells, defaults._maxNumCells, FieldBounds::NonNegativeInteger);
        scope.add(Key::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
        scope.add(Key::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage, FieldBounds::LineageRestriction);
    }

    template <class Scope>
    void describe(Scope& scope, SignalDelayDesc& desc)
    {
        namespace Key = SerializationKeys::SignalDelay;
        SignalDelayDesc defaults;
        // Both ends are included: 0 and 32 pass, 33 does not. The genome list below repeats the
        // literal, so the two must be changed together, or a delay could be valid in a node and
        // out of bounds in the cell.
        scope.add(Key::Delay, desc._delay, defaults._delay, FieldBound{0, 32});
        // The limits of this counter and of the ring index follow from the storage type: a byte
        // holds 0 to 255, so 256 would not fit.
        scope.add(Key::NumSignalEntriesInitialized, desc._numSignalEntriesInitialized, defaults._numSignalEntriesInitialized, FieldBounds::storedAs<uint8_t>());
        scope.add(Key::RingBufferIndex, desc._ringBufferIndex, defaults._ringBufferIndex, FieldBounds::storedAs<uint8_t>());
    }

    template <class Scope>
    void describe(Scope& scope, SignalDelayGenomeDesc& desc)
    {
        SignalDelayGenomeDesc defaults;
        scope.add(SerializationKeys::SignalDelayGenome::Delay, desc._delay, defaults._delay, FieldBound{0, 32});
    }

    template <class Scope>
    void describe(Scope& scope, SignalRecorderDesc& desc)
    {
        namespace Key = SerializationKeys::SignalRecorder;
        SignalRecorderDesc defaults;
        scope.add(Key::ReadOnly, desc._readOnly, defaults._readOnly);
        // Any value of the member's type is in range, but a bound must still be given, as
        // enumerations and numbers both count as bounded fields.
        scope.add(Key::State, desc._state, defaults._state, FieldBounds::Unrestricted);
        scope.add(Key::NumWrittenSignalEntries, desc._numWrittenSignalEntries, defaults._numWrittenSignalEntries, FieldBounds::storedAs<uint8_t>());
        scope.add(Key::NumReadSignalEntries, desc._numReadSignalEntries, defaults._numReadSignalEntries, FieldBounds::storedAs<uint8_t>());
    }

    template <class Scope>
    void describe(Scope& scope, SignalRecorderGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::SignalRecorderGenome;
        SignalRecorderGenomeDesc defaults;
        scope.add(Key::ReadOnly, desc._readOnly, defaults._readOnly);
        // The number of written entries is kept in the genome too, while the read position and the
        // state exist only in the world record.
        scope.add(Key::NumWrittenSignalEntries, desc._numWrittenSignalEntries, defaults._numWrittenSignalEntries, FieldBounds::storedAs<uint8_t>());
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, SignalStorageDesc, SignalStorageGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        scope.add(SerializationKeys::SignalStorage::ReadOnly, desc._readOnly, defaults._readOnly);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, SignalIntegratorDesc, SignalIntegratorGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        // Both ends count as valid, so a weight of exactly 0 or exactly 1 is in range.
        scope.add(SerializationKeys::SignalIntegrator::NewSignalWeight, desc._newSignalWeight, defaults._newSignalWeight, FieldBounds::Fraction);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, SignalEntryDesc, SignalEntryGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        // The bound applies to each channel value by itself; the number of channels is not part of
        // it.
        scope.add(SerializationKeys::SignalEntry::Channels, desc._channels, defaults._channels, FieldBounds::Finite);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, SenderDesc, SenderGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        // The engine keeps the range in one byte, so 255 is the largest value and 256 is out of
        // bounds.
        scope.add(SerializationKeys::Sender::Range, desc._range, defaults._range, FieldBounds::storedAs<uint8_t>());
        scope.add(SerializationKeys::Sender::Oneway, desc._oneway, defaults._oneway);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, ReceiverDesc, ReceiverGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        scope.add(SerializationKeys::Receiver::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
        scope.add(SerializationKeys::Receiver::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage, FieldBounds::LineageRestriction);
    }
}
