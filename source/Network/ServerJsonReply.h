#pragma once

#include <string>

#include <boost/json/value.hpp>

// A JSON reply of the community server read with the kinds of its values, which the property tree loses (it
// keeps every value as text), so that "true" and 1 do not pass for true. Every failure throws
// std::runtime_error in words that name the reply and the key.
namespace ServerJsonReply
{
    // Throws when the reply breaks the reply budget, nests too deep or is no JSON.
    boost::json::value parse(std::string const& body);

    // The value of the key in the reply's object; throws when the reply has none.
    boost::json::value const& getValue(boost::json::value const& reply, std::string const& key);
    // The same for a value of the kind: a JSON boolean, an integer that an int holds.
    bool getBool(boost::json::value const& reply, std::string const& key);
    int getInt(boost::json::value const& reply, std::string const& key);
}
