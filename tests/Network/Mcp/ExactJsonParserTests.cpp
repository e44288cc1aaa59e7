/*
 * Checks that the parser turns number texts into the nearest double, marks those beyond the range
 * of doubles, and otherwise builds the same values as Boost.JSON. Most texts go through the two
 * helpers; the test of marked numbers drives the parser itself, since it also has to take the kept
 * texts from it.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "Network/ExactJsonParser.h"

namespace
{
    // Hands the whole text over in one write, which also has to report a document that ends too
    // early; the value is released only when there was no error.
    std::optional<boost::json::value> tryParse(std::string const& text)
    {
        ExactJsonParser parser({}, {});
        boost::json::error_code errorCode;
        parser.write(text.data(), text.size(), errorCode);
        if (errorCode) {
            return std::nullopt;
        }
        return parser.release();
    }

    // On an error it notes the failure and goes on with null, so callers check the kind before
    // they access the value.
    boost::json::value parse(std::string const& text)
    {
        auto result = tryParse(text);
        EXPECT_TRUE(result.has_value()) << text;
        return result.value_or(nullptr);
    }

    // The step depends on the size of the value: above 100 it is 2^-46, about 1.42e-14.
    double nextAbove(double value)
    {
        return std::nextafter(value, std::numeric_limits<double>::infinity());
    }
}

// A number reaches the tools as the double nearest to its text, also where its last digit is all that parts it
// from a bound; one too small for the doubles is the nearest, 0.
TEST(ExactJsonParserTests, numbersAreTheDoubleNearestToTheirText)
{
    struct Case
    {
        std::string text;
        double expected;
    };
    // 16777216 is 2^24, where doubles lie 2^-28 apart, about 3.73e-9. The 2e-9 in the text is more
    // than half of that, so the number rounds up; without its last digit it would be 16777216
    // itself.
    for (auto const& [text, expected] : std::vector<Case>{
             {"100.00000000000001", nextAbove(100)},
             {"100.0000000000000142", nextAbove(100)},
             {"16777216.000000002", nextAbove(16777216)},
             {"-100.00000000000001", -nextAbove(100)},
             {"0.30000000000000004", 0.30000000000000004},
             {"1.5e3", 1500},
             {"1e-999", 0},
             {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
             {"1." + std::string(2000, '0') + "1", 1},
         }) {
        auto const value = parse("[" + text + "]");
        ASSERT_TRUE(value.is_array() && value.get_array().size() == 1 && value.get_array()[0].is_double()) << text;
        EXPECT_EQ(expected, value.get_array()[0].get_double()) << text;
    }
}

// An infinity would be written back as null and taken as the largest value of a field: a number beyond the doubles
// is marked instead, with its text as given.
TEST(ExactJsonParserTests, numbersBeyondTheDoublesAreMarkedWithTheirText)
{
    // Four numbers beyond the range come before the repeated ones, so four more are marked than
    // texts are kept and the last number has none.
    std::string text = "[1e400,-1e400,1.5,2e308,1" + std::string(400, '0') + ".5";
    for (size_t i = 0; i < ExactJsonParser::MaxKeptOutOfRangeTexts; ++i) {
        text += ",9e999";
    }
    text += "]";
    ExactJsonParser parser({}, {});
    boost::json::error_code errorCode;
    parser.write(text.data(), text.size(), errorCode);
    ASSERT_FALSE(errorCode);
    auto const value = parser.release();
    auto const texts = parser.takeOutOfRangeNumbers();
    auto const& numbers = value.get_array();

    ASSERT_EQ(ExactJsonParser::MaxKeptOutOfRangeTexts, texts.size());
    EXPECT_EQ(
        (std::vector<std::string>{"1e400", "-1e400", "2e308", "1" + std::string(400, '0') + ".5", "9e999"}),
        std::vector<std::string>(texts.begin(), texts.begin() + 5));
    // The position in the array and that of the text part after 1.5, which is in range and takes
    // no text: number 3 has text 2.
    for (auto const& [index, expectedText, negative] : std::vector<std::tuple<size_t, std::optional<size_t>, bool>>{
             {0, 0, false}, {1, 1, true}, {3, 2, false}, {4, 3, false}, {numbers.size() - 1, std::nullopt, false}}) {
        auto const number = numbers[index].get_double();
        EXPECT_TRUE(std::isnan(number)) << index;
        EXPECT_EQ(negative, std::signbit(number)) << index;
        EXPECT_EQ(expectedText, ExactJsonParser::findOutOfRangeText(number)) << index;
    }
    EXPECT_EQ(1.5, numbers[2].get_double());
    EXPECT_EQ(std::nullopt, ExactJsonParser::findOutOfRangeText(1.5));
}

TEST(ExactJsonParserTests, documentsKeepTheirStructureAndKinds)
{
    auto const value = parse(R"({"a":[1,-2,18446744073709551615,2.5,true,null,"t\u00e9xt"],"b":{"c":0.1}})");
    auto const expected = boost::json::parse(R"({"a":[1,-2,18446744073709551615,2.5,true,null,"t\u00e9xt"],"b":{"c":0.1}})");
    EXPECT_EQ(expected, value);
    // Boost.JSON takes signed and unsigned integers of equal value as equal, so the comparison
    // above would not notice a changed kind.
    EXPECT_TRUE(value.at("a").at(0).is_int64());
    EXPECT_TRUE(value.at("a").at(2).is_uint64());

    for (auto const* broken : {"{", "[1,]", "1 2", "{\"a\":1}x", "", "[1e]"}) {
        EXPECT_FALSE(tryParse(broken).has_value()) << broken;
    }
}
