/*
 * Tells the serialization scope which JSON fields each cell type record has, with one
 * serializeDescJson overload per record. Plain values go through add, together with the same
 * member of a freshly constructed record. Nested parts such as modes, the last match and the
 * signal entries go through addDesc and have field lists of their own. Twins with equal fields
 * share one template, while twins that differ have two separate lists. The functions keep no state
 * between calls, so a record can be handled at any time and in any order.
 */
#include "JsonFieldLists.h"

#include "Persister/Interface/SerializationKeys.h"

// The cell types of cells and genome nodes. The world records also carry the running state of a cell
// (stored energy, last match, pulse count, last movement, detonator state); everything else is shared.
namespace cereal
{
    namespace
    {
        // The template parameter has the same name as a key group. SerializationKeys::Attacker
        // still finds the group, because a qualified name is looked up inside SerializationKeys,
        // where the parameter is not visible. The other templates here rely on the same rule.
        template <typename Attacker>
        void serializeAttacker(JsonSerializationScope& scope, Attacker& desc)
        {
            // addDesc takes no default, so a record whose only field is a mode needs no default
            // instance.
            scope.addDesc(SerializationKeys::Attacker::Mode, desc._mode);
        }

        template <typename Injector>
        void serializeInjector(JsonSerializationScope& scope, Injector& desc)
        {
            // The type is deduced from the argument, so a world injector brings the world default
            // and a genome injector the genome default, even if the two should differ one day.
            Injector defaults;
            scope.add(SerializationKeys::Injector::GeneIndex, desc._geneIndex, defaults._geneIndex);
        }

        template <typename Defender>
        void serializeDefender(JsonSerializationScope& scope, Defender& desc)
        {
            Defender defaults;
            // Unlike the modes of attackers, reconnectors and communicators, this mode is a plain
            // value and goes through add with a default.
            scope.add(SerializationKeys::Defender::Mode, desc._mode, defaults._mode);
        }

        template <typename Reconnector>
        void serializeReconnector(JsonSerializationScope& scope, Reconnector& desc)
        {
            scope.addDesc(SerializationKeys::Reconnector::Mode, desc._mode);
        }

        template <typename Digestor>
        void serializeDigestor(JsonSerializationScope& scope, Digestor& desc)
        {
            // Both twins must be default constructible and have a member of exactly this name. If
            // one of them loses or renames it, its overload below no longer compiles.
            Digestor defaults;
            scope.add(SerializationKeys::Digestor::RawEnergyConductivity, desc._rawEnergyConductivity, defaults._rawEnergyConductivity);
        }

        // The modes and entries of the two memories may differ in type. Each addDesc call is
        // resolved from the member's own type when the template is instantiated, so one list is
        // enough.
        template <typename Memory>
        void serializeMemory(JsonSerializationScope& scope, Memory& desc)
        {
            namespace Key = SerializationKeys::Memory;
            Memory defaults;
            scope.add(Key::ChannelBitMask, desc._channelBitMask, defaults._channelBitMask);
            scope.addDesc(Key::Mode, desc._mode);
            // The entries belong to the memory and not to its mode. The delay and recorder modes
            // only hold counters and an index, so the entries have to be kept here.
            scope.addDesc(Key::SignalEntries, desc._signalEntries);
        }

        template <typename Communicator>
        void serializeCommunicator(JsonSerializationScope& scope, Communicator& desc)
        {
            scope.addDesc(SerializationKeys::Communicator::Mode, desc._mode);
        }
    }

    // Records without fields still need an overload, because JsonFieldLists.h declares one for
    // each of them and a call without a definition would not link. The empty bodies add nothing to
    // the scope, in writing as in reading.
    void serializeDescJson(JsonSerializationScope&, BaseDesc&) {}
    void serializeDescJson(JsonSerializationScope&, BaseGenomeDesc&) {}
    void serializeDescJson(JsonSerializationScope&, VoidDesc&) {}
    void serializeDescJson(JsonSerializationScope&, VoidGenomeDesc&) {}

    void serializeDescJson(JsonSerializationScope& scope, DepotDesc& desc)
    {
        DepotDesc defaults;
        scope.add(SerializationKeys::Depot::StorageLimit, desc._storageLimit, defaults._storageLimit);
        scope.add(SerializationKeys::Depot::StoredUsableEnergy, desc._storedUsableEnergy, defaults._storedUsableEnergy);
    }

    // Takes its key from DepotGenome and not from Depot. A renamed storage limit has to be changed
    // in both groups if the twins are to keep the same name.
    void serializeDescJson(JsonSerializationScope& scope, DepotGenomeDesc& desc)
    {
        DepotGenomeDesc defaults;
        scope.add(SerializationKeys::DepotGenome::StorageLimit, desc._storageLimit, defaults._storageLimit);
    }

    void serializeDescJson(JsonSerializationScope& scope, SensorDesc& desc)
    {
        namespace Key = SerializationKeys::Sensor;
        SensorDesc defaults;
        scope.add(Key::AutoTrigger, desc._autoTrigger, defaults._autoTrigger);
        scope.add(Key::TagForAttackers, desc._tagForAttackers, defaults._tagForAttackers);
        // Both ends of the range are passed on as they are; this list does not compare or clamp
        // them.
        scope.add(Key::MinRange, desc._minRange, defaults._minRange);
        scope.add(Key::MaxRange, desc._maxRange, defaults._maxRange);
        scope.addDesc(Key::Mode, desc._mode);
        // The last match is a record of its own, with creatureIdPart and pos as its fields, and
        // therefore goes through addDesc without a default.
        scope.addDesc(Key::LastMatch, desc._lastMatch);
    }

    // Repeats the first five fields of the world sensor in the same order. A new setting has to be
    // added to both lists, or it is neither written nor read on the side that lacks it.
    void serializeDescJson(JsonSerializationScope& scope, SensorGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::SensorGenome;
        SensorGenomeDesc defaults;
        scope.add(Key::AutoTrigger, desc._autoTrigger, defaults._autoTrigger);
        scope.add(Key::TagForAttackers, desc._tagForAttackers, defaults._tagForAttackers);
        scope.add(Key::MinRange, desc._minRange, defaults._minRange);
        scope.add(Key::MaxRange, desc._maxRange, defaults._maxRange);
        scope.addDesc(Key::Mode, desc._mode);
    }

    void serializeDescJson(JsonSerializationScope& scope, GeneratorDesc& desc)
    {
        namespace Key = SerializationKeys::Generator;
        GeneratorDesc defaults;
        scope.add(Key::Additive, desc._additive, defaults._additive);
        // The one field with no counterpart in the genome list. It keeps the two generators from
        // sharing a template as the attackers do.
        scope.add(Key::NumPulses, desc._numPulses, defaults._numPulses);
        scope.add(Key::MinValue, desc._minValue, defaults._minValue);
        scope.add(Key::MaxValue, desc._maxValue, defaults._maxValue);
        scope.add(Key::TimeOffset, desc._timeOffset, defaults._timeOffset);
        scope.addDesc(Key::Mode, desc._mode);
    }

    void serializeDescJson(JsonSerializationScope& scope, GeneratorGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::GeneratorGenome;
        GeneratorGenomeDesc defaults;
        scope.add(Key::Additive, desc._additive, defaults._additive);
        scope.add(Key::MinValue, desc._minValue, defaults._minValue);
        scope.add(Key::MaxValue, desc._maxValue, defaults._maxValue);
        scope.add(Key::TimeOffset, desc._timeOffset, defaults._timeOffset);
        scope.addDesc(Key::Mode, desc._mode);
    }

    // The header declares this plain overload, and callers in other files link against it. The
    // template it calls is in the unnamed namespace and cannot be reached from outside. The other
    // short overloads below work the same way.
    void serializeDescJson(JsonSerializationScope& scope, AttackerDesc& desc)
    {
        serializeAttacker(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, AttackerGenomeDesc& desc)
    {
        serializeAttacker(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, InjectorDesc& desc)
    {
        serializeInjector(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, InjectorGenomeDesc& desc)
    {
        serializeInjector(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, MuscleDesc& desc)
    {
        namespace Key = SerializationKeys::Muscle;
        MuscleDesc defaults;
        scope.add(Key::LastMovementX, desc._lastMovementX, defaults._lastMovementX);
        scope.add(Key::LastMovementY, desc._lastMovementY, defaults._lastMovementY);
        // The state of a single bend or crawl, such as the last angle delta, is kept in the mode
        // record and not in the muscle.
        scope.addDesc(Key::Mode, desc._mode);
    }

    // The mode is the only field left of the three in the world muscle, so no default record is
    // built.
    void serializeDescJson(JsonSerializationScope& scope, MuscleGenomeDesc& desc)
    {
        scope.addDesc(SerializationKeys::MuscleGenome::Mode, desc._mode);
    }

    void serializeDescJson(JsonSerializationScope& scope, DefenderDesc& desc)
    {
        serializeDefender(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DefenderGenomeDesc& desc)
    {
        serializeDefender(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, ReconnectorDesc& desc)
    {
        serializeReconnector(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, ReconnectorGenomeDesc& desc)
    {
        serializeReconnector(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DetonatorDesc& desc)
    {
        DetonatorDesc defaults;
        // Only the world detonator has a state. The countdown exists on both sides, as a setting
        // in the genome and as a value beside the state here.
        scope.add(SerializationKeys::Detonator::State, desc._state, defaults._state);
        scope.add(SerializationKeys::Detonator::Countdown, desc._countdown, defaults._countdown);
    }

    void serializeDescJson(JsonSerializationScope& scope, DetonatorGenomeDesc& desc)
    {
        DetonatorGenomeDesc defaults;
        scope.add(SerializationKeys::DetonatorGenome::Countdown, desc._countdown, defaults._countdown);
    }

    void serializeDescJson(JsonSerializationScope& scope, DigestorDesc& desc)
    {
        serializeDigestor(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, DigestorGenomeDesc& desc)
    {
        serializeDigestor(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, MemoryDesc& desc)
    {
        serializeMemory(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, MemoryGenomeDesc& desc)
    {
        serializeMemory(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, CommunicatorDesc& desc)
    {
        serializeCommunicator(scope, desc);
    }

    // The template argument is deduced as CommunicatorGenomeDesc, so the genome mode is added,
    // under the same key as in the world record.
    void serializeDescJson(JsonSerializationScope& scope, CommunicatorGenomeDesc& desc)
    {
        serializeCommunicator(scope, desc);
    }
}
