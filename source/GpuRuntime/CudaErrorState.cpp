/*
 * Keeps one process-wide flag, false at first, shared by reference.
 */
#include "CudaErrorState.h"

bool& CudaErrorState::get()
{
    static bool errorOccurred = false;
    return errorOccurred;
}
