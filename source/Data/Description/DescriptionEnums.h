#pragma once

#include <cstdint>

// Object kind and cell type are not stored as fields: they are the index of the alternative that the
// variant member holds, and these enumerations name those indices. The other enumerations name the values
// of the integer member they are stored in, so each comes with the storage type of that member.

using ObjectType = int;
enum ObjectType_
{
    ObjectType_Solid,
    ObjectType_Fluid,
    ObjectType_FreeCell,
    ObjectType_Cell
};

using CellType = int;
enum CellType_
{
    CellType_Base,
    CellType_Depot,
    CellType_Sensor,
    CellType_Generator,
    CellType_Attacker,
    CellType_Injector,
    CellType_Muscle,
    CellType_Defender,
    CellType_Reconnector,
    CellType_Detonator,
    CellType_Digestor,
    CellType_Memory,
    CellType_Communicator,
    CellType_Void,
    CellType_Count
};

using SensorMode = int;
enum SensorMode_
{
    SensorMode_DetectEnergy,
    SensorMode_DetectSolid,
    SensorMode_DetectFreeCell,
    SensorMode_DetectCreature
};

using GeneratorMode = int;
enum GeneratorMode_
{
    GeneratorMode_SquareSignal,
    GeneratorMode_SawtoothSignal
};

using AttackerMode = int;
enum AttackerMode_
{
    AttackerMode_AttackFreeCell,
    AttackerMode_AttackCreature
};

using MuscleMode = int;
enum MuscleMode_
{
    MuscleMode_AutoBending,
    MuscleMode_ManualBending,
    MuscleMode_AngleBending,
    MuscleMode_AutoCrawling,
    MuscleMode_ManualCrawling,
    MuscleMode_DirectMovement
};

using ReconnectorMode = int;
enum ReconnectorMode_
{
    ReconnectorMode_ReconnectSolid,
    ReconnectorMode_ReconnectFreeCell,
    ReconnectorMode_ReconnectCreature
};

using MemoryMode = int;
enum MemoryMode_
{
    MemoryMode_SignalDelay,
    MemoryMode_SignalRecorder,
    MemoryMode_SignalStorage,
    MemoryMode_SignalIntegrator
};

using CommunicatorMode = int;
enum CommunicatorMode_
{
    CommunicatorMode_Sender,
    CommunicatorMode_Receiver
};

using ActivationFunction = uint8_t;
enum ActivationFunction_ : uint8_t
{
    ActivationFunction_Tanh,
    ActivationFunction_BinaryStep,
    ActivationFunction_Identity,
    ActivationFunction_AbsoluteValue,
    ActivationFunction_Gaussian,
    ActivationFunction_Mod
};

using CellState = int32_t;
enum CellState_ : int32_t
{
    CellState_Ready,
    CellState_UnderConstruction,
    CellState_BeingActivated,
    CellState_Dying,
    CellState_InstantDying
};

using DetonatorState = int32_t;
enum DetonatorState_ : int32_t
{
    DetonatorState_Ready,
    DetonatorState_Activated,
    DetonatorState_Exploded
};

using DefenderMode = int32_t;
enum DefenderMode_ : int32_t
{
    DefenderMode_AntiAttacker,
    DefenderMode_AntiInjector
};

using ProvideEnergy = uint8_t;
enum ProvideEnergy_ : uint8_t
{
    ProvideEnergy_CellOnly,
    ProvideEnergy_TransitiveCells,
    // Builds without energy cost until the first offspring is complete; only cells in the world have it.
    ProvideEnergy_Free
};

using MutationState = int32_t;
enum MutationState_ : int32_t
{
    // The genome is copied and mutated before the next offspring is constructed.
    MutationState_NotMutated = 0,
    MutationState_Mutated = 2
};

using SpawningPointMode = int32_t;
enum SpawningPointMode_ : int32_t
{
    SpawningPointMode_Fixed,      // only the user changes the genome list
    SpawningPointMode_Collecting  // also collects the genomes of randomly chosen creatures
};
