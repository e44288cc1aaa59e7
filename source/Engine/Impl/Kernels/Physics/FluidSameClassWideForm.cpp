#include "FluidSameClassEightLanes.h"
#include "FluidSameClassWideScan.h"

// Built with AVX2 and without fused multiply-adds, which would round differently from the narrow form.
void FluidSameClassWideForm::accumulateInEightLanes(Scan& scan)
{
    FluidSameClassWideScan::accumulate<EightLanes>(scan);
}
