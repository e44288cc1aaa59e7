/*
 * Turns numbers, durations, points in time, bytes and lists into text for display, and cuts,
 * compares and copies text. Decimal output runs through formatDecimal, which rounds once and
 * groups the whole part; thousands and byte sizes scale their value first and then tidy its
 * result. Durations are split into parts and joined with colons, and local times share
 * formatLocalTime. No state is kept between calls. Letter case is handled for ASCII letters only,
 * so the bytes of other characters pass through unchanged.
 */
#include "StringHelper.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "KivoException.h"
#include "Utf8Text.h"

namespace
{
    // 2^53: below it a double holds every whole number.
    double constexpr ExactWholeNumberLimit = 9007199254740992.0;

    // At least two digits; larger numbers are written whole.
    std::string twoDigits(int64_t value)
    {
        auto text = std::to_string(value);
        if (text.size() < 2) {
            text.insert(text.begin(), '0');
        }
        return text;
    }

    // A duration cut into whole units. The rest is what remains below a minute, in the unit of the
    // input: seconds or milliseconds.
    struct DurationParts
    {
        int64_t months;
        int64_t days;
        int64_t hours;
        int64_t minutes;
        int64_t rest;
    };

    // Takes out the largest unit first and passes the remainder on. With one unit per second,
    // 90061 gives 1 day, 1 hour, 1 minute and a rest of 1.
    DurationParts splitDuration(int64_t value, int64_t unitsPerSecond)
    {
        DurationParts result;
        auto perMinute = 60 * unitsPerSecond;
        auto perHour = 60 * perMinute;
        auto perDay = 24 * perHour;
        // average month of 30.436875 days
        auto perMonth = 2629746 * unitsPerSecond;
        result.months = value / perMonth;
        value -= result.months * perMonth;
        result.days = value / perDay;
        value -= result.days * perDay;
        result.hours = value / perHour;
        value -= result.hours * perHour;
        result.minutes = value / perMinute;
        result.rest = value - result.minutes * perMinute;
        return result;
    }

    // Once a larger part is shown, the smaller ones follow even when they are zero, so that each
    // position keeps its meaning: 3600 seconds read "01:00:00", not "01:00". Minutes are always
    // written, and the caller appends the seconds after the last colon.
    std::string formatLeadingParts(DurationParts const& parts)
    {
        std::string result;
        if (parts.months > 0) {
            result += twoDigits(parts.months) + ":";
        }
        if (parts.months > 0 || parts.days > 0) {
            result += twoDigits(parts.days) + ":";
        }
        if (parts.months > 0 || parts.days > 0 || parts.hours > 0) {
            result += twoDigits(parts.hours) + ":";
        }
        return result + twoDigits(parts.minutes) + ":";
    }

    void removeTrailingZerosOfDecimals(std::string& text)
    {
        // Without a decimal point the zeros belong to the whole number: "100" must not become "1".
        if (text.find('.') == std::string::npos) {
            return;
        }
        while (!text.empty() && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    }

    // Digits in groups of three from the right, joined by the separator.
    std::string groupDigits(std::string const& digits, char separator)
    {
        std::string result;
        result.reserve(digits.size() + digits.size() / 3);
        for (size_t i = 0; i < digits.size(); ++i) {
            // Counts the digits still to come, so a short group stands at the front: 1234567 gives
            // "1,234,567". The test for i > 0 keeps a separator from leading "123456".
            if (i > 0 && (digits.size() - i) % 3 == 0) {
                result += separator;
            }
            result += digits[i];
        }
        return result;
    }

    // The exact decimal digits of a whole number held in a double; up to 309 digits, far beyond uint64_t.
    std::string formatWholeNumber(double wholeNumber)
    {
        // Room for the 309 digits of the largest double; to_chars writes no terminating zero, so
        // the string is built from the end it returns.
        char buffer[DBL_MAX_10_EXP + 2];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), wholeNumber, std::chars_format::fixed, 0);
        CHECK(error == std::errc());
        return std::string(buffer, end);
    }
}

std::string StringHelper::formatInteger(uint64_t value, char separator)
{
    return groupDigits(std::to_string(value), separator);
}

std::string StringHelper::formatEstimatedCount(double count)
{
    // Up to here the rounded count is written in full, 1234.5 as "1,235". Larger, negative and NaN
    // values fail the test and get three significant digits, 1e15 as "1e+15"; the test also keeps
    // the cast to an unsigned integer in range.
    if (count >= 0 && count < 1e15) {
        return formatInteger(static_cast<uint64_t>(std::llround(count)), ',');
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.3g", count);
    return buffer;
}

std::string StringHelper::formatFloat(float value, int decimals)
{
    return formatDecimal(static_cast<double>(value), decimals);
}

std::string StringHelper::formatDecimal(double value, int decimals)
{
    // Beyond 18 decimals the scaled fraction no longer fits into 64 bits.
    CHECK(decimals >= 0 && decimals <= 18);
    if (std::isnan(value)) {
        return "nan";
    }
    // A negative value that rounds to zero keeps its "-"; -0 is not negative.
    std::string result = value < 0 ? "-" : "";
    value = std::abs(value);
    // Handled before the scaling, since the code below would append decimals to it, as in
    // "inf.00".
    if (std::isinf(value)) {
        return result + "inf";
    }
    // Rounded because pow may return a value slightly off the whole number; the largest scale,
    // 10^18, still fits into 64 bits.
    auto scale = static_cast<uint64_t>(std::llround(std::pow(10.0, decimals)));
    auto scaledValue = static_cast<double>(scale) * value;
    double wholePart = 0;
    uint64_t scaledFraction = 0;
    if (scaledValue < ExactWholeNumberLimit) {
        // Rounding the scaled value as a whole keeps the text of decimal inputs: 2.755, a double slightly below,
        // gives "2.76".
        auto scaled = static_cast<uint64_t>(std::llround(scaledValue));
        // Rounding came first, so a carry reaches the whole part by itself: 0.999 with two
        // decimals becomes 100, which splits into 1 and 0 and reads "1.00".
        wholePart = static_cast<double>(scaled / scale);
        scaledFraction = scaled % scale;
    } else {
        // The scaled value has lost digits here, so the whole part is split off exactly and written digit by
        // digit; only the fraction is scaled.
        auto fraction = std::modf(value, &wholePart);
        scaledFraction = static_cast<uint64_t>(std::llround(static_cast<double>(scale) * fraction));
        // The fraction was rounded apart from the whole part, so a carry has to be moved over by
        // hand; otherwise the fraction would have one digit too many.
        if (scaledFraction == scale) {
            // Exact: a double with a fraction is below 2^52.
            wholePart += 1;
            scaledFraction = 0;
        }
    }
    result += groupDigits(formatWholeNumber(wholePart), ',');
    if (decimals >= 1) {
        auto fractionDigits = std::to_string(scaledFraction);
        result += '.';
        // Restores the leading zeros that the integer lost: 0.05 with two decimals has the scaled
        // fraction 5 and needs "05".
        result.append(static_cast<size_t>(decimals) - std::min(fractionDigits.size(), static_cast<size_t>(decimals)), '0');
        result += fractionDigits;
    }
    return result;
}

std::string StringHelper::formatDuration(int64_t seconds)
{
    auto parts = splitDuration(seconds, 1);
    return formatLeadingParts(parts) + twoDigits(parts.rest);
}

std::string StringHelper::formatDurationWithMilliseconds(int64_t milliseconds)
{
    auto parts = splitDuration(milliseconds, 1000);
    auto millisecondsText = std::to_string(parts.rest % 1000);
    // Pads to three digits, as 5 milliseconds are ".005" and not ".5". So 61005 milliseconds read
    // "01:01.005".
    millisecondsText.insert(0, 3 - millisecondsText.size(), '0');
    return formatLeadingParts(parts) + twoDigits(parts.rest / 1000) + "." + millisecondsText;
}

std::string StringHelper::formatLocalTime(TimePoint const& timePoint, std::string const& format)
{
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timePoint.time_since_epoch()).count();
    auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills the caller's own struct, while localtime returns shared storage that
    // another thread could overwrite.
    localtime_r(&time, &local);
    std::ostringstream stream;
    // The classic locale keeps the output independent of the global locale, which a new stream
    // would otherwise take over.
    stream.imbue(std::locale::classic());
    stream << std::put_time(&local, format.c_str());
    return stream.str();
}

std::string StringHelper::formatTimestamp(TimePoint const& timePoint)
{
    return formatLocalTime(timePoint, "%Y-%m-%d %H:%M:%S");
}

std::string StringHelper::formatDate(TimePoint const& timePoint)
{
    return formatLocalTime(timePoint, "%Y-%m-%d");
}

std::string StringHelper::formatTime(TimePoint const& timePoint)
{
    return formatLocalTime(timePoint, "%H:%M:%S");
}

std::string StringHelper::formatUtcTimestamp(TimePoint const& timePoint)
{
    // floor rounds towards the past, also before 1970, so the time of day is never negative: one
    // second before the epoch gives 1969-12-31 23:59:59. A duration_cast would round towards zero
    // and pick the wrong day there.
    auto days = std::chrono::floor<std::chrono::days>(timePoint);
    std::chrono::year_month_day date{days};
    std::chrono::hh_mm_ss timeOfDay{std::chrono::floor<std::chrono::seconds>(timePoint - days)};
    char buffer[64];
    std::snprintf(
        buffer,
        sizeof(buffer),
        "%04d-%02u-%02u %02d:%02d:%02d",
        static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day()),
        static_cast<int>(timeOfDay.hours().count()),
        static_cast<int>(timeOfDay.minutes().count()),
        static_cast<int>(timeOfDay.seconds().count()));
    return buffer;
}

int StringHelper::parseHexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Marks a character that is no hex digit; callers must test for it before they combine digits.
    return -1;
}

std::string StringHelper::formatHex(uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "0x%llX", static_cast<unsigned long long>(value));
    return buffer;
}

std::string StringHelper::formatColor(FloatColorRGB const& color)
{
    // Clamping keeps channels outside 0 to 1 at two hex digits, which the buffer of eight
    // characters relies on. A channel of 0.5 gives 127.5, rounded to 128, written "80".
    auto toByte = [](float channel) { return static_cast<unsigned>(std::clamp(std::lround(channel * 255.0f), 0L, 255L)); };
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "#%02x%02x%02x", toByte(color.r), toByte(color.g), toByte(color.b));
    return buffer;
}

// Packs three bytes into 24 bits and writes them as four characters of six bits each. A last group
// of one or two bytes is filled up with zero bits, and '=' stands for each missing byte: the
// single byte 0x4D gives "TQ==". Empty input gives an empty text.
std::string StringHelper::encodeBase64(void const* data, size_t size)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto bytes = static_cast<uint8_t const*>(data);
    std::string result;
    result.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        auto remaining = size - i;
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (remaining > 1) {
            group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        }
        if (remaining > 2) {
            group |= bytes[i + 2];
        }
        result += Alphabet[(group >> 18) & 63];
        result += Alphabet[(group >> 12) & 63];
        result += remaining > 1 ? Alphabet[(group >> 6) & 63] : '=';
        result += remaining > 2 ? Alphabet[group & 63] : '=';
    }
    return result;
}

// Up to three decimals without trailing zeros: 1500 gives "1.5K", 2000 gives "2K". Zero is written
// without the unit.
std::string StringHelper::formatThousands(double value)
{
    if (value == 0) {
        return "0";
    }
    auto text = formatDecimal(value / 1000, 3);
    removeTrailingZerosOfDecimals(text);
    return text + "K";
}

std::string StringHelper::formatByteSize(uint64_t bytes)
{
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    static char const* const Units[] = {"KB", "MB", "GB", "TB"};
    auto x = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Compares the rounded number, so that a size just below the next unit moves up: 1048575 bytes
    // read "1 MB" and not "1,024 KB". The loop stops at TB, the last unit, whose numbers may grow
    // without limit.
    while (unit < 3 && std::round(x) >= 1024) {
        x /= 1024;
        ++unit;
    }
    // One decimal below ten, none above. The limit is 9.95 because from there on one decimal would
    // round to "10.0".
    auto number = x < 9.95 ? formatDecimal(x, 1) : formatDecimal(x, 0);
    if (number.size() >= 2 && number.ends_with(".0")) {
        number.resize(number.size() - 2);
    }
    return number + " " + Units[unit];
}

std::string StringHelper::formatCount(uint64_t count, std::string const& noun)
{
    return formatCount(count, noun, noun + "s");
}

std::string StringHelper::formatCount(uint64_t count, std::string const& singular, std::string const& plural)
{
    // Zero takes the plural as well.
    return formatInteger(count, ',') + " " + (count == 1 ? singular : plural);
}

std::string StringHelper::formatSeconds(double value)
{
    return formatThousands(value);
}

std::string StringHelper::joinIntegers(std::vector<int> const& values)
{
    std::string result;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            result += ", ";
        }
        result += std::to_string(values[i]);
    }
    return result;
}

// Joins neighbours that rise by one into a run: 1, 2, 3, 7 gives "1-3, 7". The values are taken in
// the order given, so unsorted or repeated ones start a new run: 4, 4 gives "4, 4".
std::string StringHelper::formatIndexRanges(std::vector<int> const& values)
{
    std::string result;
    size_t runStart = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // Widened to 64 bits because adding one to the largest int would overflow.
        auto runEnds = i + 1 == values.size() || static_cast<int64_t>(values[i + 1]) != static_cast<int64_t>(values[i]) + 1;
        if (!runEnds) {
            continue;
        }
        if (!result.empty()) {
            result += ", ";
        }
        result += std::to_string(values[runStart]);
        if (i > runStart) {
            result += '-';
            result += std::to_string(values[i]);
        }
        runStart = i + 1;
    }
    return result;
}

std::string StringHelper::joinWithAnd(std::vector<std::string> const& texts)
{
    std::string result;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            // The last text is joined by "and" without a comma before it: "a, b and c".
            result += i + 1 == texts.size() ? " and " : ", ";
        }
        result += texts[i];
    }
    return result;
}

std::string StringHelper::joinLines(std::vector<std::string> const& lines)
{
    std::string result;
    for (auto const& line : lines) {
        result += (result.empty() ? "" : "\n") + line;
    }
    return result;
}

std::string StringHelper::truncate(std::string const& text, uint64_t maxBytes, uint64_t maxLines)
{
    auto cut = std::min<uint64_t>(maxBytes, text.size());
    // A line limit of zero means no limit. Otherwise the cut falls before the line break that ends
    // the last permitted line, unless the byte limit comes first.
    if (maxLines > 0) {
        uint64_t lineBreaks = 0;
        for (size_t i = 0; i < cut; ++i) {
            if (text[i] == '\n' && ++lineBreaks == maxLines) {
                cut = i;
                break;
            }
        }
    }
    if (cut == text.size()) {
        return text;
    }
    // The dots come on top of maxBytes, so a caller with a fixed space must leave room for them.
    return text.substr(0, Utf8Text::findCutLength(text, cut)) + "...";
}

std::string StringHelper::abbreviate(std::string const& text, uint64_t maxBytes, uint64_t maxLines)
{
    return truncate(text, maxBytes, maxLines);
}

// Orders texts as people number them, "file2" before "file10". Runs of digits are compared by
// value, other characters by their lower-case byte.
bool StringHelper::naturalLess(std::string const& a, std::string const& b)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto lower = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            auto runEndA = i;
            while (runEndA < a.size() && isDigit(a[runEndA])) {
                ++runEndA;
            }
            auto runEndB = j;
            while (runEndB < b.size() && isDigit(b[runEndB])) {
                ++runEndB;
            }
            // Leading zeros do not count; one digit is always kept.
            while (i + 1 < runEndA && a[i] == '0') {
                ++i;
            }
            while (j + 1 < runEndB && b[j] == '0') {
                ++j;
            }
            // Without leading zeros the longer run is the larger number. Comparing lengths and
            // then digits avoids a conversion, which could overflow on long runs.
            if (runEndA - i != runEndB - j) {
                return runEndA - i < runEndB - j;
            }
            for (; i < runEndA; ++i, ++j) {
                if (a[i] != b[j]) {
                    return a[i] < b[j];
                }
            }
            continue;
        }
        if (lower(a[i]) != lower(b[j])) {
            return lower(a[i]) < lower(b[j]);
        }
        ++i;
        ++j;
    }
    // One text ended first and all before matched, so the shorter one comes first.
    if (i < a.size() || j < b.size()) {
        return i == a.size();
    }
    // Texts that differ only in case or leading zeros, such as "a1" and "a01", still get a fixed
    // order; equal ones give false, as a sort requires.
    return a < b;
}

size_t StringHelper::copy(char* target, size_t size, std::string_view source)
{
    // There is no room even for the terminating zero, and size - 1 would wrap around below.
    if (size == 0) {
        return 0;
    }
    auto const length = Utf8Text::findCutLength(source, size - 1);
    std::memcpy(target, source.data(), length);
    // Clears the whole remainder, which ends the text and leaves no bytes of an earlier, longer
    // content behind.
    std::memset(target + length, 0, size - length);
    return length;
}

std::string StringHelper::readField(char const* field, size_t size)
{
    // strnlen stops at the field's end, so a field filled to its last byte needs no terminating
    // zero.
    return std::string(field, strnlen(field, size));
}

bool StringHelper::containsCaseInsensitive(std::string const& text, std::string const& part)
{
    // An empty part is found in any text.
    return toLowerAscii(text).find(toLowerAscii(part)) != std::string::npos;
}

std::string StringHelper::toLowerAscii(std::string text)
{
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Appended piece by piece: GCC 12 warns wrongly about overlapping copies in "'" + text.substr(...) + "'".
std::string StringHelper::quoteStart(std::string const& text, size_t maxLength)
{
    std::string result = "'";
    // append takes no more than the text holds, so a maxLength beyond its end is fine.
    result.append(text, 0, maxLength);
    result += '\'';
    return result;
}
