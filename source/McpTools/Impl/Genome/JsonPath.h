#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

// A path into the JSON view of a genome, gene or node, such as "cellType.sensor.maxRange",
// "neuralNetwork.weights[3]" or "cellType.*.mode.*.restrictToColors". Immutable after parsing; keeps its
// text for messages. The lookups return pointers into the given value so that edits can change it in place.
class JsonPath
{
public:
    enum class SegmentType
    {
        Field,
        Index,
        AnyField,
        AnyIndex
    };

    struct Segment
    {
        SegmentType type = SegmentType::Field;
        std::string name;   // only for Field
        int32_t index = 0;  // only for Index

        bool operator==(Segment const&) const = default;
    };

    // Throws std::invalid_argument "Invalid path '{}': {}." naming the reason.
    static JsonPath parse(std::string const& text);

    std::string const& getText() const { return _text; }
    std::vector<Segment> const& getSegments() const { return _segments; }

    // Depth first in member and element order; a step that does not fit the data yields nothing, never an error.
    std::vector<boost::json::value*> findValues(boost::json::value& value) const;
    std::vector<boost::json::value const*> findValues(boost::json::value const& value) const;

    // Resolves the path in a level schema (records as objects, variants under "oneOf", lists as one-element
    // arrays). Throws std::invalid_argument "Unknown path '{}': ..." with the names allowed where it failed.
    std::vector<boost::json::value const*> findSchemaNodes(boost::json::value const& schema) const;

    bool operator==(JsonPath const&) const = default;

private:
    std::string _text;
    std::vector<Segment> _segments;
};
