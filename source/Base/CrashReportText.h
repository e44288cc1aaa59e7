#pragma once

#include <cstddef>
#include <cstdint>

// Text built in a fixed buffer without allocating, for code that runs inside a signal handler. What does not
// fit is cut off.
class CrashReportText
{
public:
    static constexpr size_t Capacity = 8192;

    void clear() { _length = 0; }
    void append(char const* text);
    void append(char const* text, size_t length);
    void appendDecimal(uint64_t value, int minDigits = 1);
    void appendHex(uint64_t value);  // "0x" and upper-case digits

    char const* data() const { return _buffer; }
    size_t length() const { return _length; }

private:
    char _buffer[Capacity];
    size_t _length = 0;
};

// Local date and time "YYYY-MM-DD HH-MM-SS" as the log writes it, from seconds since the epoch and the offset
// of local time to UTC (found once outside the handler: the time-zone functions take locks).
void appendLocalTimestamp(CrashReportText& text, int64_t unixSeconds, int64_t utcOffsetSeconds);
