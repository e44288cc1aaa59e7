#include "LaunchOverheadBench.h"
#include "MemoryBoundBench.h"

// Prints one figure a line as "name: value unit". Sets KIVO_GPU_THREADS itself for every measurement.
int main()
{
    LaunchOverheadBench::run();
    MemoryBoundBench::run();
    return 0;
}
