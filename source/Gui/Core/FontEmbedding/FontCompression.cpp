/*
 * Turns a byte block into a header, a token stream and a checksum in one greedy pass. At each
 * position compressForImGui looks up earlier places with the same four-byte hash, takes the
 * longest match and writes it as a back reference; bytes without a match gather as a pending
 * literal run that is flushed before the next match and at the end. The token writers choose the
 * shortest form that fits, and every length and distance is stored minus one.
 */
#include "FontCompression.h"

#include <algorithm>
#include <array>

namespace
{
    // Largest distance and length the token set can express; a longer match is split by the caller's loop.
    constexpr size_t MaxDistance = 0x80000;
    // The longest form stores the length minus one in two bytes, so 0x10000 becomes 0xffff.
    constexpr size_t MaxMatchLength = 0x10000;
    constexpr size_t MinMatchLength = 4;
    // Bounds the search on repetitive data, where a chain can grow very long; a longer match
    // further back may be missed.
    constexpr size_t MaxChainSteps = 64;
    constexpr int HashBits = 16;

    void appendBigEndian(std::vector<uint8_t>& out, uint32_t value, int numBytes)
    {
        for (int i = numBytes - 1; i >= 0; --i) {
            out.emplace_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }

    // The sums are reduced at every byte, so they cannot overflow. The single byte 97 gives s1 =
    // 98 and s2 = 98, so 0x00620062.
    uint32_t adler32(std::vector<uint8_t> const& data)
    {
        uint32_t s1 = 1;
        uint32_t s2 = 0;
        for (auto byte : data) {
            s1 = (s1 + byte) % 65521;
            s2 = (s2 + s1) % 65521;
        }
        return (s2 << 16) | s1;
    }

    void appendLiterals(std::vector<uint8_t>& out, uint8_t const* begin, size_t count)
    {
        // Zero bytes write no token. 32 bytes get the prefix 3f, 33 bytes 08 20 and 2049 bytes 07
        // 08 00; 0x10001 bytes become two runs.
        while (count > 0) {
            auto chunk = std::min<size_t>(count, 0x10000);
            if (chunk <= 0x20) {
                out.emplace_back(static_cast<uint8_t>(0x20 + chunk - 1));
            } else if (chunk <= 0x800) {
                appendBigEndian(out, static_cast<uint32_t>(0x0800 + chunk - 1), 2);
            } else {
                out.emplace_back(0x07);
                appendBigEndian(out, static_cast<uint32_t>(chunk - 1), 2);
            }
            out.insert(out.end(), begin, begin + chunk);
            begin += chunk;
            count -= chunk;
        }
    }

    void appendMatch(std::vector<uint8_t>& out, size_t distance, size_t length)
    {
        // Expects a distance of 1 to MaxDistance and a length of 1 to MaxMatchLength; larger
        // values would spill into the token's tag bits. Distance 1 with length 6 gives 85 00,
        // distance 0x101 with length 4 gives 41 00 03.
        if (distance <= 0x100 && length <= 0x80) {
            out.emplace_back(static_cast<uint8_t>(0x80 + length - 1));
            out.emplace_back(static_cast<uint8_t>(distance - 1));
        } else if (distance <= 0x4000 && length <= 0x100) {
            appendBigEndian(out, static_cast<uint32_t>(0x4000 + distance - 1), 2);
            out.emplace_back(static_cast<uint8_t>(length - 1));
        } else if (length <= 0x100) {
            appendBigEndian(out, static_cast<uint32_t>(0x180000 + distance - 1), 3);
            out.emplace_back(static_cast<uint8_t>(length - 1));
        } else {
            appendBigEndian(out, static_cast<uint32_t>(0x100000 + distance - 1), 3);
            appendBigEndian(out, static_cast<uint32_t>(length - 1), 2);
        }
    }

    // Reads four bytes, so the caller must make sure that they exist. The top HashBits bits of the
    // product index the head table.
    uint32_t hashAt(uint8_t const* p)
    {
        uint32_t value = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
        return (value * 2654435761u) >> (32 - HashBits);
    }
}

std::vector<uint8_t> compressForImGui(std::vector<uint8_t> const& data)
{
    std::vector<uint8_t> out;
    appendBigEndian(out, 0x57bC0000, 4);
    appendBigEndian(out, 0, 4);
    appendBigEndian(out, static_cast<uint32_t>(data.size()), 4);
    appendBigEndian(out, static_cast<uint32_t>(MaxDistance), 4);

    constexpr int64_t None = -1;
    // head holds the latest position for each hash, and previous links each position to the one
    // before it with the same hash.
    std::vector<int64_t> head(size_t(1) << HashBits, None);
    std::vector<int64_t> previous(data.size(), None);
    auto insert = [&](size_t position) {
        if (position + MinMatchLength <= data.size()) {
            auto hash = hashAt(&data[position]);
            previous[position] = head[hash];
            head[hash] = static_cast<int64_t>(position);
        }
    };

    size_t literalStart = 0;
    size_t position = 0;
    while (position < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (position + MinMatchLength <= data.size()) {
            auto candidate = head[hashAt(&data[position])];
            auto maxLength = std::min(MaxMatchLength, data.size() - position);
            for (size_t step = 0; candidate != None && step < MaxChainSteps; ++step, candidate = previous[candidate]) {
                auto distance = position - static_cast<size_t>(candidate);
                // The chain runs from near to far, so all further candidates lie beyond the limit
                // too.
                if (distance > MaxDistance) {
                    break;
                }
                size_t length = 0;
                // Different bytes can share a hash, so only this comparison decides. The match may
                // run past position: in seven equal bytes, position 1 matches position 0 over 6
                // bytes, and the unpacker repeats bytes it has just written.
                while (length < maxLength && data[candidate + length] == data[position + length]) {
                    ++length;
                }
                // On equal lengths the nearer candidate stays, which never needs a longer token.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
            }
        }
        if (bestLength >= MinMatchLength) {
            appendLiterals(out, data.data() + literalStart, position - literalStart);
            appendMatch(out, bestDistance, bestLength);
            // Positions inside the match are entered too, so that later matches can start there.
            // Entering follows the search, so a position never finds itself.
            for (size_t i = 0; i < bestLength; ++i) {
                insert(position + i);
            }
            position += bestLength;
            literalStart = position;
        } else {
            insert(position);
            ++position;
        }
    }
    appendLiterals(out, data.data() + literalStart, position - literalStart);

    out.emplace_back(0x05);
    out.emplace_back(0xfa);
    appendBigEndian(out, adler32(data), 4);
    return out;
}
