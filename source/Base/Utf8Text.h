#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Well-formed UTF-8 as Unicode defines it in its table of well-formed byte sequences: no overlong forms (C0 AF
// for "/"), no encoded surrogates (ED A0 80), nothing above U+10FFFF (F4 90 80 80), no stray continuation bytes and
// no character cut short. Readers of text from files and servers check with it; writers of text that must be UTF-8
// mend with it.
namespace Utf8Text
{
    // The offset of the first byte that starts no well-formed character, or nullopt when the whole text is UTF-8.
    std::optional<size_t> findInvalidByte(std::string_view text);

    // "C0 AF at byte 12": the bytes at offset that form no character (the byte and the continuation bytes after it,
    // at most four), in hexadecimal, for a refusal that must not quote them.
    std::string describeInvalidBytes(std::string_view text, size_t offset);

    // The length of the longest start of the text of at most maxBytes that ends between two characters, for a text
    // that must fit a fixed-size field: a character that does not fit whole is left out rather than cut. A byte
    // that starts no character counts as a character of its own.
    size_t findCutLength(std::string_view text, size_t maxBytes);

    // Where the text's only flaw is a character cut short at its end (its first bytes without the last), the offset
    // of that character; nullopt for a text that is UTF-8 and for one with any other flaw.
    std::optional<size_t> findCharacterCutShortAtEnd(std::string_view text);

    // Appends the text with each ill-formed sequence replaced by U+FFFD, one for each maximal part of a sequence
    // that could begin a character, as Unicode recommends.
    void appendReplacingInvalid(std::string& output, std::string_view text);
}
