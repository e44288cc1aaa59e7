/*
 * Hashes the key three times for hue, saturation and brightness, then converts these to RGB.
 */
#include "LineageTabColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    float hashed(uint32_t key, uint32_t factor)
    {
        // The product wraps in 32 bits; its low 16 bits are mapped to 0..1.
        return static_cast<float>((key * factor) & 0xffff) / 65535.0f;
    }

    float toEightBits(float value)
    {
        auto level = std::clamp(static_cast<int>(value * 255.0f + 0.5f), 0, 255);
        return static_cast<float>(level) / 255.0f;
    }
}

ImVec4 getLineageTabColor(int colorKey)
{
    auto key = static_cast<uint32_t>(colorKey);
    auto h = hashed(key, 31153);
    auto s = 0.7f + 0.3f * hashed(key, 51831);
    auto v = 0.6f + 0.1f * hashed(key, 44605);
    auto c = v * s;
    auto x = c * (1.0f - std::abs(std::fmod(6.0f * h, 2.0f) - 1.0f));
    auto m = v - c;
    float r = 0, g = 0, b = 0;
    // The remainder turns a hue of exactly 1 back into sector 0. Key 0 gives hue 0, saturation 0.7
    // and brightness 0.6, hence RGB 0.6, 0.18, 0.18 before rounding.
    switch (static_cast<int>(6.0f * h) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return {toEightBits(r + m), toEightBits(g + m), toEightBits(b + m), 1.0f};
}
