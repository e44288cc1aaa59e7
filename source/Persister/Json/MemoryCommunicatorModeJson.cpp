/*
 * Lists the JSON fields of what a memory or communicator holds in its mode, and of single signal
 * entries. The lists are reached from the memory and communicator records, which pass their mode
 * and entries to addDesc. Storage, integrator, entry, sender and receiver have one template for
 * both twins. Delay and recorder have two separate lists, because the world records have fields
 * that the genome records lack. Each function only passes members to the scope and keeps nothing
 * itself.
 */
#include "JsonFieldLists.h"

#include "Persister/Interface/SerializationKeys.h"

// The modes of memories and communicators and the memory's signal entries. The genome signal delay and
// recorder leave out the running state of their world twins; the other records are the same on both sides.
namespace cereal
{
    namespace
    {
        // The parameter name also names a key group, but the qualified
        // SerializationKeys::SignalStorage finds the group all the same.
        template <typename SignalStorage>
        void serializeSignalStorage(JsonSerializationScope& scope, SignalStorage& desc)
        {
            SignalStorage defaults;
            scope.add(SerializationKeys::SignalStorage::ReadOnly, desc._readOnly, defaults._readOnly);
        }

        template <typename SignalIntegrator>
        void serializeSignalIntegrator(JsonSerializationScope& scope, SignalIntegrator& desc)
        {
            // Built from the deduced type, so each twin is paired with its own default weight.
            SignalIntegrator defaults;
            scope.add(SerializationKeys::SignalIntegrator::NewSignalWeight, desc._newSignalWeight, defaults._newSignalWeight);
        }

        template <typename SignalEntry>
        void serializeSignalEntry(JsonSerializationScope& scope, SignalEntry& desc)
        {
            SignalEntry defaults;
            // The channels of an entry are passed as one value, so their number is set by the
            // record type and not here.
            scope.add(SerializationKeys::SignalEntry::Channels, desc._channels, defaults._channels);
        }

        // Needs both _range and _oneway in either twin. A setting meant for one side only would
        // require splitting this template into two lists.
        template <typename Sender>
        void serializeSender(JsonSerializationScope& scope, Sender& desc)
        {
            Sender defaults;
            scope.add(SerializationKeys::Sender::Range, desc._range, defaults._range);
            scope.add(SerializationKeys::Sender::Oneway, desc._oneway, defaults._oneway);
        }

        template <typename Receiver>
        void serializeReceiver(JsonSerializationScope& scope, Receiver& desc)
        {
            Receiver defaults;
            scope.add(SerializationKeys::Receiver::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
            // Both restrictions are separate fields with separate defaults, so either can be set
            // without the other.
            scope.add(SerializationKeys::Receiver::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage);
        }
    }

    void serializeDescJson(JsonSerializationScope& scope, SignalDelayDesc& desc)
    {
        namespace Key = SerializationKeys::SignalDelay;
        SignalDelayDesc defaults;
        scope.add(Key::Delay, desc._delay, defaults._delay);
        // Counts and indexes signal entries that are not part of this record. They are in the
        // memory that owns the mode, so these two values only make sense together with that
        // memory's entries.
        scope.add(Key::NumSignalEntriesInitialized, desc._numSignalEntriesInitialized, defaults._numSignalEntriesInitialized);
        scope.add(Key::RingBufferIndex, desc._ringBufferIndex, defaults._ringBufferIndex);
    }

    // Only the delay is left of three fields. A delay read from a genome therefore has no buffer
    // position to restore.
    void serializeDescJson(JsonSerializationScope& scope, SignalDelayGenomeDesc& desc)
    {
        SignalDelayGenomeDesc defaults;
        scope.add(SerializationKeys::SignalDelayGenome::Delay, desc._delay, defaults._delay);
    }

    // The read and write counters are separate fields, so a recorder saved halfway through keeps
    // both positions along with its state.
    void serializeDescJson(JsonSerializationScope& scope, SignalRecorderDesc& desc)
    {
        namespace Key = SerializationKeys::SignalRecorder;
        SignalRecorderDesc defaults;
        scope.add(Key::ReadOnly, desc._readOnly, defaults._readOnly);
        scope.add(Key::State, desc._state, defaults._state);
        scope.add(Key::NumWrittenSignalEntries, desc._numWrittenSignalEntries, defaults._numWrittenSignalEntries);
        scope.add(Key::NumReadSignalEntries, desc._numReadSignalEntries, defaults._numReadSignalEntries);
    }

    // Keeps two of the four fields. The number of written entries stays, as a genome memory has
    // signal entries too, while the state and the read counter are left out.
    void serializeDescJson(JsonSerializationScope& scope, SignalRecorderGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::SignalRecorderGenome;
        SignalRecorderGenomeDesc defaults;
        scope.add(Key::ReadOnly, desc._readOnly, defaults._readOnly);
        scope.add(Key::NumWrittenSignalEntries, desc._numWrittenSignalEntries, defaults._numWrittenSignalEntries);
    }

    // Gives the shared template a plain overload that other files can link against, as declared in
    // JsonFieldLists.h. The remaining overloads do the same for their types.
    void serializeDescJson(JsonSerializationScope& scope, SignalStorageDesc& desc)
    {
        serializeSignalStorage(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SignalStorageGenomeDesc& desc)
    {
        serializeSignalStorage(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SignalIntegratorDesc& desc)
    {
        serializeSignalIntegrator(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SignalIntegratorGenomeDesc& desc)
    {
        serializeSignalIntegrator(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SignalEntryDesc& desc)
    {
        serializeSignalEntry(scope, desc);
    }

    // Used for the entries of a genome memory. The key is the same as for the world entry, so both
    // have the same form in JSON.
    void serializeDescJson(JsonSerializationScope& scope, SignalEntryGenomeDesc& desc)
    {
        serializeSignalEntry(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SenderDesc& desc)
    {
        serializeSender(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, SenderGenomeDesc& desc)
    {
        serializeSender(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, ReceiverDesc& desc)
    {
        serializeReceiver(scope, desc);
    }

    // Deduces the genome type, so the defaults come from ReceiverGenomeDesc while the keys are
    // those of the world receiver.
    void serializeDescJson(JsonSerializationScope& scope, ReceiverGenomeDesc& desc)
    {
        serializeReceiver(scope, desc);
    }
}
