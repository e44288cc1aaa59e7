#pragma once

// How the threads of a warp share a kernel's work. Lanes: as the kernel is written for a GPU, the lanes
// split the work and meet at warp operations or barriers. SingleThread: the CPU form, in which lane 0 does
// the work of its warp's lanes and the other lanes return at once; on the CPU backend warp operations and
// barriers suspend fibers and cost far more than the lanes' work done in one loop. Both give the same
// results up to the order of floating-point additions and of concurrent appends.
enum class WarpForm
{
    Lanes,
    SingleThread,
};

#ifdef __CUDACC__
constexpr WarpForm DefaultWarpForm = WarpForm::Lanes;
#else
constexpr WarpForm DefaultWarpForm = WarpForm::SingleThread;
#endif
