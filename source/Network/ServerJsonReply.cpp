/*
 * Reads a reply into a JSON value and takes typed members out of it. parse comes first; getBool
 * and getInt then find their member through getValue and refuse a value of another kind instead of
 * converting it.
 */
#include "ServerJsonReply.h"

#include <limits>
#include <stdexcept>

#include <boost/json.hpp>

#include "Base/JsonValueReader.h"

#include "ServerReplyLimits.h"

namespace
{
    // A value of the server may be of any length; a message quotes its start.
    constexpr size_t MaxQuotedValueBytes = 40;

    [[noreturn]] void failForKind(std::string const& key, boost::json::value const& value, std::string const& kind)
    {
        throw std::runtime_error(
            "\"" + key + "\" in the reply of the server is no " + kind + ": " + boost::json::serialize(value).substr(0, MaxQuotedValueBytes));
    }
}

boost::json::value ServerJsonReply::parse(std::string const& body)
{
    // The budget is checked on the text, before any tree is built from it.
    JsonTreeReader::checkStructure(body, ServerReplyLimits::JsonReplyBudget);
    boost::json::parse_options options;
    options.max_depth = JsonTreeReader::MaxNestingDepth;
    return JsonValueReader::read(body, options, "the reply of the server");
}

boost::json::value const& ServerJsonReply::getValue(boost::json::value const& reply, std::string const& key)
{
    // A reply that is no object ends in the same error as a missing key. The returned reference
    // points into the reply, which has to outlive it.
    auto const* object = reply.if_object();
    auto const* value = object ? object->if_contains(key) : nullptr;
    if (!value) {
        throw std::runtime_error("the reply of the server has no \"" + key + "\"");
    }
    return *value;
}

bool ServerJsonReply::getBool(boost::json::value const& reply, std::string const& key)
{
    auto const& value = getValue(reply, key);
    if (!value.is_bool()) {
        failForKind(key, value, "JSON boolean");
    }
    return value.get_bool();
}

int ServerJsonReply::getInt(boost::json::value const& reply, std::string const& key)
{
    auto const& value = getValue(reply, key);
    // A number written with a fraction, such as 3.0, is held as a double and gives null here.
    // 2147483648 passes this step but fails the range check where int has 32 bits.
    auto const* number = value.if_int64();
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        failForKind(key, value, "whole number of its range");
    }
    return static_cast<int>(*number);
}
