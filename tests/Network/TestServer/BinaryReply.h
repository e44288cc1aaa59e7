#pragma once

#include <cstdint>
#include <string>

// Pieces of the server's binary replies (pictures): little-endian 32-bit numbers and length-prefixed texts.
inline std::string uint32LittleEndian(uint32_t value)
{
    std::string result;
    for (int i = 0; i < 4; ++i) {
        result += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    return result;
}

inline std::string lengthPrefixed(std::string const& text)
{
    return uint32LittleEndian(static_cast<uint32_t>(text.size())) + text;
}
