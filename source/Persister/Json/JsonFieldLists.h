#pragma once

#include "Data/Description/CreatureDesc.h"
#include "Data/Description/EnergyDesc.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/ObjectDesc.h"
#include "Persister/Interface/JsonSerializationScope.h"

// Every description record with a JSON form. Twins of the world and the genome are listed by their common
// stem (Depot stands for DepotDesc and DepotGenomeDesc).
#define KIVO_FOR_EACH_JSON_RECORD_WITH_TWIN(MACRO) \
    MACRO(Base) \
    MACRO(Depot) \
    MACRO(Sensor) \
    MACRO(DetectEnergy) \
    MACRO(DetectSolid) \
    MACRO(DetectFreeCell) \
    MACRO(DetectCreature) \
    MACRO(Generator) \
    MACRO(SquareSignal) \
    MACRO(SawtoothSignal) \
    MACRO(Attacker) \
    MACRO(AttackFreeCell) \
    MACRO(AttackCreature) \
    MACRO(Injector) \
    MACRO(Muscle) \
    MACRO(AutoBending) \
    MACRO(ManualBending) \
    MACRO(AngleBending) \
    MACRO(AutoCrawling) \
    MACRO(ManualCrawling) \
    MACRO(DirectMovement) \
    MACRO(Defender) \
    MACRO(Reconnector) \
    MACRO(ReconnectSolid) \
    MACRO(ReconnectFreeCell) \
    MACRO(ReconnectCreature) \
    MACRO(Detonator) \
    MACRO(Digestor) \
    MACRO(Memory) \
    MACRO(SignalDelay) \
    MACRO(SignalRecorder) \
    MACRO(SignalStorage) \
    MACRO(SignalIntegrator) \
    MACRO(SignalEntry) \
    MACRO(Communicator) \
    MACRO(Sender) \
    MACRO(Receiver) \
    MACRO(Void) \
    MACRO(NeuralNet)

#define KIVO_FOR_EACH_JSON_RECORD_WITHOUT_TWIN(MACRO) \
    MACRO(ObjectDesc) \
    MACRO(ConnectionDesc) \
    MACRO(SolidDesc) \
    MACRO(FluidDesc) \
    MACRO(FreeCellDesc) \
    MACRO(CellDesc) \
    MACRO(EnergyDesc) \
    MACRO(CreatureDesc) \
    MACRO(GenomeDesc) \
    MACRO(GeneDesc) \
    MACRO(NodeDesc) \
    MACRO(ConstructorDesc) \
    MACRO(ConstructorGenomeDesc) \
    MACRO(NeuralActivityDesc) \
    MACRO(SensorLastMatchDesc) \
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
    MACRO(AddGeneMutationDesc) \
    MACRO(DuplicateGeneMutationDesc) \
    MACRO(DeleteGeneMutationDesc) \
    MACRO(SwapGeneMutationDesc) \
    MACRO(CopyNodeSectionMutationDesc) \
    MACRO(MoveNodeSectionMutationDesc) \
    MACRO(RollOutGeneMutationDesc) \
    MACRO(CompactGeneMutationDesc) \
    MACRO(ConstructorMutationDesc)

#define KIVO_JSON_RECORD_TWINS(MACRO, Stem) MACRO(Stem##Desc) MACRO(Stem##GenomeDesc)

// The field list of a record: one scope.add or scope.addDesc per field, in the order of the JSON output.
// The same list serves writing and reading; the scope knows which one it does. Writing passes the record
// through const_cast and leaves it untouched.
#define KIVO_DECLARE_JSON_FIELD_LIST(Type) void serializeDescJson(JsonSerializationScope& scope, Type& desc);
#define KIVO_DECLARE_JSON_FIELD_LIST_TWINS(Stem) KIVO_JSON_RECORD_TWINS(KIVO_DECLARE_JSON_FIELD_LIST, Stem)

namespace cereal
{
    KIVO_FOR_EACH_JSON_RECORD_WITH_TWIN(KIVO_DECLARE_JSON_FIELD_LIST_TWINS)
    KIVO_FOR_EACH_JSON_RECORD_WITHOUT_TWIN(KIVO_DECLARE_JSON_FIELD_LIST)
}
