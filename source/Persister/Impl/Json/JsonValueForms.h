#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "Base/Vector2D.h"
#include "Data/Description/Fields/FieldBound.h"
#include "Data/Description/NeuralNetWeight.h"

// The scalar value forms of the JSON descriptions. Every uint64 of the descriptions is an id, written as a
// string of decimal digits. Readers throw std::invalid_argument naming the path.
namespace cereal
{
    boost::json::value toJsonValue(bool value);
    boost::json::value toJsonValue(int32_t value);
    boost::json::value toJsonValue(uint8_t value);
    boost::json::value toJsonValue(uint16_t value);
    boost::json::value toJsonValue(uint32_t value);
    boost::json::value toJsonValue(uint64_t id);
    // The shortest decimal text that reads back as the same float, so 0.1f is written as 0.1.
    boost::json::value toJsonValue(float value);
    boost::json::value toJsonValue(RealVector2D const& value);
    boost::json::value toJsonValue(std::string const& value);
    boost::json::value toJsonValue(std::vector<float> const& values);
    boost::json::value toJsonValue(std::vector<uint8_t> const& values);
    // Each weight as its value raw / 32.
    boost::json::value toJsonValue(std::vector<NeuralNetWeight> const& weights);

    template <typename T>
    boost::json::value toJsonValue(std::optional<T> const& value)
    {
        return value ? toJsonValue(*value) : boost::json::value(nullptr);
    }

    void fromJsonValue(boost::json::value const& value, bool& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, int32_t& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, uint8_t& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, uint16_t& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, uint32_t& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, uint64_t& id, std::string const& path);
    void fromJsonValue(boost::json::value const& value, float& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, RealVector2D& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, std::string& member, std::string const& path);
    // The array readers empty the member first and append element by element.
    void fromJsonValue(boost::json::value const& value, std::vector<float>& member, std::string const& path);
    void fromJsonValue(boost::json::value const& value, std::vector<uint8_t>& member, std::string const& path);
    // Rounds each value to the nearest 1/32, halves away from zero, and clamps it to -4 ... 3.96875.
    void fromJsonValue(boost::json::value const& value, std::vector<NeuralNetWeight>& weights, std::string const& path);

    // null empties the member.
    template <typename T>
    void fromJsonValue(boost::json::value const& value, std::optional<T>& member, std::string const& path)
    {
        if (value.is_null()) {
            member.reset();
            return;
        }
        T read{};
        fromJsonValue(value, read, path);
        member = read;
    }

    // The readers of a field with its declared bound. The bound does not restrict what is read (the tools
    // check it afterwards and may correct a value); an integer that the field's type cannot hold is refused
    // naming the bound within the type's range, the values the field takes, instead of the type's range. A
    // number beyond the bound stays beyond it as a float: where its nearest float would lie on or within the
    // bound (16777217 for a bound of 16777216), it is read as the float just past the bound, so that the
    // check afterwards sees what was given.
    void fromJsonValue(boost::json::value const& value, float& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, RealVector2D& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, std::vector<float>& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, int32_t& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, uint8_t& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, uint16_t& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, uint32_t& member, std::string const& path, FieldBound const& bound);
    void fromJsonValue(boost::json::value const& value, std::vector<uint8_t>& member, std::string const& path, FieldBound const& bound);

    // Numbers of other forms (ids) are refused naming their form.
    template <typename T>
    void fromJsonValue(boost::json::value const& value, T& member, std::string const& path, FieldBound const&)
    {
        fromJsonValue(value, member, path);
    }

    template <typename T>
    void fromJsonValue(boost::json::value const& value, std::optional<T>& member, std::string const& path, FieldBound const& bound)
    {
        if (value.is_null()) {
            member.reset();
            return;
        }
        T read{};
        fromJsonValue(value, read, path, bound);
        member = read;
    }
}
