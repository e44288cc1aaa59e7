/*
 * Parses a text in one go with boost.json and turns the parser's error code into an exception
 * worded with the subject.
 */
#include "JsonValueReader.h"

#include <stdexcept>

#include <boost/json/error.hpp>
#include <boost/json/parser.hpp>

boost::json::value JsonValueReader::read(std::string_view text, boost::json::parse_options const& options, std::string const& subject)
{
    boost::json::parser parser({}, options);
    boost::system::error_code error;
    auto const position = parser.write(text.data(), text.size(), error);
    // Blank text also stops the parser with the incomplete error, so this test must come before
    // the next one to get its own message.
    if (error && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw std::runtime_error(subject + " is empty");
    }
    if (error == boost::json::error::incomplete) {
        throw std::runtime_error(subject + " ends before its JSON value does");
    }
    if (error == boost::json::error::extra_data) {
        throw std::runtime_error(subject + " goes on after its JSON value at byte " + std::to_string(position));
    }
    if (error) {
        throw std::runtime_error(subject + " is no valid JSON at byte " + std::to_string(position));
    }
    return parser.release();
}
