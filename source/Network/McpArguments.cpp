/*
 * Translates between the JSON of a tool call and C++ values: one half writes the schemas that tell
 * a client what a tool takes, the other reads and checks what the client sent. A getter fetches
 * its member through require, tests the JSON type, then the range or count, and reports the first
 * violation by throwing std::invalid_argument from fail. The optional getters only put a test for
 * presence in front of the required ones. The check functions look at the whole argument object
 * instead, for unknown names and for numbers that no double can hold. Nothing is kept between
 * calls.
 */
#include "McpArguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "Base/DecimalBounds.h"
#include "Base/StringHelper.h"
#include "ExactJsonParser.h"
#include "JsonText.h"

namespace
{
    using Arguments = boost::json::object;

    // Being noreturn lets toId end in a call of it without a return value, and lets the code after
    // a failed check rely on that check.
    [[noreturn]] void fail(std::string const& message)
    {
        throw std::invalid_argument(message);
    }

    // Messages end up as the text of an exception, which ends at the first NUL; such a name is written escaped.
    std::string quoted(std::string_view name)
    {
        std::string result(1, '\'');
        for (auto c : name) {
            if (c == '\0') {
                result += "\\u0000";
            } else {
                result += c;
            }
        }
        result += '\'';
        return result;
    }

    // Without a format or precision, to_chars writes the fewest digits that read back as the same
    // T. The type therefore matters: the float 0.1f gives 0.1, but widened to a double it would
    // give 0.10000000149011612.
    template <typename T>
    std::string shortest(T value)
    {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, end);
    }

    // Whole numbers as integers; doubles that came from floats with the float's shortest digits.
    std::string writeCompactDouble(double number)
    {
        // Below 1e15 a whole double is exact and fits an int64, so the cast loses nothing: 5.0
        // becomes 5, and -0.0 becomes 0. Larger whole numbers go on to the branches below.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15) {
            return std::to_string(static_cast<int64_t>(number));
        }
        // The way to float and back leaves a double unchanged only if it holds a float's value.
        // 0.1f stored as a double passes and is written as 0.1; the double 0.1 does not pass and
        // keeps the digits of a double.
        if (std::isfinite(number) && static_cast<double>(static_cast<float>(number)) == number) {
            return shortest(static_cast<float>(number));
        }
        return JsonText::writeShortestDouble(number);
    }

    // The reference points into the arguments and is good only while they live unchanged. A member
    // whose value is null counts as present, so it is left to the caller's type test to refuse it.
    boost::json::value const& require(Arguments const& arguments, std::string_view name)
    {
        auto iter = arguments.find(name);
        if (iter == arguments.end()) {
            fail("Missing argument " + quoted(name) + ".");
        }
        return iter->value();
    }

    bool isNumber(boost::json::value const& value)
    {
        return value.is_int64() || value.is_uint64() || value.is_double();
    }

    // Call it only where isNumber holds, because the last line takes whatever is left for a
    // double. Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
    double toDouble(boost::json::value const& value)
    {
        if (value.is_int64()) {
            return static_cast<double>(value.get_int64());
        }
        if (value.is_uint64()) {
            return static_cast<double>(value.get_uint64());
        }
        return value.get_double();
    }

    // An empty result means either no whole number or one outside the signed range. A caller that
    // must tell the two apart asks isWholeNumber first, as toInt does.
    std::optional<int64_t> toInt64(boost::json::value const& value)
    {
        if (value.is_int64()) {
            return value.get_int64();
        }
        if (value.is_uint64()) {
            auto number = value.get_uint64();
            // Compared as unsigned before the cast, which would otherwise turn 2^63 into a
            // negative number.
            if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<int64_t>(number);
        }
        if (value.is_double()) {
            auto number = value.get_double();
            // 2^63 itself is not representable; -2^63 is.
            if (!std::isfinite(number) || number != std::trunc(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
                return std::nullopt;
            }
            return static_cast<int64_t>(number);
        }
        return std::nullopt;
    }

    // A JSON number without a fractional part, whatever its size: 2^63 is an integer too large for the
    // signed range, not something else.
    bool isWholeNumber(boost::json::value const& value)
    {
        return value.is_int64() || value.is_uint64()
            || (value.is_double() && std::isfinite(value.get_double()) && value.get_double() == std::trunc(value.get_double()));
    }

    // A number beyond the float range would turn into an infinity that the client never sent, and one just
    // beyond a bound into the bound itself (16777217 into 16777216): the message names the number as it was
    // sent instead, or, where the JSON reader could not hold it either (1e999), says so.
    std::string describeRange(std::string const& place, double given, float minimum, float maximum)
    {
        // The bounds are printed as floats, so a bound of 0.1f reads 0.1 in the message and not as
        // its long double form.
        auto text = place + " must be between " + shortest(minimum) + " and " + shortest(maximum);
        if (!std::isfinite(given)) {
            text += ", but is beyond the range of a double";
        } else {
            auto const rounded = static_cast<float>(given);
            // The number is added only where the bounds alone would puzzle the reader. With bounds
            // 0 and 1, a given 2 yields just "must be between 0 and 1.", while 1.00000001, which
            // rounds to 1 as a float, also gets ", but is" and its own digits.
            if (!std::isfinite(rounded) || (rounded >= minimum && rounded <= maximum)) {
                text += ", but is " + JsonText::writeShortestDouble(given);
            }
        }
        return text + ".";
    }

    // The number is compared before it is rounded to a float, against the bounds as the schema publishes them.
    float toFloat(boost::json::value const& value, std::string const& place, float minimum, float maximum)
    {
        auto number = toDouble(value);
        if (!isWithinPublishedBounds(number, minimum, maximum)) {
            fail(describeRange(place, number, minimum, maximum));
        }
        return static_cast<float>(number);
    }

    // The getter runs only when the name is present, and its return type decides the type of the
    // optional. Absence is thus the one case that gives nullopt: a present value of the wrong
    // kind, null included, still throws from the getter.
    template <typename Getter>
    auto optional(Arguments const& arguments, std::string_view name, Getter const& getter) -> std::optional<decltype(getter())>
    {
        if (!arguments.contains(name)) {
            return std::nullopt;
        }
        return getter();
    }
}

boost::json::object McpArguments::createObjectSchema(boost::json::object properties, std::vector<std::string> const& required)
{
    boost::json::object result;
    result["type"] = "object";
    result["properties"] = std::move(properties);
    // With no required names the keyword is left out instead of being written as an empty list.
    if (!required.empty()) {
        boost::json::array names;
        for (auto const& name : required) {
            names.emplace_back(name);
        }
        result["required"] = std::move(names);
    }
    return result;
}

boost::json::object McpArguments::createToolInputSchema(boost::json::object properties, std::vector<std::string> const& required)
{
    auto result = createObjectSchema(std::move(properties), required);
    // This member does two jobs: it tells the client that other names are refused, and it is what
    // the schema overload of checkArgumentNames looks for. Without it that check returns at once
    // and unknown arguments pass unnoticed.
    result["additionalProperties"] = false;
    return result;
}

boost::json::object McpArguments::createNumberProperty(std::string const& description, std::optional<double> minimum, std::optional<double> maximum)
{
    boost::json::object result;
    result["type"] = "number";
    result["description"] = description;
    if (minimum) {
        // The bound is written in its published form because toFloat compares against that form
        // too. Writing the raw value here could announce a limit that differs from the one
        // enforced.
        result["minimum"] = toPublishedBound(*minimum);
    }
    if (maximum) {
        result["maximum"] = toPublishedBound(*maximum);
    }
    return result;
}

boost::json::object McpArguments::createIntegerProperty(std::string const& description, std::optional<int64_t> minimum, std::optional<int64_t> maximum)
{
    boost::json::object result;
    result["type"] = "integer";
    result["description"] = description;
    // A bound that is not given leaves its keyword out, so the schema states no limit on that
    // side; the getters, by contrast, need both bounds.
    if (minimum) {
        result["minimum"] = *minimum;
    }
    if (maximum) {
        result["maximum"] = *maximum;
    }
    return result;
}

boost::json::object McpArguments::createBooleanProperty(std::string const& description)
{
    boost::json::object result;
    result["type"] = "boolean";
    result["description"] = description;
    return result;
}

boost::json::object McpArguments::createStringProperty(std::string const& description)
{
    boost::json::object result;
    result["type"] = "string";
    result["description"] = description;
    return result;
}

boost::json::object McpArguments::createEnumProperty(std::string const& description, std::vector<std::string> const& values)
{
    boost::json::object result;
    result["type"] = "string";
    result["description"] = description;
    boost::json::array valueArray;
    for (auto const& value : values) {
        valueArray.emplace_back(value);
    }
    result["enum"] = std::move(valueArray);
    return result;
}

boost::json::object McpArguments::createArrayProperty(std::string const& description, boost::json::object items, size_t minItems)
{
    boost::json::object result;
    result["type"] = "array";
    result["description"] = description;
    result["items"] = std::move(items);
    // Zero is what JSON Schema assumes without the keyword, so it is not written.
    if (minItems > 0) {
        result["minItems"] = minItems;
    }
    return result;
}

// Describes an outer array whose elements are arrays of exactly two numbers, such as [[1, 2], [3,
// 4.5]]. getPoints enforces the same shape, but takes its counts as separate parameters, so both
// calls need the same limits to agree.
boost::json::object McpArguments::createPointArrayProperty(std::string const& description, size_t minItems, size_t maxItems)
{
    boost::json::object number;
    number["type"] = "number";
    boost::json::object pair;
    pair["type"] = "array";
    pair["items"] = std::move(number);
    pair["minItems"] = 2;
    pair["maxItems"] = 2;

    boost::json::object result;
    result["type"] = "array";
    result["description"] = description;
    result["minItems"] = minItems;
    result["maxItems"] = maxItems;
    result["items"] = std::move(pair);
    return result;
}

// As a string an id keeps all its digits, while a client that reads JSON numbers as doubles would
// round ids beyond 2^53. The pattern demands at least one digit but sets no upper limit; toId does
// that. toId is also more lenient than this schema, since it takes plain non-negative integers.
boost::json::object McpArguments::createIdProperty(std::string const& description)
{
    boost::json::object result;
    result["type"] = "string";
    result["description"] = description;
    result["pattern"] = "^[0-9]+$";
    return result;
}

boost::json::object McpArguments::createIdArrayProperty(std::string const& description, size_t minItems)
{
    boost::json::object items;
    items["type"] = "string";
    items["pattern"] = "^[0-9]+$";
    return createArrayProperty(description, std::move(items), minItems);
}

boost::json::object McpArguments::createObjectProperty(std::string const& description)
{
    boost::json::object result;
    result["type"] = "object";
    result["description"] = description;
    return result;
}

// Without a "type" the schema admits any JSON value. getRequiredValue is the reader that fits it,
// as it tests presence alone.
boost::json::object McpArguments::createAnyProperty(std::string const& description)
{
    boost::json::object result;
    result["description"] = description;
    return result;
}

float McpArguments::getFloat(Arguments const& arguments, std::string_view name, float minimum, float maximum)
{
    auto const& value = require(arguments, name);
    if (!isNumber(value)) {
        fail(quoted(name) + " must be a number.");
    }
    return toFloat(value, quoted(name), minimum, maximum);
}

std::optional<float> McpArguments::getOptionalFloat(Arguments const& arguments, std::string_view name, float minimum, float maximum)
{
    return optional(arguments, name, [&] { return getFloat(arguments, name, minimum, maximum); });
}

// The order of the two tests chooses the message: 2.5 is told that it must be an integer, while
// 1e30 is whole, finds no place in an int64 and is told the range. 7.0 is accepted as 7. The
// bounds are compared in 64 bits, so the final cast cannot cut anything off.
int McpArguments::toInt(boost::json::value const& value, std::string_view name, int minimum, int maximum)
{
    if (!isWholeNumber(value)) {
        fail(quoted(name) + " must be an integer.");
    }
    auto number = toInt64(value);
    if (!number || *number < minimum || *number > maximum) {
        fail(quoted(name) + " must be between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".");
    }
    return static_cast<int>(*number);
}

int McpArguments::getInt(Arguments const& arguments, std::string_view name, int minimum, int maximum)
{
    return toInt(require(arguments, name), name, minimum, maximum);
}

std::optional<int> McpArguments::getOptionalInt(Arguments const& arguments, std::string_view name, int minimum, int maximum)
{
    return optional(arguments, name, [&] { return getInt(arguments, name, minimum, maximum); });
}

// One bad element fails the whole list, and its message names the argument but not the index. The
// count is tested last, so a wrong element is reported before a list that is too short.
std::vector<int> McpArguments::getInts(Arguments const& arguments, std::string_view name, size_t minCount, int minimum, int maximum)
{
    auto const& value = require(arguments, name);
    if (!value.is_array()) {
        fail(quoted(name) + " must be an array of integers.");
    }
    std::vector<int> result;
    for (auto const& element : value.get_array()) {
        result.emplace_back(toInt(element, name, minimum, maximum));
    }
    if (result.size() < minCount) {
        fail(quoted(name) + " needs at least " + StringHelper::formatCount(minCount, "integer") + ".");
    }
    return result;
}

std::optional<std::vector<int>> McpArguments::getOptionalInts(Arguments const& arguments, std::string_view name, size_t minCount, int minimum, int maximum)
{
    return optional(arguments, name, [&] { return getInts(arguments, name, minCount, minimum, maximum); });
}

bool McpArguments::getBool(Arguments const& arguments, std::string_view name)
{
    auto const& value = require(arguments, name);
    if (!value.is_bool()) {
        fail(quoted(name) + " must be a boolean.");
    }
    return value.get_bool();
}

std::optional<bool> McpArguments::getOptionalBool(Arguments const& arguments, std::string_view name)
{
    return optional(arguments, name, [&] { return getBool(arguments, name); });
}

std::string McpArguments::getString(Arguments const& arguments, std::string_view name)
{
    auto const& value = require(arguments, name);
    if (!value.is_string()) {
        fail(quoted(name) + " must be a string.");
    }
    auto const& text = value.get_string();
    // No name, path or text of this program holds one, and a path would be cut there by the system.
    if (text.find('\0') != boost::json::string::npos) {
        fail(quoted(name) + " must not contain a NUL character.");
    }
    return std::string(text);
}

std::optional<std::string> McpArguments::getOptionalString(Arguments const& arguments, std::string_view name)
{
    return optional(arguments, name, [&] { return getString(arguments, name); });
}

// The comparison is exact, so case matters. An absent argument gives nullopt and is not held
// against the list; a present one that matches none fails with all allowed values, joined as "a,
// b".
std::optional<std::string> McpArguments::getOptionalChoice(Arguments const& arguments, std::string_view name, std::vector<std::string> const& values)
{
    auto value = getOptionalString(arguments, name);
    if (value && std::find(values.begin(), values.end(), *value) == values.end()) {
        std::string list;
        for (auto const& allowed : values) {
            list += (list.empty() ? "" : ", ") + allowed;
        }
        fail(quoted(name) + " must be one of " + list + ".");
    }
    return value;
}

std::filesystem::path McpArguments::getFilePath(Arguments const& arguments, std::string_view name)
{
    auto text = getString(arguments, name);
    // The way through u8string makes the path read the bytes as UTF-8. Built from a plain string,
    // it would take them in the system's narrow encoding, which on Windows can garble names beyond
    // ASCII.
    auto result = std::filesystem::path(std::u8string(text.begin(), text.end()));
    // What counts as absolute depends on the platform: "/data" is absolute on Linux, but on
    // Windows it lacks the drive.
    if (!result.is_absolute()) {
        fail(quoted(name) + " must be an absolute path, but '" + text + "' is relative.");
    }
    return result;
}

// Takes a non-negative JSON integer or a string of decimal digits. Input that fails gets one of
// two messages: too large for an id, or not an id at all.
uint64_t McpArguments::toId(boost::json::value const& value, std::string_view name)
{
    if (value.is_uint64()) {
        return value.get_uint64();
    }
    if (value.is_int64() && value.get_int64() >= 0) {
        return static_cast<uint64_t>(value.get_int64());
    }
    auto tooLarge = [&] { fail(quoted(name) + " is too large for an id: ids are at most " + std::to_string(std::numeric_limits<uint64_t>::max()) + "."); };
    if (value.is_string()) {
        auto const& text = value.get_string();
        uint64_t result = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // from_chars stops at the first other character and still reports success, so "12a" would
        // pass as 12 without a further test. Knowing that there are only digits also keeps the
        // message right: "18446744073709551616" is too large, but the same digits followed by a
        // letter are no id. Leading zeros are accepted, "007" is 7.
        bool onlyDigits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (onlyDigits && error == std::errc::result_out_of_range) {
            tooLarge();
        }
        if (onlyDigits && error == std::errc() && end == text.data() + text.size()) {
            return result;
        }
    }
    // Beyond the unsigned range the JSON parser gives a double.
    if (value.is_double() && value.get_double() >= 18446744073709551616.0 && isWholeNumber(value)) {
        tooLarge();
    }
    // Reached by negative integers, by doubles such as 5.0 although they are whole, by the empty
    // string and strings with other characters, and by the remaining JSON types.
    fail(quoted(name) + " must be an id given as a string of decimal digits.");
}

uint64_t McpArguments::getId(Arguments const& arguments, std::string_view name)
{
    return toId(require(arguments, name), name);
}

std::optional<uint64_t> McpArguments::getOptionalId(Arguments const& arguments, std::string_view name)
{
    return optional(arguments, name, [&] { return getId(arguments, name); });
}

// Order and duplicates are kept, and duplicates count towards minCount: a caller that needs two
// different ids has to compare them itself.
std::vector<uint64_t> McpArguments::getIds(Arguments const& arguments, std::string_view name, size_t minCount)
{
    auto const& value = require(arguments, name);
    if (!value.is_array()) {
        fail(quoted(name) + " must be an array of ids.");
    }
    std::vector<uint64_t> result;
    for (auto const& element : value.get_array()) {
        result.emplace_back(toId(element, name));
    }
    if (result.size() < minCount) {
        fail(quoted(name) + " needs at least " + StringHelper::formatCount(minCount, "id") + ".");
    }
    return result;
}

std::vector<RealVector2D> McpArguments::getPoints(Arguments const& arguments, std::string_view name, size_t minCount, size_t maxCount)
{
    auto const& value = require(arguments, name);
    if (!value.is_array()) {
        fail(quoted(name) + " must be an array of [x, y] pairs.");
    }
    auto const& elements = value.get_array();
    // The upper limit is tested before anything is converted or reserved, so an overlong array
    // costs no work per element. The lower one waits until after the loop, where a malformed point
    // is reported first.
    if (elements.size() > maxCount) {
        fail(
            quoted(name) + " holds " + StringHelper::formatCount(elements.size(), "point") + ", but at most " + StringHelper::formatInteger(maxCount, ',')
            + " are allowed.");
    }
    std::vector<RealVector2D> result;
    result.reserve(elements.size());
    for (size_t index = 0; index < elements.size(); ++index) {
        auto const& element = elements[index];
        auto place = describeElement(name, index);
        // The tests depend on their order: the element must be known to be an array before its
        // size is read, and to have two entries before either is looked at.
        if (!element.is_array() || element.get_array().size() != 2 || !isNumber(element.get_array()[0]) || !isNumber(element.get_array()[1])) {
            fail(place + " must be an [x, y] pair of numbers.");
        }
        auto const& pair = element.get_array();
        // The full float range as bounds means that only numbers a float cannot hold are refused.
        // A 1e39 as the first coordinate of the third point fails with a place like
        // 'points'[2][0], instead of becoming an infinity.
        auto constexpr largest = std::numeric_limits<float>::max();
        result.emplace_back(RealVector2D{toFloat(pair[0], place + "[0]", -largest, largest), toFloat(pair[1], place + "[1]", -largest, largest)});
    }
    if (result.size() < minCount) {
        fail(quoted(name) + " needs at least " + StringHelper::formatCount(minCount, "point") + ".");
    }
    return result;
}

// The index counts from zero and stands outside the quotes, as in 'points'[2], so that it is not
// taken for a part of the name.
std::string McpArguments::describeElement(std::string_view name, size_t index)
{
    return quoted(name) + "[" + std::to_string(index) + "]";
}

// The objects are copied, so the result may outlive the arguments, unlike the reference that
// getObject returns.
std::vector<boost::json::object> McpArguments::getObjects(Arguments const& arguments, std::string_view name, size_t minCount)
{
    auto const& value = require(arguments, name);
    if (!value.is_array()) {
        fail(quoted(name) + " must be an array of objects.");
    }
    std::vector<boost::json::object> result;
    for (auto const& element : value.get_array()) {
        if (!element.is_object()) {
            fail(quoted(name) + " must be an array of objects.");
        }
        result.emplace_back(element.get_object());
    }
    if (result.size() < minCount) {
        fail(quoted(name) + " needs at least " + StringHelper::formatCount(minCount, "entry", "entries") + ".");
    }
    return result;
}

// Returns a reference into the arguments, which must stay alive and unchanged while it is used.
boost::json::object const& McpArguments::getObject(Arguments const& arguments, std::string_view name)
{
    auto const& value = require(arguments, name);
    if (!value.is_object()) {
        fail(quoted(name) + " must be an object.");
    }
    return value.get_object();
}

// Null stands for an absent argument only; one that is present but no object throws in getObject.
// The pointer has the same lifetime as that reference.
boost::json::object const* McpArguments::getOptionalObject(Arguments const& arguments, std::string_view name)
{
    return arguments.contains(name) ? &getObject(arguments, name) : nullptr;
}

boost::json::value const& McpArguments::getRequiredValue(Arguments const& arguments, std::string_view name)
{
    return require(arguments, name);
}

// Stops at the first unknown name in the order of the members. An empty list of allowed names
// means that no argument is accepted, and gets a message of its own because there would be nothing
// to list.
void McpArguments::checkArgumentNames(Arguments const& arguments, std::vector<std::string> const& allowedNames)
{
    for (auto const& member : arguments) {
        if (std::ranges::find(allowedNames, std::string_view(member.key())) != allowedNames.end()) {
            continue;
        }
        if (allowedNames.empty()) {
            fail("Unknown argument " + quoted(member.key()) + ", the tool takes no arguments.");
        }
        fail("Unknown argument " + quoted(member.key()) + ", allowed are: " + StringHelper::joinWithAnd(allowedNames) + ".");
    }
}

void McpArguments::checkArgumentNames(Arguments const& arguments, boost::json::object const& schema)
{
    auto additional = schema.find("additionalProperties");
    // Only an explicit false closes the schema. If the member is missing, true or a schema of its
    // own, other names are permitted and there is nothing to check.
    if (additional == schema.end() || additional->value() != false) {
        return;
    }
    std::vector<std::string> allowedNames;
    // A closed schema without properties leaves the list empty, so that any argument is refused as
    // one for a tool that takes none.
    if (auto properties = schema.find("properties"); properties != schema.end() && properties->value().is_object()) {
        for (auto const& property : properties->value().get_object()) {
            allowedNames.emplace_back(property.key());
        }
    }
    checkArgumentNames(arguments, allowedNames);
}

namespace
{
    // A text of a number beyond the doubles may be of any length; a message quotes its start.
    constexpr uint64_t MaxQuotedNumberBytes = 40;

    // Carries a find back up through the recursion: where the number stands, and the non-finite
    // double found there, by which checkNumbersInRange looks up the text that was sent.
    struct NumberBeyondTheDoubles
    {
        std::string path;  // below the value searched: "[3].weights[0]"
        double marker;
    };

    // The first number beyond the doubles in the value, in the order of its members; the path is built only on the way
    // back from one, so that a long array of points costs no text per element. Built in steps: one expression of
    // temporaries makes GCC 12 report a false -Wrestrict overlap.
    std::optional<NumberBeyondTheDoubles> findNumberBeyondTheDoubles(boost::json::value const& value)
    {
        if (auto const* object = value.if_object()) {
            for (auto const& member : *object) {
                if (auto found = findNumberBeyondTheDoubles(member.value())) {
                    // The path grows from the inside out, so each level puts its part in front,
                    // the key first and then the dot before it. For an argument a with the value
                    // [1, {"b": 1e999}] the inner object gives ".b", the array makes it "[1].b",
                    // and checkNumbersInRange adds the name: "a[1].b".
                    found->path.insert(0, std::string(member.key()));
                    found->path.insert(0, 1, '.');
                    return found;
                }
            }
        } else if (auto const* array = value.if_array()) {
            for (size_t index = 0; index < array->size(); ++index) {
                if (auto found = findNumberBeyondTheDoubles((*array)[index])) {
                    std::string element = "[";
                    element += std::to_string(index);
                    element += ']';
                    found->path.insert(0, element);
                    return found;
                }
            }
        } else if (value.is_double() && !std::isfinite(value.get_double())) {
            return NumberBeyondTheDoubles{.path = {}, .marker = value.get_double()};
        }
        return std::nullopt;
    }
}

// Gives the clearest message when it runs before the getters: to toInt an infinity is not a whole
// number, so a 1e999 would be reported there as not being an integer. givenTexts must be the list
// from the same parse as the arguments, since the marker leads to an index into it.
void McpArguments::checkNumbersInRange(Arguments const& arguments, std::vector<std::string> const& givenTexts)
{
    for (auto const& member : arguments) {
        auto const found = findNumberBeyondTheDoubles(member.value());
        if (!found) {
            continue;
        }
        auto const textIndex = ExactJsonParser::findOutOfRangeText(found->marker);
        std::string path(member.key());
        path += found->path;
        std::string message = quoted(std::string_view(path));
        message += " is ";
        // The index is used only if the marker yields one and it lies within the list; otherwise
        // the message says "a number" and still names the path.
        message += textIndex && *textIndex < givenTexts.size() ? StringHelper::truncate(givenTexts[*textIndex], MaxQuotedNumberBytes, 1) : "a number";
        message += ", beyond the largest number that kivo takes (";
        message += JsonText::writeShortestDouble(std::numeric_limits<double>::max());
        message += ") in size.";
        fail(message);
    }
}

// Passes writeCompactDouble as the writer for doubles, so 5.0 comes out as 5 and a widened 0.1f as
// 0.1. The text alone no longer shows whether a whole number was stored as a double or as an
// integer.
std::string McpArguments::toCompactJson(boost::json::value const& value)
{
    return JsonText::write(value, writeCompactDouble);
}
