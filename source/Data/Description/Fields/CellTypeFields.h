/*
 * Lists the members of each cell type, and of its genome counterpart, for a scope object that
 * decides what is done with them. The overload is chosen by the type of the description. Plain
 * members are passed by add as key, reference, default and, for most numeric ones, bounds; modes
 * held as variants and other nested descriptions go through addDesc. Defaults are read from a
 * freshly constructed description, so a changed initialiser in the struct takes effect here
 * without an edit. A new member has to be added in the world and the genome overload where these
 * are separate.
 */
#pragma once

#include "Data/Description/CellTypeDescs.h"
#include "Data/Description/CellTypeGenomeDescs.h"
#include "Data/Description/Fields/SerializationKeys.h"

#include "Describe.h"

// The cell types of cells and genome nodes. The world records also carry the running state of a cell
// (stored energy, last match, pulse count, last movement, detonator state); everything else is shared.
namespace cereal
{
    // These four types have nothing to pass on, but without this overload a call for them would
    // not compile. The templates with a Desc parameter have the same signature and are told apart
    // by their constraints alone, so a type may be listed in only one of them.
    template <class Scope, class Desc>
        requires OneOf<Desc, BaseDesc, BaseGenomeDesc, VoidDesc, VoidGenomeDesc>
    void describe(Scope&, Desc&)
    {}

    template <class Scope>
    void describe(Scope& scope, DepotDesc& desc)
    {
        DepotDesc defaults;
        scope.add(SerializationKeys::Depot::StorageLimit, desc._storageLimit, defaults._storageLimit, ValueBounds::DepotStorageLimit);
        // Has no counterpart in the genome, where no energy is stored yet. It is bounded by
        // itself, not by the storage limit passed above.
        scope.add(SerializationKeys::Depot::StoredUsableEnergy, desc._storedUsableEnergy, defaults._storedUsableEnergy, ValueBounds::Energy);
    }

    template <class Scope>
    void describe(Scope& scope, DepotGenomeDesc& desc)
    {
        DepotGenomeDesc defaults;
        scope.add(SerializationKeys::DepotGenome::StorageLimit, desc._storageLimit, defaults._storageLimit, ValueBounds::DepotStorageLimit);
    }

    template <class Scope>
    void describe(Scope& scope, SensorDesc& desc)
    {
        namespace Key = SerializationKeys::Sensor;
        SensorDesc defaults;
        scope.add(Key::AutoTrigger, desc._autoTrigger, defaults._autoTrigger);
        scope.add(Key::TagForAttackers, desc._tagForAttackers, defaults._tagForAttackers);
        // The bounds are derived from uint16_t, which holds 0 to 65535. Each end of the range is
        // described separately, so no order between minimum and maximum is established here.
        scope.add(Key::MinRange, desc._minRange, defaults._minRange, FieldBounds::storedAs<uint16_t>());
        scope.add(Key::MaxRange, desc._maxRange, defaults._maxRange, FieldBounds::storedAs<uint16_t>());
        scope.addDesc(Key::Mode, desc._mode);
        // Running state, so the genome overload leaves it out.
        scope.addDesc(Key::LastMatch, desc._lastMatch);
    }

    template <class Scope>
    void describe(Scope& scope, SensorGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::SensorGenome;
        // The keys come from a namespace of their own, so a member shared with SensorDesc needs
        // its key in both places.
        SensorGenomeDesc defaults;
        scope.add(Key::AutoTrigger, desc._autoTrigger, defaults._autoTrigger);
        scope.add(Key::TagForAttackers, desc._tagForAttackers, defaults._tagForAttackers);
        scope.add(Key::MinRange, desc._minRange, defaults._minRange, FieldBounds::storedAs<uint16_t>());
        scope.add(Key::MaxRange, desc._maxRange, defaults._maxRange, FieldBounds::storedAs<uint16_t>());
        scope.addDesc(Key::Mode, desc._mode);
    }

    template <class Scope>
    void describe(Scope& scope, GeneratorDesc& desc)
    {
        namespace Key = SerializationKeys::Generator;
        GeneratorDesc defaults;
        scope.add(Key::Additive, desc._additive, defaults._additive);
        // Counts what a cell in the world has already done; a genome node has no such member.
        scope.add(Key::NumPulses, desc._numPulses, defaults._numPulses, FieldBounds::NonNegativeInteger);
        scope.add(Key::MinValue, desc._minValue, defaults._minValue, FieldBounds::Finite);
        scope.add(Key::MaxValue, desc._maxValue, defaults._maxValue, FieldBounds::Finite);
        scope.add(Key::TimeOffset, desc._timeOffset, defaults._timeOffset, FieldBounds::NonNegativeInteger);
        scope.addDesc(Key::Mode, desc._mode);
    }

    template <class Scope>
    void describe(Scope& scope, GeneratorGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::GeneratorGenome;
        GeneratorGenomeDesc defaults;
        scope.add(Key::Additive, desc._additive, defaults._additive);
        scope.add(Key::MinValue, desc._minValue, defaults._minValue, FieldBounds::Finite);
        scope.add(Key::MaxValue, desc._maxValue, defaults._maxValue, FieldBounds::Finite);
        scope.add(Key::TimeOffset, desc._timeOffset, defaults._timeOffset, FieldBounds::NonNegativeInteger);
        scope.addDesc(Key::Mode, desc._mode);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, AttackerDesc, AttackerGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        // Cell and genome node use the same key here, so changing it affects both.
        scope.addDesc(SerializationKeys::Attacker::Mode, desc._mode);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, InjectorDesc, InjectorGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        // Constructed from the actual type, so cell and genome node may have different defaults
        // although they share the key.
        Desc defaults;
        // Mutations may shrink the genome below it; the engine builds no gene beyond the genome.
        scope.add(SerializationKeys::Injector::GeneIndex, desc._geneIndex, defaults._geneIndex, FieldBounds::InjectedGeneIndex);
    }

    template <class Scope>
    void describe(Scope& scope, MuscleDesc& desc)
    {
        namespace Key = SerializationKeys::Muscle;
        MuscleDesc defaults;
        // The movement is kept as two separate numbers that may be negative, so they are only
        // required to be finite.
        scope.add(Key::LastMovementX, desc._lastMovementX, defaults._lastMovementX, FieldBounds::Finite);
        scope.add(Key::LastMovementY, desc._lastMovementY, defaults._lastMovementY, FieldBounds::Finite);
        scope.addDesc(Key::Mode, desc._mode);
    }

    template <class Scope>
    void describe(Scope& scope, MuscleGenomeDesc& desc)
    {
        scope.addDesc(SerializationKeys::MuscleGenome::Mode, desc._mode);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, DefenderDesc, DefenderGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        // Unlike the modes of most other types, this one is a plain integer. The argument is the
        // number of enumerators and must grow with DefenderMode_, whose values are 0 and 1.
        scope.add(SerializationKeys::Defender::Mode, desc._mode, defaults._mode, FieldBounds::enumeration(2));
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, ReconnectorDesc, ReconnectorGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        scope.addDesc(SerializationKeys::Reconnector::Mode, desc._mode);
    }

    template <class Scope>
    void describe(Scope& scope, DetonatorDesc& desc)
    {
        DetonatorDesc defaults;
        // DetonatorState_ has the three values 0 to 2. The state exists only in the world; a
        // genome node describes just the countdown it starts with.
        scope.add(SerializationKeys::Detonator::State, desc._state, defaults._state, FieldBounds::enumeration(3));
        scope.add(SerializationKeys::Detonator::Countdown, desc._countdown, defaults._countdown, FieldBounds::NonNegativeInteger);
    }

    template <class Scope>
    void describe(Scope& scope, DetonatorGenomeDesc& desc)
    {
        DetonatorGenomeDesc defaults;
        scope.add(SerializationKeys::DetonatorGenome::Countdown, desc._countdown, defaults._countdown, FieldBounds::NonNegativeInteger);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, DigestorDesc, DigestorGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        Desc defaults;
        scope.add(SerializationKeys::Digestor::RawEnergyConductivity, desc._rawEnergyConductivity, defaults._rawEnergyConductivity, FieldBounds::Fraction);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, MemoryDesc, MemoryGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        namespace Key = SerializationKeys::Memory;
        Desc defaults;
        // The bits of a mask are independent of each other, so there is no range to keep to.
        scope.add(Key::ChannelBitMask, desc._channelBitMask, defaults._channelBitMask, FieldBounds::Unrestricted);
        scope.addDesc(Key::Mode, desc._mode);
        // The entries are described for genome nodes as well, unlike the running state of the
        // other types.
        scope.addDesc(Key::SignalEntries, desc._signalEntries);
    }

    template <class Scope, class Desc>
        requires OneOf<Desc, CommunicatorDesc, CommunicatorGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        scope.addDesc(SerializationKeys::Communicator::Mode, desc._mode);
    }
}
