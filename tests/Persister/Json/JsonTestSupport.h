#pragma once

#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "Persister/Impl/Json/JsonDescriptions.h"

inline boost::json::value parseJson(std::string const& text)
{
    return boost::json::parse(text);
}

// Through the text as the agent tools exchange it, so that numbers are checked after printing and parsing.
template <typename Desc>
boost::json::value saveThroughText(Desc const& desc, JsonSerializationOptions options = {})
{
    return boost::json::parse(boost::json::serialize(cereal::saveDescToJson(desc, options, "")));
}

// The message of the std::invalid_argument that the call throws, or a note that it threw none.
template <typename Call>
std::string getInvalidArgumentMessage(Call&& call)
{
    try {
        call();
    } catch (std::invalid_argument const& exception) {
        return exception.what();
    }
    return "<no std::invalid_argument>";
}
