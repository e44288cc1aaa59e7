#pragma once

#include "Base/KivoException.h"

// Thrown by a call that needs the engine while the world waits outside it and there is still no room to bring it back
// (_SimulationFacade::WaitingWorldMessage). Nothing is lost: the world waits on, so a front end tells the refusal and
// goes on. A memory shortage, so that what handles those holds for it as well.
class WorldWaitingException : public CudaMemoryAllocationException
{
public:
    using CudaMemoryAllocationException::CudaMemoryAllocationException;
};
