#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Vector2D.h"

// Texts shown to people and written into files: digit groups with ",", "." as decimal point, rounding half
// away from zero. Pure functions, callable from any thread.
class StringHelper
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Digits in groups of three from the right, joined by the separator.
    static std::string formatInteger(uint64_t value, char separator = ',');
    // An estimated number of things: grouped digits while they fit the integer, else three digits with the
    // exponent (1.23e+60).
    static std::string formatEstimatedCount(double count);
    static std::string formatFloat(float value, int decimals);
    // Sign, grouped integer part, "." and exactly `decimals` digits (none and no "." for 0); every digit of
    // the integer part, however large. "inf", "-inf" or "nan" where the value is not finite. 0 to 18 decimals.
    static std::string formatDecimal(double value, int decimals);

    // [months:][days:][hours:]minutes:seconds, two digits each; larger parts only when needed.
    static std::string formatDuration(int64_t seconds);
    static std::string formatDurationWithMilliseconds(int64_t milliseconds);

    // strftime-style format of the local time.
    static std::string formatLocalTime(TimePoint const& timePoint, std::string const& format);
    static std::string formatTimestamp(TimePoint const& timePoint);
    static std::string formatDate(TimePoint const& timePoint);
    static std::string formatTime(TimePoint const& timePoint);
    // "YYYY-MM-DD hh:mm:ss" in UTC.
    static std::string formatUtcTimestamp(TimePoint const& timePoint);

    // The text's first maxLength bytes between single quotes, for quoting a stored value in a message.
    static std::string quoteStart(std::string const& text, size_t maxLength);

    // "0x" and upper-case hexadecimal digits.
    static std::string formatHex(uint64_t value);
    // 0 to 15 for a hexadecimal digit of either case, -1 for any other character.
    static int parseHexDigit(char c);
    // "#rrggbb" with the channels clamped to 0 ... 1.
    static std::string formatColor(FloatColorRGB const& color);
    // Standard Base64 with "=" padding and no line breaks.
    static std::string encodeBase64(void const* data, size_t size);

    // Value in thousands with up to 3 decimals and "K" ("0" for exactly 0).
    static std::string formatThousands(double value);
    // Number and " B", "KB", "MB", "GB" or "TB" after a blank.
    static std::string formatByteSize(uint64_t bytes);
    // Grouped count, blank, noun, plural "s" unless the count is 1.
    static std::string formatCount(uint64_t count, std::string const& noun);
    static std::string formatCount(uint64_t count, std::string const& singular, std::string const& plural);
    // Value in thousands with up to 3 decimals and "K" ("0" for exactly 0), for time-axis labels.
    static std::string formatSeconds(double value);
    // Decimal texts joined by ", ".
    static std::string joinIntegers(std::vector<int> const& values);
    // Runs of consecutive values as "first-last", joined by ", " in list order: 1, 2, 3, 7 gives "1-3, 7".
    static std::string formatIndexRanges(std::vector<int> const& values);
    // "a", "a and b", "a, b and c".
    static std::string joinWithAnd(std::vector<std::string> const& texts);
    // One text per line.
    static std::string joinLines(std::vector<std::string> const& lines);

    // Cut at maxBytes or before the maxLines-th line break, whichever comes first, never inside a UTF-8
    // character, with "..." appended; unchanged when nothing has to be cut. maxLines 0 means no line limit.
    static std::string truncate(std::string const& text, uint64_t maxBytes, uint64_t maxLines);
    static std::string abbreviate(std::string const& text, uint64_t maxBytes, uint64_t maxLines);

    // Natural order: digit runs compare by value, ASCII letters without regard to case; texts equal under
    // these rules are ordered byte-wise ("a2" < "a10", "Run1" < "run1").
    static bool naturalLess(std::string const& a, std::string const& b);

    // Fills a fixed-size text field of size bytes: the longest start of the source of at most size - 1 bytes that
    // cuts no UTF-8 character (Utf8Text::findCutLength), then zeros up to the end of the field, so that the field
    // is zero-terminated and holds nothing of an earlier text. Returns the number of bytes kept.
    static size_t copy(char* target, size_t size, std::string_view source);
    template <size_t Size>
    static size_t copy(char (&target)[Size], std::string_view source)
    {
        return copy(target, Size, source);
    }
    // The text of a fixed-size field: up to its first zero byte, or all of it.
    static std::string readField(char const* field, size_t size);
    // Whether part occurs in text, ASCII letters compared without regard to case.
    static bool containsCaseInsensitive(std::string const& text, std::string const& part);
    // Only A-Z change: the bytes of other UTF-8 characters stay as they are.
    static std::string toLowerAscii(std::string text);
};
