#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "Base/Vector2D.h"

// How every agent tool publishes its input schema and reads its arguments. Getters fail with an
// std::invalid_argument whose message is what the agent reads; they never apply defaults. Free of shared
// state, callable from any thread.
class McpArguments
{
public:
    static boost::json::object createObjectSchema(boost::json::object properties, std::vector<std::string> const& required);
    // The input schema of a tool: an object schema that allows no arguments besides its properties.
    static boost::json::object createToolInputSchema(boost::json::object properties, std::vector<std::string> const& required);
    // Bounds that are floats, as the getters check them, are written with the float's shortest decimal digits
    // (0.1, not 0.10000000149011612), so that a client checking the schema accepts what the getter accepts.
    static boost::json::object
    createNumberProperty(std::string const& description, std::optional<double> minimum = std::nullopt, std::optional<double> maximum = std::nullopt);
    static boost::json::object
    createIntegerProperty(std::string const& description, std::optional<int64_t> minimum = std::nullopt, std::optional<int64_t> maximum = std::nullopt);
    static boost::json::object createBooleanProperty(std::string const& description);
    static boost::json::object createStringProperty(std::string const& description);
    static boost::json::object createEnumProperty(std::string const& description, std::vector<std::string> const& values);
    static boost::json::object createArrayProperty(std::string const& description, boost::json::object items, size_t minItems = 0);
    static boost::json::object createPointArrayProperty(std::string const& description, size_t minItems, size_t maxItems);
    static boost::json::object createIdProperty(std::string const& description);
    static boost::json::object createIdArrayProperty(std::string const& description, size_t minItems = 0);
    static boost::json::object createObjectProperty(std::string const& description);
    static boost::json::object createAnyProperty(std::string const& description);

    using Arguments = boost::json::object;

    static float getFloat(Arguments const& arguments, std::string_view name, float minimum, float maximum);
    static std::optional<float> getOptionalFloat(Arguments const& arguments, std::string_view name, float minimum, float maximum);
    static int getInt(Arguments const& arguments, std::string_view name, int minimum, int maximum);
    static std::optional<int> getOptionalInt(Arguments const& arguments, std::string_view name, int minimum, int maximum);
    static std::vector<int> getInts(Arguments const& arguments, std::string_view name, size_t minCount, int minimum, int maximum);
    static std::optional<std::vector<int>> getOptionalInts(Arguments const& arguments, std::string_view name, size_t minCount, int minimum, int maximum);
    static bool getBool(Arguments const& arguments, std::string_view name);
    static std::optional<bool> getOptionalBool(Arguments const& arguments, std::string_view name);
    static std::string getString(Arguments const& arguments, std::string_view name);
    static std::optional<std::string> getOptionalString(Arguments const& arguments, std::string_view name);
    // One of the values of an enum property.
    static std::optional<std::string> getOptionalChoice(Arguments const& arguments, std::string_view name, std::vector<std::string> const& values);
    // Only absolute paths: relative ones would depend on the working folder of the program.
    static std::filesystem::path getFilePath(Arguments const& arguments, std::string_view name);
    static uint64_t getId(Arguments const& arguments, std::string_view name);
    static std::optional<uint64_t> getOptionalId(Arguments const& arguments, std::string_view name);
    static std::vector<uint64_t> getIds(Arguments const& arguments, std::string_view name, size_t minCount);
    // Every point is named by its index in messages: "'points'[3] must be an [x, y] pair of numbers."
    static std::vector<RealVector2D> getPoints(Arguments const& arguments, std::string_view name, size_t minCount, size_t maxCount);
    // How messages name an element of an array argument: 'points'[3].
    static std::string describeElement(std::string_view name, size_t index);
    static std::vector<boost::json::object> getObjects(Arguments const& arguments, std::string_view name, size_t minCount);
    // A reference into the arguments; the optional form gives null when the member is absent.
    static boost::json::object const& getObject(Arguments const& arguments, std::string_view name);
    static boost::json::object const* getOptionalObject(Arguments const& arguments, std::string_view name);
    static boost::json::value const& getRequiredValue(Arguments const& arguments, std::string_view name);

    // Fails at the first member, in the object's order, that is not one of the allowed names.
    static void checkArgumentNames(Arguments const& arguments, std::vector<std::string> const& allowedNames);
    // The same for the properties of a schema that allows no others; a schema open to others accepts any name.
    static void checkArgumentNames(Arguments const& arguments, boost::json::object const& schema);

    // Fails at the first number, in the object's order, that lies beyond the doubles (1e400; ExactJsonParser),
    // naming the argument and the number as the client wrote it, where givenTexts holds it.
    static void checkNumbersInRange(Arguments const& arguments, std::vector<std::string> const& givenTexts);

    // No spaces or line breaks; doubles that came from floats are written with the float's shortest digits.
    static std::string toCompactJson(boost::json::value const& value);

private:
    static int toInt(boost::json::value const& value, std::string_view name, int minimum, int maximum);
    static uint64_t toId(boost::json::value const& value, std::string_view name);
};
