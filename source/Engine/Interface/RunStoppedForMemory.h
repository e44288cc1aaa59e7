#pragma once

#include <cstdint>
#include <exception>
#include <string>

// A time step that finds no memory changes nothing: the run stops there and the world stays as it was after the
// last whole step. Every front end tells it in the same words.
namespace RunStoppedForMemory
{
    // "The simulation was stopped at time step 1,234: ...". `timestep` is that of the world kept.
    std::string describe(uint64_t timestep);

    // Whether a failure of a time step is a lack of memory with the world kept: a kernel that got no memory for its
    // threads took the world with the device.
    bool keptTheWorld(std::exception_ptr const& failure);
}
