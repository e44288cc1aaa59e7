/*
 * Computes a table of colours on first use and serves entries from it by wrapped index.
 */
#include "Plot.h"

#include <array>

namespace Plot
{
    namespace
    {
        // "Cool" runs from cyan to magenta in equal steps.
        constexpr int CoolSize = 11;

        std::array<ImVec4, CoolSize> makeCool()
        {
            std::array<ImVec4, CoolSize> result;
            for (int index = 0; index < CoolSize; ++index) {
                auto t = static_cast<float>(index) / static_cast<float>(CoolSize - 1);
                result[index] = ImVec4(t, 1.0f - t, 1.0f, 1.0f);
            }
            return result;
        }
    }

    int GetColormapSize(Colormap colormap)
    {
        return CoolSize;
    }

    ImVec4 GetColormapColor(int index, Colormap colormap)
    {
        static auto const cool = makeCool();
        // The second modulo also brings negative indices into the table: 11 gives 0, and -1 gives
        // (-1 + 11) % 11 = 10.
        auto wrapped = ((index % CoolSize) + CoolSize) % CoolSize;
        return cool[wrapped];
    }
}
