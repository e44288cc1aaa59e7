#pragma once

#include <array>

// Display names of the enumerated values of the descriptions, indexed by the enumeration's value or, for
// modes held as a variant, by the alternative's index; the row order is therefore binding. The genome-side
// mode variants have their alternatives in the same order and use the same tables. Constant-initialised, so
// they are ready before any other static initialiser reads them; a table's size is the count of its values.

inline constexpr std::array<char const*, 14> CellTypeNames = {
    "Base",
    "Depot",
    "Sensor",
    "Generator",
    "Attacker",
    "Injector",
    "Muscle",
    "Defender",
    "Reconnector",
    "Detonator",
    "Digestor",
    "Memory",
    "Communicator",
    "Void"};

inline constexpr std::array<char const*, 4> ObjectTypeNames = {"Solid", "Fluid", "Free Cell", "Cell"};

inline constexpr std::array<char const*, 6> ActivationFunctionNames = {"Tanh", "Binary step", "Identity", "Absolute value", "Gaussian", "Mod"};

inline constexpr std::array<char const*, 8> GeneShapeNames = {"Segment", "Triangle", "Rectangle", "Hexagon", "Tube", "Large Lolli", "Small Lolli", "Zigzag"};

// A constructor cell in the world may be in the state "Free"; a genome node offers only the first two.
inline constexpr std::array<char const*, 3> ProvideEnergyNames = {"Cell only", "Transitive cells", "Free"};
inline constexpr std::array<char const*, 2> GenomeProvideEnergyNames = {"Cell only", "Transitive cells"};

inline constexpr std::array<char const*, 2> GeneratorModeNames = {"Square signal", "Sawtooth signal"};

inline constexpr std::array<char const*, 4> SensorModeNames = {"Detect energy", "Detect solid", "Detect free cell", "Detect creature"};

inline constexpr std::array<char const*, 6> MuscleModeNames =
    {"Auto bending", "Manual bending", "Angle bending", "Auto crawling", "Manual crawling", "Direct movement"};

inline constexpr std::array<char const*, 2> AttackerModeNames = {"Free cell", "Creature"};

inline constexpr std::array<char const*, 2> DefenderModeNames = {"Anti-attacker", "Anti-injector"};

inline constexpr std::array<char const*, 3> ReconnectorModeNames = {"Solid", "Free cell", "Creature"};

inline constexpr std::array<char const*, 4> MemoryModeNames = {"Signal delay", "Signal recorder", "Signal storage", "Signal integrator"};

inline constexpr std::array<char const*, 2> CommunicatorModeNames = {"Send", "Receive"};

inline constexpr std::array<char const*, 2> SpawningPointModeNames = {"Fixed", "Collecting"};
