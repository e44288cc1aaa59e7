#include "PlotTicks.h"

#include <algorithm>
#include <cmath>

namespace Plot
{
    namespace
    {
        // The smallest round step not below roughStep, so that there are at most as many ticks as asked for.
        double roundStep(double roughStep)
        {
            constexpr double Tolerance = 1e-9;
            auto magnitude = std::pow(10.0, std::floor(std::log10(roughStep)));
            auto fraction = roughStep / magnitude;
            auto niceFraction = fraction <= 1 + Tolerance ? 1.0 : fraction <= 2 + Tolerance ? 2.0 : fraction <= 5 + Tolerance ? 5.0 : 10.0;
            return niceFraction * magnitude;
        }
    }

    std::vector<double> calcTicks(double min, double max, int targetCount)
    {
        if (!(max > min) || !std::isfinite(min) || !std::isfinite(max)) {
            return {};
        }
        auto step = roundStep((max - min) / std::max(targetCount - 1, 1));
        std::vector<double> result;
        // The first tick index is computed, not accumulated, so that ticks stay exact multiples of step.
        auto first = std::ceil(min / step);
        for (auto index = first; index * step <= max + step * 1e-9; index += 1) {
            auto value = index * step;
            result.emplace_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
        }
        return result;
    }
}
