#pragma once

#include "Data/Description/Fields/SerializationKey.h"

// Keys of the simulation record; they exist only in the binary files, and their names only name them in
// messages. The file summary reads time step and world size by them without reading the world.
namespace SimulationRecordKeys
{
    inline constexpr SerializationKey Timestep{100, "timestep"};
    inline constexpr SerializationKey RealTime{101, "realTime"};
    inline constexpr SerializationKey Zoom{102, "zoom"};
    inline constexpr SerializationKey Center{103, "center"};
    inline constexpr SerializationKey WorldSize{104, "worldSize"};
    inline constexpr SerializationKey Statistics{105, "statistics"};
    inline constexpr SerializationKey Parameters{106, "parameters"};
    inline constexpr SerializationKey Content{107, "content"};

    // For a container whose record lacks the world size, as a genome file's does.
    inline constexpr char const* NoSimulationMessage = "The file holds no simulation.";
}
