/*
 * Calls the functions of McpArguments with small inputs and compares the result, or the wording of
 * the failure, with a literal. Four of the five tests are tables run by a loop, so a new case is a
 * new row. The helper arguments turns a JSON text into the object that a getter reads, and
 * failureOf turns a thrown std::invalid_argument into its message, so that refusal and acceptance
 * can both be compared as plain strings. The test of accepted forms shares one parsed object among
 * many getters, and that object has to outlive the reference and the pointer that getObject and
 * getOptionalObject return into it.
 */
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpArguments.h"

namespace
{
    // The text has to be valid JSON with an object at its root, as the arguments of a tool call
    // are. The result owns its data, so the text may be a temporary.
    boost::json::object arguments(std::string const& json)
    {
        return boost::json::parse(json).as_object();
    }

    // Runs read and gives back the message of the std::invalid_argument it throws. An exception of
    // another type is not caught: it leaves the helper and fails the test, so a getter that
    // refuses an argument with the wrong exception type is noticed too.
    std::string failureOf(std::function<void()> const& read)
    {
        try {
            read();
        } catch (std::invalid_argument const& exception) {
            // The return type copies the text out, which is needed because what() points into an
            // exception that ends with this handler.
            return exception.what();
        }
        // A fixed marker instead of an empty string, so that rows which expect acceptance can name
        // it and a getter that wrongly accepts shows up clearly in the mismatch.
        return "no failure";
    }
}

TEST(McpArgumentsTests, schemasKeepTheirMemberOrder)
{
    using A = McpArguments;
    // A schema as the builder returns it, with the exact text it has to serialize to.
    struct Case
    {
        boost::json::object schema;
        std::string expected;
    };
    // Two rules are easy to miss in the rows. A minimum count of 0 leaves minItems out for
    // createArrayProperty, but createPointArrayProperty writes "minItems":0. A float bound is
    // written by its shortest decimal: 0.1f appears as 1E-1, where a plain widening to double
    // would give 0.10000000149011612. A bound of std::nullopt writes no member, as the row with
    // only a maximum of 2.5 shows.
    for (auto const& [schema, expected] : std::vector<Case>{
             {A::createObjectSchema({}, {}), R"({"type":"object","properties":{}})"},
             {A::createObjectSchema({{"a", A::createBooleanProperty("d")}}, {"a"}),
              R"({"type":"object","properties":{"a":{"type":"boolean","description":"d"}},"required":["a"]})"},
             {A::createNumberProperty("d", std::nullopt, 2.5), R"({"type":"number","description":"d","maximum":2.5E0})"},
             {A::createNumberProperty("d", 0.1f, 200.0f), R"({"type":"number","description":"d","minimum":1E-1,"maximum":2E2})"},
             {A::createNumberProperty("d", -0.3f, 0.1), R"({"type":"number","description":"d","minimum":-3E-1,"maximum":1E-1})"},
             {A::createNumberProperty("d", std::nullopt, std::numeric_limits<float>::max()), R"({"type":"number","description":"d","maximum":3.4028235E38})"},
             {A::createIntegerProperty("d", 1, 10), R"({"type":"integer","description":"d","minimum":1,"maximum":10})"},
             {A::createEnumProperty("d", {"x", "y"}), R"({"type":"string","description":"d","enum":["x","y"]})"},
             {A::createArrayProperty("d", A::createStringProperty("s"), 0),
              R"({"type":"array","description":"d","items":{"type":"string","description":"s"}})"},
             {A::createIdArrayProperty("d", 2), R"({"type":"array","description":"d","items":{"type":"string","pattern":"^[0-9]+$"},"minItems":2})"},
             {A::createPointArrayProperty("d", 0, 5),
              R"({"type":"array","description":"d","minItems":0,"maxItems":5,"items":{"type":"array","items":{"type":"number"},"minItems":2,"maxItems":2}})"},
             {A::createIdProperty("d"), R"({"type":"string","description":"d","pattern":"^[0-9]+$"})"},
             {A::createObjectProperty("d"), R"({"type":"object","description":"d"})"},
             {A::createAnyProperty("d"), R"({"description":"d"})"},
         }) {
        // Compared as text because the equality of two boost::json objects ignores the order of
        // their members, so a reordered schema would pass unnoticed. It also pins the notation of
        // the numbers, such as 2E2 for 200.
        EXPECT_EQ(expected, boost::json::serialize(schema));
    }
}

TEST(McpArgumentsTests, gettersRejectWhatDoesNotFit)
{
    using A = McpArguments;
    // One refusal: the arguments, the getter call that has to fail on them, and the message.
    struct Case
    {
        std::string json;
        // The value that the getter returns is dropped, since only the exception matters here.
        // Each row fixes its own bounds and minimum counts inside its lambda.
        std::function<void(boost::json::object const&)> read;
        // The whole message, not a part of it, so a change of wording in a getter has to be
        // repeated here.
        std::string expected;
    };
    // Integers reach getInt in several kinds, because boost::json parses 3000000000 as a signed,
    // 18446744073709551615 as an unsigned 64 bit number and 1e30 as a double; each has to fail the
    // range check instead of wrapping into it. Faulty elements are reported before a short array:
    // ["1","x"] with a minimum of 3 names the bad id, not the count. A null counts as a present
    // value of the wrong type, even for the optional getters. For the rounding rows, 1.00000001
    // would become 1.0f and so seem to meet the bound 1.
    for (auto const& [json, read, expected] : std::vector<Case>{
             {R"({})", [](auto const& a) { A::getFloat(a, "x", 0, 1); }, "Missing argument 'x'."},
             {R"({"x":"1"})", [](auto const& a) { A::getFloat(a, "x", 0, 1); }, "'x' must be a number."},
             {R"({"x":1.5})", [](auto const& a) { A::getFloat(a, "x", 0, 1); }, "'x' must be between 0 and 1."},
             {R"({"x":-1})", [](auto const& a) { A::getFloat(a, "x", 0, 1000000); }, "'x' must be between 0 and 1e+06."},
             {R"({"x":200000})", [](auto const& a) { A::getFloat(a, "x", 0.5f, 100000); }, "'x' must be between 0.5 and 1e+05."},
             {R"({"x":null})", [](auto const& a) { A::getOptionalFloat(a, "x", 0, 1); }, "'x' must be a number."},
             {R"({"x":7.5})", [](auto const& a) { A::getInt(a, "x", 0, 100); }, "'x' must be an integer."},
             {R"({"x":3000000000})", [](auto const& a) { A::getInt(a, "x", 0, 100); }, "'x' must be between 0 and 100."},
             {R"({"x":18446744073709551615})", [](auto const& a) { A::getInt(a, "x", 0, 100); }, "'x' must be between 0 and 100."},
             {R"({"x":9223372036854775808})", [](auto const& a) { A::getInt(a, "x", 1, 100); }, "'x' must be between 1 and 100."},
             {R"({"x":-9.3e18})", [](auto const& a) { A::getInt(a, "x", 1, 100); }, "'x' must be between 1 and 100."},
             {R"({"x":1e30})", [](auto const& a) { A::getInt(a, "x", 0, 100); }, "'x' must be between 0 and 100."},
             {R"({"x":[1,1e30]})", [](auto const& a) { A::getInts(a, "x", 1, 0, 9); }, "'x' must be between 0 and 9."},
             {R"({"x":"7"})", [](auto const& a) { A::getInt(a, "x", 0, 100); }, "'x' must be an integer."},
             {R"({"x":true})", [](auto const& a) { A::getInt(a, "x", 0, 100); }, "'x' must be an integer."},
             {R"({"x":null})", [](auto const& a) { A::getOptionalInt(a, "x", 0, 100); }, "'x' must be an integer."},
             {R"({"x":5})", [](auto const& a) { A::getInts(a, "x", 1, 0, 9); }, "'x' must be an array of integers."},
             {R"({"x":[1,12]})", [](auto const& a) { A::getInts(a, "x", 1, 0, 9); }, "'x' must be between 0 and 9."},
             {R"({"x":[1]})", [](auto const& a) { A::getInts(a, "x", 2, 0, 9); }, "'x' needs at least 2 integers."},
             {R"({"x":"true"})", [](auto const& a) { A::getBool(a, "x"); }, "'x' must be a boolean."},
             {R"({"x":1})", [](auto const& a) { A::getBool(a, "x"); }, "'x' must be a boolean."},
             {R"({"x":1})", [](auto const& a) { A::getString(a, "x"); }, "'x' must be a string."},
             {R"({"x":[]})", [](auto const& a) { A::getFilePath(a, "x"); }, "'x' must be a string."},
             {R"({"x":"a\u0000b"})", [](auto const& a) { A::getString(a, "x"); }, "'x' must not contain a NUL character."},
             {R"({"x":"/tmp/passwd\u0000.sim"})", [](auto const& a) { A::getFilePath(a, "x"); }, "'x' must not contain a NUL character."},
             {R"({"x":"world.sim"})", [](auto const& a) { A::getFilePath(a, "x"); }, "'x' must be an absolute path, but 'world.sim' is relative."},
             {R"({"x":"~/world.sim"})", [](auto const& a) { A::getFilePath(a, "x"); }, "'x' must be an absolute path, but '~/world.sim' is relative."},
             {R"({"x":"-42"})", [](auto const& a) { A::getId(a, "x"); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":"4 2"})", [](auto const& a) { A::getId(a, "x"); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":""})", [](auto const& a) { A::getId(a, "x"); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":"18446744073709551616"})", [](auto const& a) { A::getId(a, "x"); }, "'x' is too large for an id: ids are at most 18446744073709551615."},
             {R"({"x":"12345678901234567890123"})",
              [](auto const& a) { A::getId(a, "x"); },
              "'x' is too large for an id: ids are at most 18446744073709551615."},
             {R"({"x":18446744073709551616})", [](auto const& a) { A::getId(a, "x"); }, "'x' is too large for an id: ids are at most 18446744073709551615."},
             {R"({"x":["1","99999999999999999999"]})",
              [](auto const& a) { A::getIds(a, "x", 1); },
              "'x' is too large for an id: ids are at most 18446744073709551615."},
             {R"({"x":"1234567890123456789x"})", [](auto const& a) { A::getId(a, "x"); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":-42})", [](auto const& a) { A::getId(a, "x"); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":42.0})", [](auto const& a) { A::getId(a, "x"); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":"1"})", [](auto const& a) { A::getIds(a, "x", 1); }, "'x' must be an array of ids."},
             {R"({"x":["1","x"]})", [](auto const& a) { A::getIds(a, "x", 3); }, "'x' must be an id given as a string of decimal digits."},
             {R"({"x":["1"]})", [](auto const& a) { A::getIds(a, "x", 3); }, "'x' needs at least 3 ids."},
             {R"({"x":{}})", [](auto const& a) { A::getPoints(a, "x", 1, 5); }, "'x' must be an array of [x, y] pairs."},
             {R"({"x":[[0,1],[0,1,2]]})", [](auto const& a) { A::getPoints(a, "x", 1, 5); }, "'x'[1] must be an [x, y] pair of numbers."},
             {R"({"x":[[0,"1"]]})", [](auto const& a) { A::getPoints(a, "x", 1, 5); }, "'x'[0] must be an [x, y] pair of numbers."},
             {R"({"x":[[0,1]]})", [](auto const& a) { A::getPoints(a, "x", 2, 5); }, "'x' needs at least 2 points."},
             {R"({"x":[]})", [](auto const& a) { A::getPoints(a, "x", 1, 5); }, "'x' needs at least 1 point."},
             {R"({"x":[[0,1],[0,1],[0,1]]})", [](auto const& a) { A::getPoints(a, "x", 1, 2); }, "'x' holds 3 points, but at most 2 are allowed."},
             // Beyond the float range a coordinate would become an infinity the client never sent.
             {R"({"x":[[0,1],[2,3.5e38]]})",
              [](auto const& a) { A::getPoints(a, "x", 1, 5); },
              "'x'[1][1] must be between -3.4028235e+38 and 3.4028235e+38, but is 3.5e+38."},
             {R"({"x":[[-1e39,0]]})",
              [](auto const& a) { A::getPoints(a, "x", 1, 5); },
              "'x'[0][0] must be between -3.4028235e+38 and 3.4028235e+38, but is -1e+39."},
             {R"({"x":3.5e38})", [](auto const& a) { A::getFloat(a, "x", 0, 16777216); }, "'x' must be between 0 and 16777216, but is 3.5e+38."},
             {R"({"x":-1e999})",
              [](auto const& a) { A::getFloat(a, "x", 0, 16777216); },
              "'x' must be between 0 and 16777216, but is beyond the range of a double."},
             // Just beyond a bound a number rounds to the float of the bound: it is checked before the rounding.
             {R"({"x":16777217})", [](auto const& a) { A::getFloat(a, "x", 0, 16777216); }, "'x' must be between 0 and 16777216, but is 16777217."},
             {R"({"x":16777216.001})", [](auto const& a) { A::getFloat(a, "x", 0, 16777216); }, "'x' must be between 0 and 16777216, but is 16777216.001."},
             {R"({"x":1.00000001})", [](auto const& a) { A::getFloat(a, "x", 0, 1); }, "'x' must be between 0 and 1, but is 1.00000001."},
             {R"({"x":-1e-46})", [](auto const& a) { A::getFloat(a, "x", 0, 1); }, "'x' must be between 0 and 1, but is -1e-46."},
             {R"({"x":[{},1]})", [](auto const& a) { A::getObjects(a, "x", 1); }, "'x' must be an array of objects."},
             {R"({"x":[]})", [](auto const& a) { A::getObjects(a, "x", 1); }, "'x' needs at least 1 entry."},
             {R"({"y":1})", [](auto const& a) { A::getRequiredValue(a, "x"); }, "Missing argument 'x'."},
             {R"({"x":"x"})", [](auto const& a) { A::getObject(a, "x"); }, "'x' must be an object."},
             {R"({"x":[1,2]})", [](auto const& a) { A::getOptionalObject(a, "x"); }, "'x' must be an object."},
             {R"({"x":null})", [](auto const& a) { A::getOptionalObject(a, "x"); }, "'x' must be an object."},
             {R"({})", [](auto const& a) { A::getObject(a, "x"); }, "Missing argument 'x'."},
         }) {
        auto args = arguments(json);
        // A getter that accepts the input yields "no failure", which matches no row of this table.
        // The JSON text is printed with a mismatch because the loop gives all rows the same source
        // line.
        EXPECT_EQ(expected, failureOf([&] { read(args); })) << json;
    }
}

TEST(McpArgumentsTests, gettersAcceptEveryAllowedForm)
{
    using A = McpArguments;
    // One object holds a member for each accepted form. The pairs matter: id1 is a string with
    // leading zeros and id2 a number, ids mixes both kinds, and i is a double without a fraction.
    auto args = arguments(
        R"({"f":2,"i":7.0,"ints":[1,2],"b":false,"s":"text","id1":"0042","id2":42,"ids":["1",2],"points":[[0,1],[2.5,3]],"objects":[{"a":1}],"n":null,"o":{"a":2}})");
    EXPECT_EQ(2.0f, A::getFloat(args, "f", 0, 10));
    // A float bound stands for its shortest decimal, as the schema writes it: 0.1 meets the bound 0.1f.
    EXPECT_EQ(0.1f, A::getFloat(arguments(R"({"x":0.1})"), "x", 0.1f, 0.3f));
    // The upper bound is inclusive as well. The next line does the same at 16777216, which is
    // 2^24: the next integer, 16777217, has no float of its own, and the table of refusals turns
    // it down.
    EXPECT_EQ(0.3f, A::getFloat(arguments(R"({"x":0.3})"), "x", 0.1f, 0.3f));
    EXPECT_EQ(16777216.0f, A::getFloat(arguments(R"({"x":16777216})"), "x", 0, 16777216));
    // 7.0 is taken as the integer 7, while 7.5 is refused above. Ids are stricter: there 42.0 is
    // refused although its value is whole.
    EXPECT_EQ(7, A::getInt(args, "i", 0, 10));
    // The first number after the name is the least count of elements and the other two are the
    // bounds of each element. The array has exactly two, so the minimum is met and not exceeded.
    EXPECT_EQ((std::vector<int>{1, 2}), A::getInts(args, "ints", 2, 0, 9));
    EXPECT_FALSE(A::getBool(args, "b"));
    EXPECT_EQ("text", A::getString(args, "s"));
    // Leading zeros do not change an id and do not make it octal: "0042" is 42, the same as the
    // number 42 below.
    EXPECT_EQ(42u, A::getId(args, "id1"));
    EXPECT_EQ(42u, A::getId(args, "id2"));
    EXPECT_EQ((std::vector<uint64_t>{1, 2}), A::getIds(args, "ids", 2));
    // The last two numbers are the least and the greatest count of points, so an array of exactly
    // two meets both limits at once.
    EXPECT_EQ((std::vector<RealVector2D>{{0, 1}, {2.5f, 3}}), A::getPoints(args, "points", 2, 2));
    EXPECT_EQ(1, A::getObjects(args, "objects", 1).at(0).at("a"));
    // A null is present, so getRequiredValue returns it; only an absent name is a missing
    // argument.
    EXPECT_TRUE(A::getRequiredValue(args, "n").is_null());
    // Absence is no failure for the optional getters, and the range is not applied to it.
    EXPECT_FALSE(A::getOptionalInt(args, "missing", 0, 1));
    // The addresses are compared, not the contents: the getter returns a reference to the object
    // inside args, not a copy. Such a result must not be used after the arguments are gone.
    EXPECT_EQ(&args.at("o").get_object(), &A::getObject(args, "o"));
    EXPECT_EQ(&args.at("o").get_object(), A::getOptionalObject(args, "o"));
    // The null pointer stands for an absent name only. A present value that is not an object, null
    // included, throws instead.
    EXPECT_EQ(nullptr, A::getOptionalObject(args, "missing"));
    // The largest 64 bit value is still an id, and one more, 18446744073709551616, is refused as
    // too large above. Together the two rows fix the limit exactly.
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), A::getId(arguments(R"({"x":"18446744073709551615"})"), "x"));
}

TEST(McpArgumentsTests, argumentNamesOutsideAClosedSchemaAreRefused)
{
    using A = McpArguments;
    // The empty list at the end names the required arguments, so neither count nor name has to be
    // sent.
    auto closed = A::createToolInputSchema({{"count", A::createIntegerProperty("c")}, {"name", A::createStringProperty("n")}}, {});
    // This member is what makes the schema closed, and clients see it too. The last row below uses
    // createObjectSchema, which does not close the schema, and there an unknown name passes.
    EXPECT_EQ(false, closed.at("additionalProperties"));
    struct Case
    {
        boost::json::object schema;
        std::string json;
        std::string expected;
    };
    // The name with a NUL inside is compared over its full length: cut at the NUL it would read
    // count and be accepted. The message shows that NUL as an escape, so the text stays readable.
    for (auto const& [schema, json, expected] : std::vector<Case>{
             {closed, R"({"count":1,"name":"x"})", "no failure"},
             {closed, R"({"count":1,"cont":50})", "Unknown argument 'cont', allowed are: count and name."},
             {closed, R"({"count\u0000x":1})", "Unknown argument 'count\\u0000x', allowed are: count and name."},
             {A::createToolInputSchema({}, {}), R"({"x":1})", "Unknown argument 'x', the tool takes no arguments."},
             {A::createObjectSchema({{"count", A::createIntegerProperty("c")}}, {}), R"({"anything":1})", "no failure"},
         }) {
        // Only names are checked. The getters judge values, and a required argument that is absent
        // is not reported here either, since no row expects it.
        EXPECT_EQ(expected, failureOf([&] { A::checkArgumentNames(arguments(json), schema); })) << json;
    }
}

TEST(McpArgumentsTests, compactJsonWritesShortNumbers)
{
    // A value and its compact text, which differs from what boost::json::serialize writes: 2.5
    // stays 2.5 here and is 2.5E0 there.
    struct Case
    {
        boost::json::value value;
        std::string expected;
    };
    // The switch to an exponent lies between 1e14, written with all its digits, and 1e15. Infinity
    // and NaN have no JSON form and become null, and a negative zero loses its sign.
    // 0.30000001192092896 is 0.3f widened to double, and it is written as 0.3 again. Text in UTF-8
    // passes through unescaped, while quotes are escaped.
    for (auto const& [value, expected] : std::vector<Case>{
             {5.0, "5"},
             {-0.0, "0"},
             {static_cast<double>(0.1f), "0.1"},
             {0.1, "0.1"},
             {1e15, "1e+15"},
             {1e14, "100000000000000"},
             {std::numeric_limits<double>::infinity(), "null"},
             {std::numeric_limits<double>::quiet_NaN(), "null"},
             {0.30000001192092896, "0.3"},
             {boost::json::object{{"a", 1}, {"b", "x\"y"}}, R"({"a":1,"b":"x\"y"})"},
             {boost::json::array{true, nullptr, 2.5, "\xc3\xa4"}, "[true,null,2.5,\"\xc3\xa4\"]"},
         }) {
        EXPECT_EQ(expected, McpArguments::toCompactJson(value));
    }
}
