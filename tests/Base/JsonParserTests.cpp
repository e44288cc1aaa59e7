/*
 * Checks how JsonParser::encodeDecode moves one float, int or bool between a variable and a dotted
 * path in a boost property tree. The task argument picks the direction: Encode stores the value as
 * text, Decode parses that text back into the variable or assigns the given default. The bool
 * result matters when decoding, where true reports a missing node. The tests build their own
 * trees, so they share no state and can run in any order.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Base/JsonParser.h"

using boost::property_tree::ptree;

TEST(JsonParserTests, encodeWritesTextsAtDottedPath)
{
    ptree tree;
    float f = 0.5f;
    int i = -42;
    bool b = true;
    bool flag = true;
    EXPECT_FALSE(JsonParser::encodeDecode(tree, f, 0.0f, "a.b.float", ParserTask::Encode));
    EXPECT_FALSE(JsonParser::encodeDecode(tree, i, 0, "a.b.int", ParserTask::Encode));
    EXPECT_FALSE(JsonParser::encodeDecode(tree, b, false, "a.bool", ParserTask::Encode));
    // flag equals its default and is written all the same, so the tree does not merely hold the
    // differences from the defaults. The key also shows that a path is split at dots but not at
    // blanks.
    EXPECT_FALSE(JsonParser::encodeDecode(tree, flag, true, "a.with blanks.x", ParserTask::Encode));

    EXPECT_EQ("0.50000000", tree.get<std::string>("a.b.float"));
    EXPECT_EQ("-42", tree.get<std::string>("a.b.int"));
    EXPECT_EQ("true", tree.get<std::string>("a.bool"));
    EXPECT_EQ("true", tree.get_child("a").get_child("with blanks").get<std::string>("x"));
}

// The number of decimals is fixed, not the number of significant digits: 1e-9f is stored as
// 0.00000000 and its value is lost, while 0.123456789f is rounded to 0.12345679.
TEST(JsonParserTests, floatTextsHaveEightDecimals)
{
    struct Case
    {
        float value;
        const char* text;
    };
    for (auto const& [value, text] : {
             Case{0.5f, "0.50000000"},
             Case{100.0f, "100.00000000"},
             Case{1e-9f, "0.00000000"},
             Case{0.123456789f, "0.12345679"},
             Case{-2.25f, "-2.25000000"},
         }) {
        ptree tree;
        // The elements of the braced list are const, but encodeDecode needs a variable that it can
        // write to when decoding.
        auto copy = value;
        JsonParser::encodeDecode(tree, copy, 0.0f, "x.y", ParserTask::Encode);
        EXPECT_EQ(text, tree.get<std::string>("x.y"));
    }
}

TEST(JsonParserTests, roundTripOfEveryType)
{
    ptree tree;
    float f = 0.123456789f;
    int i = 2147483647;
    bool b = false;
    JsonParser::encodeDecode(tree, f, 0.0f, "p.f", ParserTask::Encode);
    JsonParser::encodeDecode(tree, i, 0, "p.i", ParserTask::Encode);
    JsonParser::encodeDecode(tree, b, true, "p.b", ParserTask::Encode);

    float fRead = 0;
    int iRead = 0;
    bool bRead = true;
    // The defaults passed here differ from the stored values (9 against 2147483647, true against
    // false), so a decode that fell back to them would fail the checks below.
    EXPECT_FALSE(JsonParser::encodeDecode(tree, fRead, 9.0f, "p.f", ParserTask::Decode));
    EXPECT_FALSE(JsonParser::encodeDecode(tree, iRead, 9, "p.i", ParserTask::Decode));
    EXPECT_FALSE(JsonParser::encodeDecode(tree, bRead, true, "p.b", ParserTask::Decode));
    // Compared with a tolerance of a few float steps, since a text of eight decimals need not give
    // back the same bits.
    EXPECT_FLOAT_EQ(0.12345679f, fRead);
    EXPECT_EQ(2147483647, iRead);
    EXPECT_FALSE(bRead);
}

// Value and result are separate answers: the key "top", which has no parent node in its path,
// yields 7 from the tree and still returns true. A true result therefore does not prove that the
// default was used.
TEST(JsonParserTests, decodeFallsBackToDefaultForMissingValuesAndReportsMissingNode)
{
    ptree tree;
    tree.put("present.float", "0.50000000");
    tree.put("present.text", "abc");
    tree.put("present.bool", "true");
    tree.put("top", "7");

    struct Case
    {
        const char* key;
        float expectedValue;
        bool expectedMissing;
    };
    for (auto const& [key, expectedValue, expectedMissing] : {
             Case{"present.float", 0.5f, false},
             Case{"present.absent", 3.0f, true},
             Case{"absent.float", 3.0f, true},
             Case{"top", 7.0f, true},
             Case{"", 3.0f, true},
         }) {
        // -1 is neither the default nor a value in the tree, so a decode that left the variable
        // untouched would be noticed.
        float value = -1;
        EXPECT_EQ(expectedMissing, JsonParser::encodeDecode(tree, value, 3.0f, key, ParserTask::Decode)) << key;
        EXPECT_EQ(expectedValue, value) << key;
    }

    bool b = false;
    EXPECT_FALSE(JsonParser::encodeDecode(tree, b, false, "present.bool", ParserTask::Decode));
    EXPECT_TRUE(b);

    // Decoding never changes the tree.
    EXPECT_EQ(2u, tree.size());
    // Still float, text and bool: looking up present.absent inserted no node.
    EXPECT_EQ(3u, tree.get_child("present").size());
}

TEST(JsonParserTests, decodeRefusesAPresentValueOfAnotherTypeNamingTheKey)
{
    ptree tree;
    tree.put("present.text", "abc");
    // 1e999 is too large even for a double and is refused as not finite. 4e38 fits a double but
    // exceeds the largest float, so it gets a message of its own that states the bound.
    tree.put("present.huge", "1e999");
    tree.put("present.beyondFloat", "4e38");
    // A value below present.object turns that node into one with children, which has no text of
    // its own to parse as an integer.
    tree.put("present.object.inner", "1");
    float f = 0;
    int i = 0;
    bool b = false;
    // Compares the whole message, so the quoted value and key are part of what is fixed here. An
    // exception of another type is not caught and fails the test through GoogleTest.
    auto expectRefusal = [](auto&& decode, std::string const& expectedText) {
        try {
            decode();
            ADD_FAILURE() << expectedText << ": accepted";
        } catch (std::runtime_error const& error) {
            EXPECT_EQ(expectedText, error.what());
        }
    };
    expectRefusal(
        [&] { JsonParser::encodeDecode(tree, f, 3.0f, "present.text", ParserTask::Decode); }, "The value 'abc' of 'present.text' is not a finite number.");
    expectRefusal(
        [&] { JsonParser::encodeDecode(tree, f, 3.0f, "present.huge", ParserTask::Decode); }, "The value '1e999' of 'present.huge' is not a finite number.");
    expectRefusal(
        [&] { JsonParser::encodeDecode(tree, f, 3.0f, "present.beyondFloat", ParserTask::Decode); },
        "The value '4e38' of 'present.beyondFloat' is a finite number beyond what the field holds: its magnitude must not exceed 3.4028235e+38.");
    expectRefusal([&] { JsonParser::encodeDecode(tree, i, 5, "present.text", ParserTask::Decode); }, "The value 'abc' of 'present.text' is not an integer.");
    expectRefusal(
        [&] { JsonParser::encodeDecode(tree, b, false, "present.text", ParserTask::Decode); }, "The value 'abc' of 'present.text' is not true or false.");
    expectRefusal(
        [&] { JsonParser::encodeDecode(tree, i, 5, "present.object", ParserTask::Decode); },
        "'present.object' holds an object or array where an integer is expected.");
}

TEST(JsonParserTests, encodingSameKeyTwiceKeepsOneNode)
{
    ptree tree;
    int value = 1;
    JsonParser::encodeDecode(tree, value, 0, "a.b", ParserTask::Encode);
    value = 2;
    JsonParser::encodeDecode(tree, value, 0, "a.b", ParserTask::Encode);
    // A property tree may hold several children of the same name, so reading the value alone would
    // not reveal a second node; count does.
    EXPECT_EQ(1u, tree.get_child("a").count("b"));
    EXPECT_EQ("2", tree.get<std::string>("a.b"));
}
