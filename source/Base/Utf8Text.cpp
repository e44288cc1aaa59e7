/*
 * Checks, measures and mends UTF-8 by walking a text one sequence at a time. describeLeadByte
 * turns a first byte into an expected length and a range for the second byte, and readSequence
 * matches the following bytes against that. forEachIllFormedSequence repeats this over the whole
 * text and hands each flaw to a callback, which findInvalidByte stops at the first flaw and
 * appendReplacingInvalid lets run to the end. findCutLength steps with readSequence directly,
 * since it needs lengths and not flaws. No state is kept between calls.
 */
#include "Utf8Text.h"

#include <algorithm>

namespace
{
    constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

    // What a first byte announces: the character's length and the range of its second byte, which excludes the
    // overlong forms (E0 80..9F, F0 80..8F), the surrogates (ED A0..BF) and what lies above U+10FFFF (F4 90..BF).
    struct LeadByte
    {
        size_t length = 0;  // 0: the byte starts no character (80..C1, F5..FF)
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
    };

    // ED must be tested before the range E1..EF that contains it, otherwise encoded surrogates
    // would pass as characters of three bytes.
    LeadByte describeLeadByte(unsigned char byte)
    {
        if (byte < 0x80) {
            return {.length = 1};
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            return {.length = 2};
        }
        if (byte == 0xE0) {
            return {.length = 3, .secondLow = 0xA0};
        }
        if (byte == 0xED) {
            return {.length = 3, .secondHigh = 0x9F};
        }
        if (byte >= 0xE1 && byte <= 0xEF) {
            return {.length = 3};
        }
        if (byte == 0xF0) {
            return {.length = 4, .secondLow = 0x90};
        }
        if (byte >= 0xF1 && byte <= 0xF3) {
            return {.length = 4};
        }
        if (byte == 0xF4) {
            return {.length = 4, .secondHigh = 0x8F};
        }
        return {};
    }

    struct Sequence
    {
        size_t length;  // of the character, or of the maximal part of one when ill-formed (at least 1)
        bool wellFormed;
    };

    // The offset must lie inside the text. The length stops before the first byte that does not
    // fit, so that byte is read again as a possible start: E2 82 41 gives length 2 and ill-formed,
    // and 41 is then a character of its own. At least 1 is returned, which keeps the callers'
    // loops moving.
    Sequence readSequence(std::string_view text, size_t offset)
    {
        auto const lead = describeLeadByte(static_cast<unsigned char>(text[offset]));
        if (lead.length <= 1) {
            return {1, lead.length == 1};
        }
        size_t matched = 1;
        while (matched < lead.length && offset + matched < text.size()) {
            auto const byte = static_cast<unsigned char>(text[offset + matched]);
            // Only the second byte has a narrowed range. E0 80 therefore ends after one byte, and
            // 80 is the next flaw.
            auto const low = matched == 1 ? lead.secondLow : 0x80;
            auto const high = matched == 1 ? lead.secondHigh : 0xBF;
            if (byte < low || byte > high) {
                break;
            }
            ++matched;
        }
        return {matched, matched == lead.length};
    }

    // Calls onIllFormed(offset, length) for each ill-formed sequence in turn, while it returns true.
    template <typename OnIllFormed>
    void forEachIllFormedSequence(std::string_view text, OnIllFormed onIllFormed)
    {
        for (size_t offset = 0; offset < text.size();) {
            // A shortcut for ASCII: readSequence would give the same answer, length 1 and
            // well-formed.
            if (static_cast<unsigned char>(text[offset]) < 0x80) {
                ++offset;
                continue;
            }
            auto const sequence = readSequence(text, offset);
            if (!sequence.wellFormed && !onIllFormed(offset, sequence.length)) {
                return;
            }
            offset += sequence.length;
        }
    }

    bool isContinuationByte(char byte)
    {
        return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    }
}

std::optional<size_t> Utf8Text::findInvalidByte(std::string_view text)
{
    std::optional<size_t> result;
    forEachIllFormedSequence(text, [&](size_t offset, size_t) {
        result = offset;
        return false;
    });
    return result;
}

std::string Utf8Text::describeInvalidBytes(std::string_view text, size_t offset)
{
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string result;
    auto const end = std::min(text.size(), offset + 4);
    // The byte at the offset is shown whatever it is, the later ones only while they are
    // continuation bytes. An offset at the end of the text gives no digits, just the position.
    for (auto position = offset; position < end && (position == offset || isContinuationByte(text[position])); ++position) {
        auto const byte = static_cast<unsigned char>(text[position]);
        if (!result.empty()) {
            result += ' ';
        }
        result += Digits[byte >> 4];
        result += Digits[byte & 0xF];
    }
    return result + " at byte " + std::to_string(offset);
}

size_t Utf8Text::findCutLength(std::string_view text, size_t maxBytes)
{
    // A text that fits is kept whole, without a look at whether it is well-formed.
    if (text.size() <= maxBytes) {
        return text.size();
    }
    size_t result = 0;
    while (result < maxBytes) {
        // The offset is valid here because result < maxBytes < text.size(). For 61 E2 82 AC and
        // maxBytes 3, the first step gives 1 and the second would reach 4, so the result is 1.
        auto const length = readSequence(text, result).length;
        if (result + length > maxBytes) {
            break;
        }
        result += length;
    }
    return result;
}

std::optional<size_t> Utf8Text::findCharacterCutShortAtEnd(std::string_view text)
{
    auto const invalid = findInvalidByte(text);
    if (!invalid) {
        return std::nullopt;
    }
    auto const sequence = readSequence(text, *invalid);
    auto const lead = describeLeadByte(static_cast<unsigned char>(text[*invalid]));
    // A first flaw that reaches the end has nothing after it, so it is the only one. The test of
    // the lead length excludes a stray byte such as 80 in last place, which reaches the end too
    // but begins no character.
    if (lead.length > 1 && *invalid + sequence.length == text.size()) {
        return invalid;
    }
    return std::nullopt;
}

void Utf8Text::appendReplacingInvalid(std::string& output, std::string_view text)
{
    // The end of the last flaw, from where valid bytes still wait to be copied. They go out in one
    // piece at the next flaw or after the loop. The text must not be a view into output, whose
    // memory may move while it grows.
    size_t validStart = 0;
    forEachIllFormedSequence(text, [&](size_t offset, size_t length) {
        output.append(text.substr(validStart, offset - validStart));
        output.append(ReplacementCharacter);
        validStart = offset + length;
        return true;
    });
    output.append(text.substr(validStart));
}
