#pragma once

#include <vector>

namespace Plot
{
    // Round tick values (1, 2 or 5 times a power of ten apart) inside [min, max], at most targetCount of them.
    std::vector<double> calcTicks(double min, double max, int targetCount);
}
