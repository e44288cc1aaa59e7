#pragma once

#include "Data/Description/SimulationDesc.h"

#include "SerializationScope.h"

// The record function of every stored description type: one registration of the fields serves
// saving (mode Save over an output archive) and loading (mode Load over an input archive). Each is
// defined in the records file of its group and instantiated there for both archive types.
namespace cereal
{
#define KIVO_DECLARE_RECORD(Type) \
    template <typename Archive> \
    void serializeDesc(ScopeMode mode, Archive& archive, Type& desc);

#define KIVO_INSTANTIATE_RECORD(Type) \
    template void serializeDesc<PortableBinaryOutputArchive>(ScopeMode, PortableBinaryOutputArchive&, Type&); \
    template void serializeDesc<PortableBinaryInputArchive>(ScopeMode, PortableBinaryInputArchive&, Type&);

#define KIVO_RECORD_BOTH_FORMS(MACRO, Name) MACRO(Name##Desc) MACRO(Name##GenomeDesc)
#define KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Name) KIVO_RECORD_BOTH_FORMS(KIVO_INSTANTIATE_RECORD, Name)

#define KIVO_FOR_EACH_RECORD(MACRO) \
    MACRO(SimulationDesc) \
    MACRO(SimulationParameters) \
    MACRO(ContentDesc) \
    MACRO(SpawningPointDesc) \
    MACRO(StatisticsHistoryData) \
    MACRO(ObjectDesc) \
    MACRO(ConnectionDesc) \
    MACRO(SolidDesc) \
    MACRO(FluidDesc) \
    MACRO(FreeCellDesc) \
    MACRO(CellDesc) \
    MACRO(ConstructorDesc) \
    MACRO(NeuralActivityDesc) \
    MACRO(NeuralNetDesc) \
    MACRO(NeuralNetGenomeDesc) \
    MACRO(EnergyDesc) \
    MACRO(CreatureDesc) \
    MACRO(SensorLastMatchDesc) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Base) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Depot) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Sensor) \
    KIVO_RECORD_BOTH_FORMS(MACRO, DetectEnergy) \
    KIVO_RECORD_BOTH_FORMS(MACRO, DetectSolid) \
    KIVO_RECORD_BOTH_FORMS(MACRO, DetectFreeCell) \
    KIVO_RECORD_BOTH_FORMS(MACRO, DetectCreature) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Generator) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SquareSignal) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SawtoothSignal) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Attacker) \
    KIVO_RECORD_BOTH_FORMS(MACRO, AttackFreeCell) \
    KIVO_RECORD_BOTH_FORMS(MACRO, AttackCreature) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Injector) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Muscle) \
    KIVO_RECORD_BOTH_FORMS(MACRO, AutoBending) \
    KIVO_RECORD_BOTH_FORMS(MACRO, ManualBending) \
    KIVO_RECORD_BOTH_FORMS(MACRO, AngleBending) \
    KIVO_RECORD_BOTH_FORMS(MACRO, AutoCrawling) \
    KIVO_RECORD_BOTH_FORMS(MACRO, ManualCrawling) \
    KIVO_RECORD_BOTH_FORMS(MACRO, DirectMovement) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Defender) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Reconnector) \
    KIVO_RECORD_BOTH_FORMS(MACRO, ReconnectSolid) \
    KIVO_RECORD_BOTH_FORMS(MACRO, ReconnectFreeCell) \
    KIVO_RECORD_BOTH_FORMS(MACRO, ReconnectCreature) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Detonator) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Digestor) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Memory) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SignalDelay) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SignalRecorder) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SignalStorage) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SignalIntegrator) \
    KIVO_RECORD_BOTH_FORMS(MACRO, SignalEntry) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Communicator) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Sender) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Receiver) \
    KIVO_RECORD_BOTH_FORMS(MACRO, Void) \
    MACRO(GenomeDesc) \
    MACRO(GeneDesc) \
    MACRO(NodeDesc) \
    MACRO(ConstructorGenomeDesc) \
    MACRO(SpawningPointGenomeDesc) \
    MACRO(MutationRatesDesc) \
    MACRO(NeuronMutationDesc) \
    MACRO(ConnectionMutationDesc) \
    MACRO(CellTypePropertiesMutationDesc) \
    MACRO(GeometryMutationDesc) \
    MACRO(CellTypeModeMutationDesc) \
    MACRO(CellTypeMutationDesc) \
    MACRO(CustomizationMutationDesc) \
    MACRO(VoidMutationDesc) \
    MACRO(ExtendGeneMutationDesc) \
    MACRO(AddNodeMutationDesc) \
    MACRO(TrimGeneMutationDesc) \
    MACRO(DeleteNodeMutationDesc) \
    MACRO(CopyNodeSectionMutationDesc) \
    MACRO(MoveNodeSectionMutationDesc) \
    MACRO(RollOutGeneMutationDesc) \
    MACRO(CompactGeneMutationDesc) \
    MACRO(AddGeneMutationDesc) \
    MACRO(DuplicateGeneMutationDesc) \
    MACRO(DeleteGeneMutationDesc) \
    MACRO(SwapGeneMutationDesc) \
    MACRO(ConstructorMutationDesc)

    KIVO_FOR_EACH_RECORD(KIVO_DECLARE_RECORD)

    // Shared by the records files for records whose two forms, or several records, store the same fields.
    template <typename Archive, typename Desc>
    void serializeWithoutFields(ScopeMode mode, Archive& archive, Desc&)
    {
        SerializationScope<Archive> scope(mode, archive);
    }

    template <typename Archive, typename Desc>
    void serializeModeOnly(ScopeMode mode, Archive& archive, Desc& desc, SerializationKey const& modeKey)
    {
        SerializationScope<Archive> scope(mode, archive);
        scope.addDesc(modeKey, desc._mode);
    }
}
