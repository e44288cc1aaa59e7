#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "JsonSerializationOptions.h"

namespace cereal
{
    template <typename T>
    struct IsStdVector : std::false_type
    {};
    template <typename T>
    struct IsStdVector<std::vector<T>> : std::true_type
    {};
}

// A record or a variant is written as a JSON object, an array of records as a JSON array.
template <typename Desc>
using JsonFormOf = std::conditional_t<cereal::IsStdVector<Desc>::value, boost::json::array, boost::json::object>;

// The JSON form of the world and genome descriptions. Instantiated for every description record, every
// variant of alternatives (ObjectTypeDesc, CellTypeDesc, CellTypeGenomeDesc and the mode variants) and the
// arrays of connections, genes, nodes and signal entries. Nothing is kept between calls.
namespace cereal
{
    // Writes the description; path is where it lies in the whole document (empty at the top).
    template <typename Desc>
    JsonFormOf<Desc> saveDescToJson(Desc const& desc, JsonSerializationOptions options, std::string const& path);

    // Reads the description from the value. Without patch, absent fields take their defaults and every record
    // created on the way down starts from defaults; with patch only the fields given change. Faulty input
    // throws std::invalid_argument "'path': message" naming the faulty field; the fields read before it
    // keep their new values, so callers that must not see a half-read record load into a working copy.
    template <typename Desc>
    void loadDescFromJson(boost::json::value const& value, Desc& desc, std::string const& path, bool patch);
}
