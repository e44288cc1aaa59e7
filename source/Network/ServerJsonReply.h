#pragma once

#include <string>

#include <boost/json/value.hpp>

// A JSON reply of the community server read with the kinds of its values, which the property tree loses (it
// keeps every value as text). Throws when the reply breaks the reply budget, nests too deep or is no JSON.
namespace ServerJsonReply
{
    boost::json::value parse(std::string const& body);
}
