#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "Base/KivoException.h"
#include "Engine/Interface/SimulationFacade.h"

// An edit of the window that reads the objects before it changes them says, when the read found no memory, that
// the edit was refused: the person asked for the edit, not for a read. Any other allocation failure (a device that
// failed) is passed on as it is. Called in the handler of the read's exception.
[[noreturn]] inline void refuseEditForRead(CudaMemoryAllocationException const& exception, std::string const& edit)
{
    if (std::string_view(exception.what()) != _SimulationFacade::ReadMemoryShortageMessage) {
        throw;
    }
    throw std::runtime_error(edit + " could not be made: there was not enough memory to read the objects for it. The world is kept as it was.");
}
