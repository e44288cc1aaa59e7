/*
 * Drives JsonSerializationScope directly, without a record type in between. A scope is built
 * either on an output object for saving or on an input object for loading, and then receives one
 * add call per field. Wrong field lists end in std::logic_error and wrong input in
 * std::invalid_argument, and the tests pin down both the type and the message.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "Persister/Impl/Json/JsonSerializationScope.h"

// Faults of a field list, which no input can cause.
TEST(JsonSerializationScopeTests, keyWithoutJsonNameIsAFaultOfTheFieldList)
{
    boost::json::object output;
    JsonSerializationScope saveScope(output, JsonSerializationOptions(), "");
    int32_t member = 1;
    try {
        saveScope.add(SerializationKey{5, nullptr}, member, 0, FieldBounds::Unrestricted);
        FAIL() << "no exception";
    } catch (std::logic_error const& exception) {
        EXPECT_STREQ(exception.what(), "The serialization key 5 has no JSON name.");
    }
    // The fault must be noticed before anything is written for the key.
    EXPECT_TRUE(output.empty());

    // The input is empty, so the missing name has to be found even when there is no member to
    // read.
    boost::json::object const input;
    JsonSerializationScope loadScope(input, "", false);
    EXPECT_THROW(loadScope.add(SerializationKey{5, nullptr}, member, 0, FieldBounds::Unrestricted), std::logic_error);
}

TEST(JsonSerializationScopeTests, jsonNameUsedTwiceIsAFaultOfTheFieldList)
{
    int32_t member = 1;
    boost::json::object output;
    // The path given to the scope is put before the name, which makes "age" appear as 'cell.age'
    // in the message.
    JsonSerializationScope saveScope(output, JsonSerializationOptions(), "cell");
    saveScope.add(SerializationKey{1, "age"}, member, 0, FieldBounds::Unrestricted);
    try {
        saveScope.add(SerializationKey{2, "age"}, member, 0, FieldBounds::Unrestricted);
        FAIL() << "no exception";
    } catch (std::logic_error const& exception) {
        EXPECT_STREQ(exception.what(), "The JSON name 'cell.age' is used twice.");
    }

    boost::json::object const input;
    JsonSerializationScope loadScope(input, "", false);
    // Neither call finds "age" in the empty input, yet the first one must still mark the name as
    // used for the second to fail.
    loadScope.add(SerializationKey{1, "age"}, member, 0, FieldBounds::Unrestricted);
    EXPECT_THROW(loadScope.add(SerializationKey{2, "age"}, member, 0, FieldBounds::Unrestricted), std::logic_error);
}

TEST(JsonSerializationScopeTests, unknownFieldIsReportedAfterAllFieldsWithTheHandledNamesSorted)
{
    auto input = boost::json::parse(R"({"b": 1, "zeta": 2})").as_object();
    JsonSerializationScope scope(input, "top", false);
    int32_t b = 0;
    int32_t a = 0;
    scope.add(SerializationKey{0, "b"}, b, 0, FieldBounds::Unrestricted);
    // "a" is absent from the input but still belongs to the allowed names. It is added after "b"
    // although the message lists "a, b", which shows the sorting.
    scope.add(SerializationKey{1, "a"}, a, 0, FieldBounds::Unrestricted);
    try {
        scope.checkUnknownFields();
        FAIL() << "no exception";
    } catch (std::invalid_argument const& exception) {
        EXPECT_STREQ(exception.what(), "'top.zeta': unknown field, allowed are: a, b");
    }
    // The field was read by its add call, before the check threw, so a failed check does not undo
    // values already stored.
    EXPECT_EQ(b, 1);
}
