/*
 * Feeds a document through Boost's basic_parser into a value_stack, but reads the text of each
 * double again with std::from_chars. A number beyond the doubles is pushed as a NaN whose payload
 * leads to its text in the handler's list, and findOutOfRangeText turns that NaN back into the
 * index. One document takes the order reset, write, release; takeOutOfRangeNumbers has to come
 * before the next reset, which clears the texts.
 */
#include "ExactJsonParser.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <boost/json/basic_parser_impl.hpp>

namespace
{
    // Far more digits than any double needs to be rounded exactly; a longer text keeps the parser's reading
    // rather than growing a buffer outside the request's memory.
    size_t constexpr MaxNumberTextBytes = 1100;

    // A quiet NaN whose payload is the index of the number's text plus one (0: the text was not kept); the sign is
    // the number's. The payload holds 51 bits.
    constexpr uint64_t QuietNanBits = 0x7FF8000000000000ull;
    constexpr uint64_t PayloadMask = 0x0007FFFFFFFFFFFFull;

    double markOutOfRange(std::optional<size_t> textIndex, bool negative)
    {
        // Adding one keeps payload 0 free for a text that was not kept: index 0 gives the bits
        // 0x7FF8000000000001, or 0xFFF8000000000001 for a negative number.
        auto const payload = textIndex ? static_cast<uint64_t>(*textIndex) + 1 : 0;
        return std::bit_cast<double>(QuietNanBits | payload | (negative ? 0x8000000000000000ull : 0));
    }

    // The double nearest to the text; the parser's double where the text cannot be read here (1e-999 as 0). Nullopt
    // for a text beyond the doubles.
    std::optional<double> toNearestDouble(std::string_view text, double parsed)
    {
        double result = parsed;
        auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // from_chars reports the same error for a number too large and one too small, so the
        // parser's reading tells them apart: 1e400 is infinite there and gives nullopt, while
        // 1e-999 goes on to return the parsed 0.
        if (error == std::errc::result_out_of_range && std::isinf(parsed)) {
            return std::nullopt;
        }
        if (error != std::errc() || end != text.data() + text.size()) {
            return parsed;
        }
        return result;
    }
}

ExactJsonParser::Handler::Handler(boost::json::storage_ptr temporaryStorage)
    : stack(std::move(temporaryStorage))
{}

bool ExactJsonParser::Handler::on_object_end(size_t size, boost::json::error_code&)
{
    stack.push_object(size);
    return true;
}

bool ExactJsonParser::Handler::on_array_end(size_t size, boost::json::error_code&)
{
    stack.push_array(size);
    return true;
}

bool ExactJsonParser::Handler::on_key_part(boost::json::string_view part, size_t, boost::json::error_code&)
{
    // The stack gathers these characters until push_key or push_string adds the last part and
    // makes one string of them.
    stack.push_chars(part);
    return true;
}

bool ExactJsonParser::Handler::on_key(boost::json::string_view part, size_t, boost::json::error_code&)
{
    stack.push_key(part);
    return true;
}

bool ExactJsonParser::Handler::on_string_part(boost::json::string_view part, size_t, boost::json::error_code&)
{
    stack.push_chars(part);
    return true;
}

bool ExactJsonParser::Handler::on_string(boost::json::string_view part, size_t, boost::json::error_code&)
{
    stack.push_string(part);
    return true;
}

bool ExactJsonParser::Handler::on_number_part(boost::json::string_view part, boost::json::error_code&)
{
    appendNumberText(part);
    return true;
}

bool ExactJsonParser::Handler::on_int64(int64_t value, boost::json::string_view, boost::json::error_code&)
{
    // A whole number may have left text here through on_number_part; uncleared, its digits would
    // lead the text of the next double.
    numberText.clear();
    stack.push_int64(value);
    return true;
}

bool ExactJsonParser::Handler::on_uint64(uint64_t value, boost::json::string_view, boost::json::error_code&)
{
    numberText.clear();
    stack.push_uint64(value);
    return true;
}

bool ExactJsonParser::Handler::on_double(double value, boost::json::string_view part, boost::json::error_code&)
{
    appendNumberText(part);
    // A text over the bound is incomplete, so the parser's own double stands in for it.
    auto const nearest = numberText.size() <= MaxNumberTextBytes ? toNearestDouble(numberText, value) : std::optional<double>(value);
    // The parser's double can itself be infinite when the text was too long to read again; it is
    // then marked as out of range too, without its text.
    if (nearest && !std::isinf(*nearest)) {
        stack.push_double(*nearest);
    } else {
        std::optional<size_t> textIndex;
        // The index is taken before the push, so it names the new element; the 65th out-of-range
        // number finds the list full and gets payload 0.
        if (outOfRangeNumbers.size() < MaxKeptOutOfRangeTexts && numberText.size() <= MaxNumberTextBytes) {
            textIndex = outOfRangeNumbers.size();
            outOfRangeNumbers.push_back(numberText);
        }
        stack.push_double(markOutOfRange(textIndex, value < 0));
    }
    numberText.clear();
    return true;
}

void ExactJsonParser::Handler::appendNumberText(boost::json::string_view part)
{
    if (numberText.size() + part.size() <= MaxNumberTextBytes) {
        numberText.append(part.data(), part.size());
    } else {
        // One byte over the bound is the mark for "too long". Each later part fails the test above
        // as well, so the size stays at 1101 until the number ends and the text is cleared.
        numberText.resize(MaxNumberTextBytes + 1);
    }
}

bool ExactJsonParser::Handler::on_bool(bool value, boost::json::error_code&)
{
    stack.push_bool(value);
    return true;
}

bool ExactJsonParser::Handler::on_null(boost::json::error_code&)
{
    stack.push_null();
    return true;
}

ExactJsonParser::ExactJsonParser(boost::json::storage_ptr temporaryStorage, boost::json::parse_options const& options)
    : _parser(options, std::move(temporaryStorage))
{
    reset({});
}

void ExactJsonParser::reset(boost::json::storage_ptr valueStorage)
{
    _parser.reset();
    // This also drops values that a failed parse left on the stack.
    _parser.handler().stack.reset(std::move(valueStorage));
    _parser.handler().numberText.clear();
    _parser.handler().outOfRangeNumbers.clear();
}

void ExactJsonParser::write(char const* data, size_t size, boost::json::error_code& errorCode)
{
    auto const written = _parser.write_some(false, data, size, errorCode);
    // The parser stops after the first complete value and the whitespace behind it, so bytes left
    // over mean further text, as in "{} 1". Calling fail keeps the parser in the failed state
    // until the next reset.
    if (!errorCode && written < size) {
        errorCode = boost::json::error::extra_data;
        _parser.fail(errorCode);
    }
}

boost::json::value ExactJsonParser::release()
{
    return _parser.handler().stack.release();
}

std::vector<std::string> ExactJsonParser::takeOutOfRangeNumbers()
{
    return std::move(_parser.handler().outOfRangeNumbers);
}

std::optional<size_t> ExactJsonParser::findOutOfRangeText(double value)
{
    if (!std::isnan(value)) {
        return std::nullopt;
    }
    // The mask removes the sign and the quiet bit, so 1e400 and -1e400 are looked up alike;
    // payload 1 is index 0.
    auto const payload = std::bit_cast<uint64_t>(value) & PayloadMask;
    if (payload == 0) {
        return std::nullopt;
    }
    return static_cast<size_t>(payload - 1);
}
