#include "RunStoppedForMemory.h"

#include "Base/StringHelper.h"

std::string RunStoppedForMemory::describe(uint64_t timestep)
{
    auto const step = StringHelper::formatInteger(timestep);
    return "The simulation was stopped at time step " + step
        + ": there was not enough memory for the next time step. The world is kept as it was "
          "after time step "
        + step + ".";
}
