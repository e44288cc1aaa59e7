#pragma once

// Every record of the stored descriptions, written once. A world record and its genome twin are listed by
// their common stem (Depot stands for DepotDesc and DepotGenomeDesc).
#define KIVO_RECORD_TWINS(MACRO, Stem) MACRO(Stem##Desc) MACRO(Stem##GenomeDesc)

// The records with a field list (a describe template), stored in both the binary and the JSON form.
#define KIVO_FOR_EACH_DESCRIBED_RECORD(MACRO) \
    KIVO_RECORD_TWINS(MACRO, Base) \
    KIVO_RECORD_TWINS(MACRO, Depot) \
    KIVO_RECORD_TWINS(MACRO, Sensor) \
    KIVO_RECORD_TWINS(MACRO, DetectEnergy) \
    KIVO_RECORD_TWINS(MACRO, DetectSolid) \
    KIVO_RECORD_TWINS(MACRO, DetectFreeCell) \
    KIVO_RECORD_TWINS(MACRO, DetectCreature) \
    KIVO_RECORD_TWINS(MACRO, Generator) \
    KIVO_RECORD_TWINS(MACRO, SquareSignal) \
    KIVO_RECORD_TWINS(MACRO, SawtoothSignal) \
    KIVO_RECORD_TWINS(MACRO, Attacker) \
    KIVO_RECORD_TWINS(MACRO, AttackFreeCell) \
    KIVO_RECORD_TWINS(MACRO, AttackCreature) \
    KIVO_RECORD_TWINS(MACRO, Injector) \
    KIVO_RECORD_TWINS(MACRO, Muscle) \
    KIVO_RECORD_TWINS(MACRO, AutoBending) \
    KIVO_RECORD_TWINS(MACRO, ManualBending) \
    KIVO_RECORD_TWINS(MACRO, AngleBending) \
    KIVO_RECORD_TWINS(MACRO, AutoCrawling) \
    KIVO_RECORD_TWINS(MACRO, ManualCrawling) \
    KIVO_RECORD_TWINS(MACRO, DirectMovement) \
    KIVO_RECORD_TWINS(MACRO, Defender) \
    KIVO_RECORD_TWINS(MACRO, Reconnector) \
    KIVO_RECORD_TWINS(MACRO, ReconnectSolid) \
    KIVO_RECORD_TWINS(MACRO, ReconnectFreeCell) \
    KIVO_RECORD_TWINS(MACRO, ReconnectCreature) \
    KIVO_RECORD_TWINS(MACRO, Detonator) \
    KIVO_RECORD_TWINS(MACRO, Digestor) \
    KIVO_RECORD_TWINS(MACRO, Memory) \
    KIVO_RECORD_TWINS(MACRO, SignalDelay) \
    KIVO_RECORD_TWINS(MACRO, SignalRecorder) \
    KIVO_RECORD_TWINS(MACRO, SignalStorage) \
    KIVO_RECORD_TWINS(MACRO, SignalIntegrator) \
    KIVO_RECORD_TWINS(MACRO, SignalEntry) \
    KIVO_RECORD_TWINS(MACRO, Communicator) \
    KIVO_RECORD_TWINS(MACRO, Sender) \
    KIVO_RECORD_TWINS(MACRO, Receiver) \
    KIVO_RECORD_TWINS(MACRO, Void) \
    KIVO_RECORD_TWINS(MACRO, NeuralNet) \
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

// The records of the binary form only, with record functions of their own.
#define KIVO_FOR_EACH_BINARY_ONLY_RECORD(MACRO) \
    MACRO(SimulationDesc) \
    MACRO(SimulationParameters) \
    MACRO(ContentDesc) \
    MACRO(SpawningPointDesc) \
    MACRO(SpawningPointGenomeDesc) \
    MACRO(StatisticsHistoryData)

#define KIVO_FOR_EACH_RECORD(MACRO) KIVO_FOR_EACH_BINARY_ONLY_RECORD(MACRO) KIVO_FOR_EACH_DESCRIBED_RECORD(MACRO)
