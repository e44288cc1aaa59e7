#pragma once

#include <string>
#include <string_view>

#include <boost/json/parse_options.hpp>
#include <boost/json/value.hpp>

// Reads a JSON text with the kinds of its values (boost.json) and refuses one that is no JSON in words that say
// where it goes wrong: the library's own texts ("syntax error [boost/json/basic_parser_impl.hpp:...]", "extra
// data") name its sources and terms instead.
namespace JsonValueReader
{
    // Throws std::runtime_error for a text that is no JSON, naming it by the subject ("the reply of the server is
    // no valid JSON at byte 0"); the message has no final period, so that the caller may go on.
    boost::json::value read(std::string_view text, boost::json::parse_options const& options, std::string const& subject);
}
