/*
 * Words the stop for memory and judges from the type of the stored exception whether the world
 * survived it.
 */
#include "RunStoppedForMemory.h"

#include <new>

#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "GpuRuntime/CudaErrorState.h"

std::string RunStoppedForMemory::describe(uint64_t timestep)
{
    auto const step = StringHelper::formatInteger(timestep);
    return "The simulation was stopped at time step " + step
        + ": there was not enough memory for the next time step. The world is kept as it was "
          "after time step "
        + step + ".";
}

bool RunStoppedForMemory::keptTheWorld(std::exception_ptr const& failure)
{
    try {
        // Rethrowing is how the stored exception's type is found; failure must not be null.
        std::rethrow_exception(failure);
    } catch (std::bad_alloc const&) {
        return true;
    } catch (CudaMemoryAllocationException const&) {
        // Here the type alone does not decide: the device's error state must also be clear.
        return !CudaErrorState::get();
    } catch (...) {
        return false;
    }
}
