#pragma once

#include <cstdint>

struct ConsoleColor
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(ConsoleColor const&) const = default;
};

// The palette shared by all console output, so both programs look alike.
namespace ConsolePalette
{
    inline constexpr ConsoleColor mutedColor{135, 145, 165};
    inline constexpr ConsoleColor frameColor{85, 95, 115};
    inline constexpr ConsoleColor accentColor{90, 200, 255};
    inline constexpr ConsoleColor textColor{225, 230, 240};
    inline constexpr ConsoleColor errorColor{255, 95, 95};
    inline constexpr ConsoleColor warningColor{255, 180, 60};
}
