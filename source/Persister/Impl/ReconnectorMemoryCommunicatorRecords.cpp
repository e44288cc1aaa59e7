#include "Persister/Interface/SerializationKeys.h"

#include "RecordFunctions.h"

namespace cereal
{
    namespace
    {
        template <typename Archive, typename Desc>
        void serializeReconnectFreeCell(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::ReconnectFreeCell::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        }

        template <typename Archive, typename Desc>
        void serializeReconnectCreature(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::ReconnectCreature;
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::MinNumCells, desc._minNumCells, defaults._minNumCells);
            scope.add(Keys::MaxNumCells, desc._maxNumCells, defaults._maxNumCells);
            scope.add(Keys::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
            scope.add(Keys::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage);
        }

        template <typename Archive, typename Desc>
        void serializeMemory(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::Memory;
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::ChannelBitMask, desc._channelBitMask, defaults._channelBitMask);
            scope.addDesc(Keys::Mode, desc._mode);
            scope.addDesc(Keys::SignalEntries, desc._signalEntries);
        }

        template <typename Archive, typename Desc>
        void serializeSignalStorage(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::SignalStorage::ReadOnly, desc._readOnly, defaults._readOnly);
        }

        template <typename Archive, typename Desc>
        void serializeSignalIntegrator(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::SignalIntegrator::NewSignalWeight, desc._newSignalWeight, defaults._newSignalWeight);
        }

        template <typename Archive, typename Desc>
        void serializeSignalEntry(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::SignalEntry::Channels, desc._channels, defaults._channels);
        }

        template <typename Archive, typename Desc>
        void serializeSender(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::Sender;
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::Range, desc._range, defaults._range);
            scope.add(Keys::Oneway, desc._oneway, defaults._oneway);
        }

        template <typename Archive, typename Desc>
        void serializeReceiver(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::Receiver;
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
            scope.add(Keys::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage);
        }
    }

    // Reconnector
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectorDesc& desc)
    {
        serializeModeOnly(mode, archive, desc, SerializationKeys::Reconnector::Mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectorGenomeDesc& desc)
    {
        serializeModeOnly(mode, archive, desc, SerializationKeys::Reconnector::Mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectSolidDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectSolidGenomeDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectFreeCellDesc& desc)
    {
        serializeReconnectFreeCell(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectFreeCellGenomeDesc& desc)
    {
        serializeReconnectFreeCell(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectCreatureDesc& desc)
    {
        serializeReconnectCreature(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReconnectCreatureGenomeDesc& desc)
    {
        serializeReconnectCreature(mode, archive, desc);
    }

    // Memory
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, MemoryDesc& desc)
    {
        serializeMemory(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, MemoryGenomeDesc& desc)
    {
        serializeMemory(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalDelayDesc& desc)
    {
        namespace Keys = SerializationKeys::SignalDelay;
        SignalDelayDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Delay, desc._delay, defaults._delay);
        scope.add(Keys::NumSignalEntriesInitialized, desc._numSignalEntriesInitialized, defaults._numSignalEntriesInitialized);
        scope.add(Keys::RingBufferIndex, desc._ringBufferIndex, defaults._ringBufferIndex);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalDelayGenomeDesc& desc)
    {
        SignalDelayGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKeys::SignalDelayGenome::Delay, desc._delay, defaults._delay);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalRecorderDesc& desc)
    {
        namespace Keys = SerializationKeys::SignalRecorder;
        SignalRecorderDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::ReadOnly, desc._readOnly, defaults._readOnly);
        scope.add(Keys::State, desc._state, defaults._state);
        scope.add(Keys::NumWrittenSignalEntries, desc._numWrittenSignalEntries, defaults._numWrittenSignalEntries);
        scope.add(Keys::NumReadSignalEntries, desc._numReadSignalEntries, defaults._numReadSignalEntries);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalRecorderGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::SignalRecorderGenome;
        SignalRecorderGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::ReadOnly, desc._readOnly, defaults._readOnly);
        scope.add(Keys::NumWrittenSignalEntries, desc._numWrittenSignalEntries, defaults._numWrittenSignalEntries);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalStorageDesc& desc)
    {
        serializeSignalStorage(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalStorageGenomeDesc& desc)
    {
        serializeSignalStorage(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalIntegratorDesc& desc)
    {
        serializeSignalIntegrator(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalIntegratorGenomeDesc& desc)
    {
        serializeSignalIntegrator(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalEntryDesc& desc)
    {
        serializeSignalEntry(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SignalEntryGenomeDesc& desc)
    {
        serializeSignalEntry(mode, archive, desc);
    }

    // Communicator
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, CommunicatorDesc& desc)
    {
        serializeModeOnly(mode, archive, desc, SerializationKeys::Communicator::Mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, CommunicatorGenomeDesc& desc)
    {
        serializeModeOnly(mode, archive, desc, SerializationKeys::Communicator::Mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SenderDesc& desc)
    {
        serializeSender(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SenderGenomeDesc& desc)
    {
        serializeSender(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReceiverDesc& desc)
    {
        serializeReceiver(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ReceiverGenomeDesc& desc)
    {
        serializeReceiver(mode, archive, desc);
    }

    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Reconnector)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(ReconnectSolid)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(ReconnectFreeCell)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(ReconnectCreature)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Memory)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SignalDelay)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SignalRecorder)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SignalStorage)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SignalIntegrator)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SignalEntry)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Communicator)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Sender)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Receiver)
}
