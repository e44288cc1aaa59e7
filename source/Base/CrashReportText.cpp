/*
 * Builds report text in a fixed buffer: numbers and the timestamp end up in the append that takes
 * a length, whose capacity check covers them all. Digits are made by hand, without a formatting
 * function.
 */
#include "CrashReportText.h"

#include <cstring>

void CrashReportText::append(char const* text)
{
    append(text, std::strlen(text));
}

void CrashReportText::append(char const* text, size_t length)
{
    // _length never exceeds Capacity, so the subtraction cannot wrap. With 8190 bytes used, a text
    // of 5 is cut to 2. No terminating zero is added, so readers need length().
    auto const count = length < Capacity - _length ? length : Capacity - _length;
    std::memcpy(_buffer + _length, text, count);
    _length += count;
}

void CrashReportText::appendDecimal(uint64_t value, int minDigits)
{
    char digits[24];
    int count = 0;
    // Digits arrive lowest first and are appended backwards: 7 with minDigits 2 gives "07".
    // Padding lands in digits too, so minDigits must not exceed 24.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || count < minDigits);
    while (count > 0) {
        append(&digits[--count], 1);
    }
}

void CrashReportText::appendHex(uint64_t value)
{
    constexpr char HexDigits[] = "0123456789ABCDEF";
    char digits[16];
    int count = 0;
    do {
        digits[count++] = HexDigits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    append("0x");
    while (count > 0) {
        append(&digits[--count], 1);
    }
}

void appendLocalTimestamp(CrashReportText& text, int64_t unixSeconds, int64_t utcOffsetSeconds)
{
    auto const localSeconds = unixSeconds + utcOffsetSeconds;
    auto days = localSeconds / 86400;
    auto secondsOfDay = localSeconds % 86400;
    // Division truncates towards zero: -1 gives day 0 and second -1, corrected to day -1 and
    // second 86399.
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm: eras of 400 years, years from March).
    days += 719468;
    auto const era = (days >= 0 ? days : days - 146096) / 146097;
    auto const dayOfEra = days - era * 146097;
    auto const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    auto const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    auto const monthFromMarch = (5 * dayOfYear + 2) / 153;
    // Day 31 counted from 1 March gives monthFromMarch 157 / 153 = 1 and day 31 - 31 + 1 = 1, so 1
    // April.
    auto const day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    auto const month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    auto const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    text.appendDecimal(static_cast<uint64_t>(year), 4);
    text.append("-");
    text.appendDecimal(static_cast<uint64_t>(month), 2);
    text.append("-");
    text.appendDecimal(static_cast<uint64_t>(day), 2);
    text.append(" ");
    text.appendDecimal(static_cast<uint64_t>(secondsOfDay / 3600), 2);
    text.append("-");
    text.appendDecimal(static_cast<uint64_t>(secondsOfDay / 60 % 60), 2);
    text.append("-");
    text.appendDecimal(static_cast<uint64_t>(secondsOfDay % 60), 2);
}
