/*
 * Parses paths into segments and resolves them in two ways. On a document, findValues follows the
 * segments recursively and returns pointers to all matches, treating a missing field or a wrong
 * kind of value as no match. On a schema, findSchemaNodes goes one segment at a time and throws as
 * soon as a step leads nowhere, naming the place reached and the allowed names. Checking a path
 * against the schema first therefore reports mistakes that findValues would pass over silently.
 */
#include "JsonPath.h"

#include <limits>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "Base/StringHelper.h"

#include "MessageFormat.h"

namespace
{
    // Carries only the reason; JsonPath::parse catches it and adds the path text, so it does not
    // leave this file.
    struct PathSyntaxError
    {
        std::string reason;
    };

    bool isNameDelimiter(char c)
    {
        return c == '.' || c == '[' || c == ']';
    }

    // An optional '-' directly followed by decimal digits and nothing else; '-0' reads as 0.
    int32_t parseIndex(std::string const& content)
    {
        // Prepared up front because several checks below throw the same error.
        auto error = PathSyntaxError{formatMessage("'[{}]' must contain a non-negative index or '*'", content)};
        size_t pos = 0;
        bool negative = false;
        if (pos < content.size() && content[pos] == '-') {
            negative = true;
            ++pos;
        }
        if (pos == content.size()) {
            throw error;
        }
        int64_t value = 0;
        for (; pos < content.size(); ++pos) {
            auto c = content[pos];
            if (c < '0' || c > '9') {
                throw error;
            }
            value = value * 10 + (c - '0');
            // Tested after every digit, so value is at most 2147483647 before the next step and
            // the multiplication stays far within int64_t. An index of 2147483648 is rejected.
            if (value > std::numeric_limits<int32_t>::max()) {
                throw error;
            }
        }
        if (negative && value != 0) {
            throw error;
        }
        return static_cast<int32_t>(value);
    }

    // Splits the text from left to right: "a[0].b[*]" becomes Field a, Index 0, Field b, AnyIndex.
    // Each round consumes one segment, and pos ends up behind it.
    std::vector<JsonPath::Segment> parseSegments(std::string const& text)
    {
        if (text.empty()) {
            throw PathSyntaxError{"the path is empty"};
        }
        std::vector<JsonPath::Segment> result;
        size_t pos = 0;
        while (pos < text.size()) {
            if (text[pos] == '[') {
                // Takes the nearest ']'; a further '[' in between becomes part of the content and
                // fails in parseIndex.
                auto close = text.find(']', pos);
                if (close == std::string::npos) {
                    throw PathSyntaxError{"'[' without ']'"};
                }
                auto content = text.substr(pos + 1, close - pos - 1);
                if (content == "*") {
                    result.emplace_back(JsonPath::Segment{.type = JsonPath::SegmentType::AnyIndex, .name = {}, .index = 0});
                } else {
                    result.emplace_back(JsonPath::Segment{.type = JsonPath::SegmentType::Index, .name = {}, .index = parseIndex(content)});
                }
                pos = close + 1;
                continue;
            }
            // A name after another segment needs a dot in front, the first one must not have it.
            // So "a[0]b" fails with an unexpected 'b' at position 4, while ".a" and "a." both end
            // in the empty field name below.
            if (!result.empty()) {
                if (text[pos] != '.') {
                    throw PathSyntaxError{formatMessage("unexpected '{}' at position {}", text[pos], pos)};
                }
                ++pos;
            }
            auto end = pos;
            while (end < text.size() && !isNameDelimiter(text[end])) {
                ++end;
            }
            if (end == pos) {
                throw PathSyntaxError{"empty field name"};
            }
            auto name = text.substr(pos, end - pos);
            // The star is a wildcard only as the whole name; "a*" is an ordinary field name.
            if (name == "*") {
                result.emplace_back(JsonPath::Segment{.type = JsonPath::SegmentType::AnyField, .name = {}, .index = 0});
            } else {
                result.emplace_back(JsonPath::Segment{.type = JsonPath::SegmentType::Field, .name = std::move(name), .index = 0});
            }
            pos = end;
        }
        return result;
    }

    // One algorithm for const and mutable documents: Value is boost::json::value or boost::json::value const.
    template <typename Value>
    void findValues(Value& current, std::span<JsonPath::Segment const> segments, std::vector<Value*>& result)
    {
        // All segments are used up, so the current value is a match. The recursion goes depth
        // first, which returns the matches in document order.
        if (segments.empty()) {
            result.emplace_back(&current);
            return;
        }
        auto const& segment = segments.front();
        auto rest = segments.subspan(1);
        switch (segment.type) {
        case JsonPath::SegmentType::Field:
            // A value of another kind ends this branch without an error; the branches opened by a
            // wildcard elsewhere go on.
            if (auto object = current.if_object()) {
                if (auto member = object->find(segment.name); member != object->end()) {
                    findValues(member->value(), rest, result);
                }
            }
            break;
        case JsonPath::SegmentType::Index:
            if (auto array = current.if_array()) {
                // Parsed indices are never negative, so the cast keeps their value; an index past
                // the end is no match.
                if (static_cast<size_t>(segment.index) < array->size()) {
                    findValues((*array)[segment.index], rest, result);
                }
            }
            break;
        case JsonPath::SegmentType::AnyField:
            if (auto object = current.if_object()) {
                for (auto& member : *object) {
                    findValues(member.value(), rest, result);
                }
            }
            break;
        case JsonPath::SegmentType::AnyIndex:
            if (auto array = current.if_array()) {
                for (auto& element : *array) {
                    findValues(element, rest, result);
                }
            }
            break;
        }
    }

    // The names that can follow a schema node. The pointer refers into the schema and is null when
    // the node is not an object.
    struct FieldObject
    {
        boost::json::object const* fields = nullptr;
        bool isAlternatives = false;
    };

    FieldObject getFieldObject(boost::json::value const& node)
    {
        auto object = node.if_object();
        if (!object) {
            return {};
        }
        // The alternatives below "oneOf" are offered as if they were fields of the node, so a path
        // names the alternative directly and leaves "oneOf" out. If "oneOf" is not an object, it
        // is treated as a normal field.
        if (auto oneOf = object->find("oneOf"); oneOf != object->end() && oneOf->value().is_object()) {
            return {.fields = &oneOf->value().get_object(), .isAlternatives = true};
        }
        return {.fields = object, .isAlternatives = false};
    }

    std::string describeLocation(std::string const& reached)
    {
        return reached.empty() ? std::string("the top level") : formatMessage("'{}'", reached);
    }

    // Explains why a segment found nothing at the node: an index step needs an array, and a field
    // step gets the list of names it could have used.
    std::string describeUnresolvedStep(JsonPath::Segment const& segment, boost::json::value const& node, std::string const& reached)
    {
        auto location = describeLocation(reached);
        if (segment.type == JsonPath::SegmentType::Index || segment.type == JsonPath::SegmentType::AnyIndex) {
            return formatMessage("{} is not an array.", location);
        }
        auto fieldObject = getFieldObject(node);
        if (fieldObject.fields && !fieldObject.fields->empty()) {
            std::vector<std::string> names;
            for (auto const& member : *fieldObject.fields) {
                names.emplace_back(member.key());
            }
            auto stepName = segment.type == JsonPath::SegmentType::AnyField ? std::string("*") : segment.name;
            return formatMessage(
                "'{}' is not {} of {}, allowed are: {}.",
                stepName,
                fieldObject.isAlternatives ? "an alternative" : "a field",
                location,
                StringHelper::joinWithAnd(names));
        }
        return formatMessage("{} has no fields.", location);
    }

    // Appends a segment in path syntax, so that messages show the location as the user would write
    // it, such as "a[0].b[*]". The dot is left out at the start.
    void extendReachedText(std::string& reached, JsonPath::Segment const& segment)
    {
        switch (segment.type) {
        case JsonPath::SegmentType::Field:
            reached += reached.empty() ? segment.name : "." + segment.name;
            break;
        case JsonPath::SegmentType::Index:
            reached = formatMessage("{}[{}]", reached, segment.index);
            break;
        case JsonPath::SegmentType::AnyField:
            reached += reached.empty() ? "*" : ".*";
            break;
        case JsonPath::SegmentType::AnyIndex:
            reached += "[*]";
            break;
        }
    }
}

// Turns every syntax error into one sentence with the full path: "a..b" gives "Invalid path
// 'a..b': empty field name."
JsonPath JsonPath::parse(std::string const& text)
{
    try {
        JsonPath result;
        result._segments = parseSegments(text);
        result._text = text;
        return result;
    } catch (PathSyntaxError const& error) {
        throw std::invalid_argument(formatMessage("Invalid path '{}': {}.", text, error.reason));
    }
}

// The pointers refer into the given value, so matches can be changed in place. They become invalid
// when a change moves or removes the elements they point to.
std::vector<boost::json::value*> JsonPath::findValues(boost::json::value& value) const
{
    std::vector<boost::json::value*> result;
    ::findValues(value, std::span<Segment const>(_segments), result);
    return result;
}

std::vector<boost::json::value const*> JsonPath::findValues(boost::json::value const& value) const
{
    std::vector<boost::json::value const*> result;
    ::findValues(value, std::span<Segment const>(_segments), result);
    return result;
}

// Keeps the set of schema nodes that the path can stand for so far and replaces it segment by
// segment. A wildcard over fields or alternatives can widen the set; an empty path text cannot get
// here through parse, which rejects it.
std::vector<boost::json::value const*> JsonPath::findSchemaNodes(boost::json::value const& schema) const
{
    std::vector<boost::json::value const*> current{&schema};
    std::string reached;
    for (auto const& segment : _segments) {
        std::vector<boost::json::value const*> next;
        for (auto node : current) {
            if (segment.type == SegmentType::Index || segment.type == SegmentType::AnyIndex) {
                // The first element describes all elements, so the index itself is not compared:
                // [7] and [*] lead to the same node.
                if (auto array = node->if_array(); array && !array->empty()) {
                    next.emplace_back(&array->front());
                }
                continue;
            }
            auto fieldObject = getFieldObject(*node);
            // A node that cannot take the step just drops out, as long as another one can.
            if (!fieldObject.fields) {
                continue;
            }
            if (segment.type == SegmentType::Field) {
                if (auto member = fieldObject.fields->find(segment.name); member != fieldObject.fields->end()) {
                    next.emplace_back(&member->value());
                }
            } else {
                for (auto const& member : *fieldObject.fields) {
                    next.emplace_back(&member.value());
                }
            }
        }
        if (next.empty()) {
            // The set starts with the schema and is only replaced by a non-empty one, so front()
            // is valid. With several nodes the message describes the first.
            throw std::invalid_argument(formatMessage("Unknown path '{}': {}", _text, describeUnresolvedStep(segment, *current.front(), reached)));
        }
        current = std::move(next);
        // Extended only after the step succeeded, so an error names the last place that was
        // reached.
        extendReachedText(reached, segment);
    }
    return current;
}
