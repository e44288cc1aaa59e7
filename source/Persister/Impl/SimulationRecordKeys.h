#pragma once

#include "Persister/Impl/SerializationKey.h"

// Keys of the simulation record; they exist only in the binary files (no JSON names). The file
// summary reads time step and world size by them without reading the world.
namespace SimulationRecordKeys
{
    inline constexpr SerializationKey Timestep{100, nullptr};
    inline constexpr SerializationKey RealTime{101, nullptr};
    inline constexpr SerializationKey Zoom{102, nullptr};
    inline constexpr SerializationKey Center{103, nullptr};
    inline constexpr SerializationKey WorldSize{104, nullptr};
    inline constexpr SerializationKey Statistics{105, nullptr};
    inline constexpr SerializationKey Parameters{106, nullptr};
    inline constexpr SerializationKey Content{107, nullptr};

    // For a container whose record lacks the world size, as a genome file's does.
    inline constexpr char const* NoSimulationMessage = "The file holds no simulation.";
}
