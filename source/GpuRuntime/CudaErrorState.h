#pragma once

// Set by the GPU runtime error check before it reports a failure: the device has been reset, so device
// addresses from before are void and must not be handed to the runtime again. Cleared when a GPU facade
// initialises the GPU for a new simulation. Written and read on the thread that owns the GPU.
class CudaErrorState
{
public:
    static bool& get();
};
