/*
 * Checks the text helpers: formatting of numbers, durations, times, sizes and colors, and joining,
 * cutting, searching and ordering of strings. Most tests walk a table of inputs with the exact
 * text expected, and stream the input into the assertion so that a failure names its row. The
 * tables concentrate on the borders where a format changes, such as rounding that carries into a
 * new digit or a cut inside a UTF-8 character. The tests share no state, so their order doesn't
 * matter.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include <gtest/gtest.h>

#include "Base/StringHelper.h"

using namespace std::chrono;

TEST(StringHelperTests, formatInteger)
{
    struct Case
    {
        uint64_t value;
        char separator;
        const char* text;
    };
    // Groups are counted from the right, so the first may be shorter: 123456 has a full one and
    // 1234567 a single digit. The last row is the largest 64-bit value.
    for (auto const& [value, separator, text] : {
             Case{0, ',', "0"},
             Case{999, ',', "999"},
             Case{1000, ',', "1,000"},
             Case{123456, ',', "123,456"},
             Case{1234567, '_', "1_234_567"},
             Case{18446744073709551615ull, ',', "18,446,744,073,709,551,615"},
         }) {
        EXPECT_EQ(text, StringHelper::formatInteger(value, separator)) << value;
    }
}

TEST(StringHelperTests, formatDecimalRoundsHalfAwayFromZero)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // 2.5 and -1234567.25 are exact in binary, so they are real ties: they become 3 and
    // -1,234,567.3, where rounding to even would give 2 and .2. A negative value that rounds to
    // zero keeps its sign, as in -0.00, but minus zero itself is written without one. 0.05 shows
    // that zeros at the front of the fraction are kept.
    for (auto const& [value, decimals, text] : {
             Case{1234.5678, 2, "1,234.57"},
             Case{2.5, 0, "3"},
             Case{0.5, 0, "1"},
             Case{-2.5, 0, "-3"},
             Case{12, 3, "12.000"},
             Case{-0.004, 2, "-0.00"},
             Case{-0.0, 1, "0.0"},
             Case{0.05, 3, "0.050"},
             Case{-1234567.25, 1, "-1,234,567.3"},
         }) {
        EXPECT_EQ(text, StringHelper::formatDecimal(value, decimals)) << value << " / " << decimals;
    }
    EXPECT_EQ("1,024.0", StringHelper::formatFloat(1024.0f, 1));
    EXPECT_EQ("-3.0", StringHelper::formatFloat(-3.0f, 1));
}

TEST(StringHelperTests, formatDecimalWritesHugeCarriedAndNonFiniteValues)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // The float nearest to 1e18 is 999,999,984,306,749,440, and its digits are written out in
    // full. The largest float and 2^63 don't fit a signed 64-bit integer, so converting through
    // one would fail. In 0.96 and 999.996 the rounded fraction carries into the whole part, and
    // the latter thereby gains a separator.
    for (auto const& [value, decimals, text] : {
             Case{1e18f, 1, "999,999,984,306,749,440.0"},
             Case{9.3e17f, 0, "929,999,988,841,250,816"},
             Case{-1e18f, 2, "-999,999,984,306,749,440.00"},
             Case{std::numeric_limits<float>::max(), 1, "340,282,346,638,528,859,811,704,183,484,516,925,440.0"},
             Case{9007199254740994.0, 1, "9,007,199,254,740,994.0"},
             Case{9223372036854775808.0, 0, "9,223,372,036,854,775,808"},
             Case{0.96, 1, "1.0"},
             Case{999.996, 2, "1,000.00"},
             Case{-9.5, 0, "-10"},
             Case{std::numeric_limits<double>::infinity(), 1, "inf"},
             Case{-std::numeric_limits<double>::infinity(), 1, "-inf"},
             Case{std::numeric_limits<double>::quiet_NaN(), 1, "nan"},
         }) {
        EXPECT_EQ(text, StringHelper::formatDecimal(value, decimals)) << value << " / " << decimals;
    }
    EXPECT_EQ("999,999,984,306,749,440.0", StringHelper::formatFloat(1e18f, 1));
}

TEST(StringHelperTests, formatDurationShowsLargerPartsOnlyWhenNeeded)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    // Minutes and seconds are always shown; hours, days and months appear in front once they are
    // reached. 3725 is 1 h, 2 min and 5 s. A month counts as 2629746 seconds, a twelfth of the
    // mean Gregorian year of 365.2425 days, and 120 months are not turned into years.
    for (auto const& [seconds, text] : {
             Case{0, "00:00"},
             Case{59, "00:59"},
             Case{3600, "01:00:00"},
             Case{3725, "01:02:05"},
             Case{86399, "23:59:59"},
             Case{86400, "01:00:00:00"},
             Case{90061, "01:01:01:01"},
             Case{2629746, "01:00:00:00:00"},
             Case{2629746 * 120ll, "120:00:00:00:00"},
         }) {
        EXPECT_EQ(text, StringHelper::formatDuration(seconds)) << seconds;
    }
}

TEST(StringHelperTests, formatDurationWithMilliseconds)
{
    struct Case
    {
        int64_t milliseconds;
        const char* text;
    };
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms, so the milliseconds are padded to three digits.
    for (auto const& [milliseconds, text] : {
             Case{0, "00:00.000"},
             Case{1500, "00:01.500"},
             Case{3723004, "01:02:03.004"},
             Case{86400000, "01:00:00:00.000"},
             Case{90061001, "01:01:01:01.001"},
         }) {
        EXPECT_EQ(text, StringHelper::formatDurationWithMilliseconds(milliseconds)) << milliseconds;
    }
}

TEST(StringHelperTests, timeFormats)
{
    auto timePoint = sys_days{year{2025} / March / 1} + hours{12} + minutes{5} + seconds{9} + milliseconds{999};
    // The 999 ms are dropped, not rounded up to second 10.
    EXPECT_EQ("2025-03-01 12:05:09", StringHelper::formatUtcTimestamp(timePoint));
    // One millisecond before 1970 belongs to the second before it. Cutting toward zero instead of
    // rounding down would give 1970-01-01 00:00:00.
    EXPECT_EQ("1969-12-31 23:59:59", StringHelper::formatUtcTimestamp(sys_days{year{1970} / January / 1} - milliseconds{1}));

    // Local formats follow the process's time zone: compare with the C library's own conversion.
    auto time = system_clock::to_time_t(timePoint);
    std::tm local{};
    localtime_r(&time, &local);
    char expected[64];
    std::strftime(expected, sizeof(expected), "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(expected, StringHelper::formatTimestamp(timePoint));
    // In the expected text the date takes the first 10 characters, a space follows, and the time
    // starts at index 11.
    EXPECT_EQ(std::string(expected).substr(0, 10), StringHelper::formatDate(timePoint));
    EXPECT_EQ(std::string(expected).substr(11), StringHelper::formatTime(timePoint));
    EXPECT_EQ(std::string(expected).substr(0, 4), StringHelper::formatLocalTime(timePoint, "%Y"));
}

TEST(StringHelperTests, formatHexAndColor)
{
    EXPECT_EQ("0xFF", StringHelper::formatHex(255));
    EXPECT_EQ("0x0", StringHelper::formatHex(0));
    EXPECT_EQ("0xC0000005", StringHelper::formatHex(0xC0000005));
    EXPECT_EQ("0xFFFFFFFFFFFFFFFF", StringHelper::formatHex(~0ull));

    // 0.5 * 255 is 127.5 and rounds up to 128, which is 80 in hex.
    EXPECT_EQ("#ff8000", StringHelper::formatColor({1, 0.5f, 0}));
    // Components outside 0 to 1 are clamped: 1.2 gives ff and -0.1 gives 00. 0.25 * 255 is 63.75
    // and becomes 64, or 40 in hex.
    EXPECT_EQ("#ff0040", StringHelper::formatColor({1.2f, -0.1f, 0.25f}));
    EXPECT_EQ("#000000", StringHelper::formatColor({0, 0, 0}));
}

TEST(StringHelperTests, encodeBase64PadsLastGroup)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    };
    // One leftover byte gives two characters and "==", two give three and "=". The last row needs
    // an explicit length because it contains a zero byte, and it reaches the slash of the standard
    // alphabet.
    for (auto const& [bytes, text] : {
             Case{"", ""},
             Case{"a", "YQ=="},
             Case{"ab", "YWI="},
             Case{"abc", "YWJj"},
             Case{"abcd", "YWJjZA=="},
             Case{std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
         }) {
        EXPECT_EQ(text, StringHelper::encodeBase64(bytes.data(), bytes.size())) << bytes;
    }
}

TEST(StringHelperTests, formatThousands)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The value is divided by 1000 and written with up to three decimals, without trailing zeros.
    // 0.4 becomes 0.0004 and rounds to 0K, with the sign kept for -0.4, while an exact zero has no
    // unit.
    for (auto const& [value, text] : {
             Case{0, "0"},
             Case{0.4, "0K"},
             Case{-0.4, "-0K"},
             Case{250, "0.25K"},
             Case{1500, "1.5K"},
             Case{2000, "2K"},
             Case{123456, "123.456K"},
             Case{1234567, "1,234.567K"},
             Case{-1500, "-1.5K"},
         }) {
        EXPECT_EQ(text, StringHelper::formatThousands(value)) << value;
    }
}

TEST(StringHelperTests, formatByteSize)
{
    struct Case
    {
        uint64_t bytes;
        const char* text;
    };
    constexpr uint64_t TB = 1024ull * 1024 * 1024 * 1024;
    // Scaled sizes have one decimal below 10 and none from there on, decided after rounding: 10188
    // / 1024 is 9.949 and gives 9.9, 10189 / 1024 is 9.9502 and gives 10. 1048575 bytes are
    // 1023.999 KB, which would round to 1,024 KB and so moves up to 1 MB. TB is the last unit
    // here, so larger sizes grow in digits.
    for (auto const& [bytes, text] : {
             Case{0, "0 B"},
             Case{1023, "1023 B"},
             Case{1024, "1 KB"},
             Case{1536, "1.5 KB"},
             Case{10188, "9.9 KB"},
             Case{10189, "10 KB"},
             Case{10240, "10 KB"},
             Case{1047961, "1,023 KB"},
             Case{1048575, "1 MB"},
             Case{1572864, "1.5 MB"},
             Case{5000000, "4.8 MB"},
             Case{5000 * TB, "5,000 TB"},
         }) {
        EXPECT_EQ(text, StringHelper::formatByteSize(bytes)) << bytes;
    }
}

TEST(StringHelperTests, formatCountAndJoinIntegers)
{
    EXPECT_EQ("0 cells", StringHelper::formatCount(0, "cell"));
    EXPECT_EQ("1 cell", StringHelper::formatCount(1, "cell"));
    EXPECT_EQ("1,234 files", StringHelper::formatCount(1234, "file"));

    EXPECT_EQ("3, -1, 12", StringHelper::joinIntegers({3, -1, 12}));
    EXPECT_EQ("", StringHelper::joinIntegers({}));
    EXPECT_EQ("7", StringHelper::joinIntegers({7}));
}

TEST(StringHelperTests, copyCutsAndTerminates)
{
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // A size of 4 leaves room for three characters and the terminating zero; the byte after them
    // must stay untouched.
    StringHelper::copy(buffer, 4, "abcdef");
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ('x', buffer[4]);

    StringHelper::copy(buffer, sizeof(buffer), "hi");
    EXPECT_STREQ("hi", buffer);
    StringHelper::copy(buffer, sizeof(buffer), "");
    EXPECT_STREQ("", buffer);
}

// A field of 64 bytes keeps 63 and its zero: a character that does not fit whole is left out, never cut, and what
// an earlier text left behind the new one is cleared.
TEST(StringHelperTests, copyIntoAFixedFieldCutsAtTheLastWholeCharacter)
{
    struct Case
    {
        size_t bytes;
        std::string lastCharacter;
    };
    std::vector<Case> cases;
    // Characters of two, three and four bytes end exactly at, one past and two past the 63 usable
    // bytes. With 64 bytes and a four-byte character, 60 letters remain and the rest of the field
    // is zero.
    for (size_t bytes : {63, 64, 65}) {
        for (std::string lastCharacter : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\xA6\xA0"}) {
            cases.push_back({bytes, lastCharacter});
        }
    }
    for (auto const& [bytes, lastCharacter] : cases) {
        auto const start = std::string(bytes - lastCharacter.size(), 'a');
        auto const text = start + lastCharacter;
        auto const expected = text.size() <= 63 ? text : start;
        char field[64];
        // The filler stands for an earlier, longer text, so any byte that copy fails to clear
        // shows up below.
        std::fill(std::begin(field), std::end(field), 'x');

        EXPECT_EQ(expected.size(), StringHelper::copy(field, text)) << text;
        EXPECT_EQ(expected, StringHelper::readField(field, sizeof(field))) << text;
        EXPECT_TRUE(std::all_of(field + expected.size(), std::end(field), [](char byte) { return byte == 0; })) << text;
    }
}

TEST(StringHelperTests, containsCaseInsensitive)
{
    struct Case
    {
        const char* text;
        const char* part;
        bool expected;
    };
    // An empty part is found in any text, even an empty one. Case is ignored for ASCII letters
    // alone: "GRÖ" doesn't match "Grö" because the two umlauts have different bytes, while "GRö"
    // does.
    for (auto const& [text, part, expected] : {
             Case{"Cell Color", "color", true},
             Case{"Cell Color", "LL C", true},
             Case{"Cell Color", "", true},
             Case{"", "", true},
             Case{"abc", "abcd", false},
             Case{"Cell Color", "colour", false},
             Case{"Größe", "GRÖ", false},
             Case{"Größe", "GRö", true},
         }) {
        EXPECT_EQ(expected, StringHelper::containsCaseInsensitive(text, part)) << text << " / " << part;
    }
}

TEST(StringHelperTests, formatIndexRangesAndJoinWithAnd)
{
    using Ints = std::vector<int>;
    struct Case
    {
        Ints values;
        const char* text;
    };
    // A range grows while the next value is exactly one higher, and two values are enough for one.
    // The input is neither sorted nor freed of duplicates: {2, 1} and {3, 3} stay separate
    // entries.
    for (auto const& [values, text] : {
             Case{{}, ""},
             Case{{4}, "4"},
             Case{{1, 2, 3, 7}, "1-3, 7"},
             Case{{5, 6}, "5-6"},
             Case{{2, 1}, "2, 1"},
             Case{{0, 1, 3, 4, 5, 9, 10}, "0-1, 3-5, 9-10"},
             Case{{3, 3}, "3, 3"},
         }) {
        EXPECT_EQ(text, StringHelper::formatIndexRanges(values));
    }

    using Texts = std::vector<std::string>;
    EXPECT_EQ("", StringHelper::joinWithAnd(Texts{}));
    EXPECT_EQ("a", StringHelper::joinWithAnd(Texts{"a"}));
    EXPECT_EQ("a and b", StringHelper::joinWithAnd(Texts{"a", "b"}));
    EXPECT_EQ("0, 2 and 3", StringHelper::joinWithAnd(Texts{"0", "2", "3"}));
}

TEST(StringHelperTests, truncateCutsAtBytesOrLinesWithoutSplittingCharacters)
{
    struct Case
    {
        std::string text;
        uint64_t maxBytes;
        uint64_t maxLines;
        std::string expected;
    };
    // The dots come on top of maxBytes: ten bytes are kept and three added. A trailing line break
    // counts as the start of another line, so it is cut at a limit of one. A limit of 3 bytes
    // would split the second umlaut, so the cut moves back to 2; with 1 byte nothing but the dots
    // is left. A maxLines of 0 means no line limit.
    for (auto const& [text, maxBytes, maxLines, expected] : {
             Case{"short", 100, 1, "short"},
             Case{"exactly10!", 10, 1, "exactly10!"},
             Case{"exactly10!+", 10, 1, "exactly10!..."},
             Case{"first\nsecond", 100, 1, "first..."},
             Case{"a\nb\nc", 100, 2, "a\nb..."},
             Case{"a\nb", 100, 2, "a\nb"},
             Case{"ends with break\n", 100, 1, "ends with break..."},
             Case{"\xC3\xA4\xC3\xB6", 3, 1, "\xC3\xA4..."},
             Case{"\xC3\xA4", 1, 1, "..."},
             Case{"no line limit\nhere", 100, 0, "no line limit\nhere"},
         }) {
        EXPECT_EQ(expected, StringHelper::truncate(text, maxBytes, maxLines)) << text;
        EXPECT_EQ(expected, StringHelper::abbreviate(text, maxBytes, maxLines)) << text;
    }
}

TEST(StringHelperTests, naturalLess)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    // Runs of digits compare as numbers, so a2 comes before a10, and letters compare without case.
    // Differences in case or leading zeros matter only when the rest is equal: a007b precedes a7c
    // because of b and c, while a01 precedes a1 by the tie-break. Equal texts give false in both
    // directions, as std::sort requires of a comparison.
    for (auto const& [a, b, less] : {
             Case{"a2", "a10", true},
             Case{"a10", "a2", false},
             Case{"A1", "a2", true},
             Case{"Run1", "run1", true},
             Case{"run1", "Run1", false},
             Case{"run2", "run10", true},
             Case{"a01", "a1", true},
             Case{"a1", "a01", false},
             Case{"a007b", "a7c", true},
             Case{"abc", "abcd", true},
             Case{"abcd", "abc", false},
             Case{"same", "same", false},
             Case{"", "a", true},
             Case{"x99", "x100", true},
             Case{"file_b", "File_A", false},
         }) {
        EXPECT_EQ(less, StringHelper::naturalLess(a, b)) << a << " < " << b;
    }
}

TEST(StringHelperTests, formatSecondsWritesThousands)
{
    EXPECT_EQ("0", StringHelper::formatSeconds(0));
    // Seconds are abbreviated in thousands with a K, not split into minutes and hours as in
    // formatDuration.
    EXPECT_EQ("1.5K", StringHelper::formatSeconds(1500));
    EXPECT_EQ("100K", StringHelper::formatSeconds(100000));
    EXPECT_EQ("-20K", StringHelper::formatSeconds(-20000));
}
