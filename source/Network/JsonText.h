#pragma once

#include <string>

#include <boost/json/value.hpp>

// Compact JSON text, without spaces or line breaks, whose doubles are written by the caller's rule. The JSON
// library writes 1.5 as "1.5E0": it reads back, but it is not what a client wrote, nor what a person reads. The text
// is always UTF-8: bytes of strings that are no UTF-8 are written as U+FFFD.
namespace JsonText
{
    using DoubleWriter = std::string (*)(double value);

    std::string write(boost::json::value const& value, DoubleWriter writeDouble);

    // The shortest text that reads back as the same double, fixed or scientific, whichever is shorter: "1.5",
    // "18446744073709551616", "1e+300". JSON has no infinities or NaN: they are written as null.
    std::string writeShortestDouble(double value);
}
