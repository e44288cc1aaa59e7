/*
 * Checks that JsonTreeReader turns JSON text into a property tree only within a budget, and that
 * its refusals say what is wrong and where. A text passes a structure check for size, number of
 * values and nesting before it is parsed, and its strings must be valid UTF-8. read returns one
 * tree for the whole text, while readArray hands the elements of a top-level array to a callback
 * one at a time. The tests share the constant Budget; the one that needs another setting changes a
 * copy.
 */
#include <gtest/gtest.h>

#include "Base/JsonTreeReader.h"

namespace
{
    // The subject is quoted in the messages ("the limit for a test text"), and the limits are low
    // enough for the tests to exceed them with small texts.
    JsonTextBudget const Budget{.subject = "a test text", .maxBytes = 1024 * 1024, .maxValues = 1000};

    // A depth of 2 gives [[]], which holds no scalar value.
    std::string nestedArrays(int depth)
    {
        return std::string(depth, '[') + std::string(depth, ']');
    }

    // A depth of 2 gives {"a":{"a":1}}, so the 1 lies at the path a.a, with one "a" for each
    // level.
    std::string nestedObjects(int depth)
    {
        std::string result;
        for (int i = 0; i < depth; ++i) {
            result += "{\"a\":";
        }
        result += "1";
        return result + std::string(depth, '}');
    }
}

TEST(JsonTreeReaderTests, readsNestingUpToTheLimit)
{
    auto tree = JsonTreeReader::read(nestedObjects(JsonTreeReader::MaxNestingDepth), Budget);
    // The path starts with one "a" and the loop adds one less than the limit, so it has as many
    // parts as the text has levels.
    std::string path = "a";
    for (int i = 1; i < JsonTreeReader::MaxNestingDepth; ++i) {
        path += ".a";
    }
    EXPECT_EQ(1, tree.get<int>(path));
}

TEST(JsonTreeReaderTests, refusesDeeperNestingBeforeParsing)
{
    struct Case
    {
        char const* name;
        std::string text;
    };
    // The unclosed texts would also fail in the parser; the expected message shows that the depth
    // is what stops them. The mixed case opens 40 arrays and 40 objects, each below 64 but 80
    // together, so both kinds must share one count.
    for (auto const& [name, text] : {
             Case{"one level too deep", nestedObjects(JsonTreeReader::MaxNestingDepth + 1)},
             Case{"50000 open arrays", std::string(50000, '[')},
             Case{"mixed, unclosed", std::string(40, '[') + std::string(40, '{')},
         }) {
        try {
            JsonTreeReader::read(text, Budget);
            ADD_FAILURE() << name << ": accepted";
        } catch (std::runtime_error const& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("deeper than 64 levels")) << name << ": " << error.what();
        }
    }
}

TEST(JsonTreeReaderTests, bracketsInsideStringsDoNotCount)
{
    // In the JSON text the middle part is a backslash and a quote. A scan that took this quote for
    // the end of the string would count the 200 braces after it and refuse the text.
    auto const brackets = std::string(200, '[') + "\\\"" + std::string(200, '{');
    auto tree = JsonTreeReader::read("{\"key\": \"" + brackets + ",,,\", \"next\": [1]}", Budget);
    EXPECT_EQ(std::string(200, '[') + "\"" + std::string(200, '{') + ",,,", tree.get<std::string>("key"));
    // Here the string is one escaped backslash, so the quote after it does end the string and the
    // brackets that follow count: 64 pass, 65 do not. A string followed by an array is not valid
    // JSON, which checkStructure does not mind because it does not parse.
    EXPECT_NO_THROW(JsonTreeReader::checkStructure("\"\\\\\"" + nestedArrays(JsonTreeReader::MaxNestingDepth), Budget));
    EXPECT_THROW(JsonTreeReader::checkStructure("\"\\\\\"" + nestedArrays(JsonTreeReader::MaxNestingDepth + 1), Budget), std::runtime_error);
}

TEST(JsonTreeReaderTests, refusesTextsBeyondTheBudgetNamingTheLimit)
{
    struct Case
    {
        char const* name;
        std::string text;
        char const* expectedPart;
    };
    // The loop brings this to 1001 zeros, one more than the budget allows.
    std::string manyValues = "[0";
    for (int i = 0; i < 1000; ++i) {
        manyValues += ",0";
    }
    manyValues += "]";
    // 601 objects are refused against a limit of 1000, so an empty object weighs more than one
    // value in the count.
    std::string manyEmptyObjects = "[{}";
    for (int i = 0; i < 600; ++i) {
        manyEmptyObjects += ",{}";
    }
    manyEmptyObjects += "]";
    for (auto const& [name, text, expectedPart] : {
             Case{"a long array", manyValues, "more than 1000 values, the limit for a test text"},
             Case{"many empty objects", manyEmptyObjects, "more than 1000 values"},
             Case{"a long text", "\"" + std::string(1024 * 1024, 'x') + "\"", "more than the limit of 1 MiB for a test text"},
             Case{"no JSON", "{\"a\": 1} x", "The text is no valid JSON: garbage after data in line 1."},
         }) {
        try {
            JsonTreeReader::read(text, Budget);
            ADD_FAILURE() << name << ": accepted";
        } catch (std::runtime_error const& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(expectedPart)) << name << ": " << error.what();
        }
    }
    // Dropping five characters removes the closing bracket and two ",0" pairs. That leaves 999
    // zeros, which together with their array make 1000 values and are still accepted.
    EXPECT_NO_THROW(JsonTreeReader::read(manyValues.substr(0, manyValues.size() - 5) + "]", Budget));
}

// The parser names faults of the encoding in its own terms ("invalid code sequence"); the reader says what the text holds.
TEST(JsonTreeReaderTests, faultsOfTheEncodingAreToldAsWhatTheTextHolds)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    std::vector<Case> const cases = {
        {"{\"a\":\n \"caf\xe9\"}", "The text is no valid JSON: it holds bytes that are no UTF-8 text in the value of 'a' (E9 at byte 11, line 2)."},
        {"{\"\xff\": 1}", "The text is no valid JSON: it holds bytes that are no UTF-8 text in a key (FF at byte 2, line 1)."},
        {"[{\"id\": 1}, {\"name\": \"\xC0\xAF\"}]",
         "The text is no valid JSON: it holds bytes that are no UTF-8 text in the value of '[1].name' (C0 AF at byte 22, line 1)."},
        {std::string("{\"a\": \"x\0y\"}", 12),
         "The text is no valid JSON: it holds a control character (a tab, a line break or another below U+0020) inside a string in line 1."},
        {R"({"a": "\udc00"})", "The text is no valid JSON: it holds a \\u escape that names no character in line 1."},
        {R"({"a": "\ud800x"})", "The text is no valid JSON: it holds a \\u escape that names no character in line 1."},
        {R"({"a": "\ud800\u0041"})", "The text is no valid JSON: it holds a \\u escape that names no character in line 1."},
    };
    for (auto const& [text, error] : cases) {
        try {
            JsonTreeReader::read(text, Budget);
            ADD_FAILURE() << text << ": accepted";
        } catch (std::runtime_error const& exception) {
            EXPECT_EQ(error, exception.what()) << text;
        }
    }
}

// The parser's own check of the bytes lets overlong forms, encoded surrogates and code points above U+10FFFF pass.
TEST(JsonTreeReaderTests, stringsMustBeUtf8Text)
{
    struct Case
    {
        char const* name;
        std::string bytes;
        char const* described;  // empty: the text passes
    };
    // The message names the bytes that belong to the broken sequence and no more: C3 without the
    // bracket after it, FF without FE, but both E2 and 82 of a character cut short. F4 8F BF BF is
    // U+10FFFF, the last valid code point. The literal is split before "e" because that letter
    // would be read as a further hex digit of \x9F.
    std::vector<Case> const cases = {
        {"overlong slash", "\xC0\xAF", "C0 AF"},
        {"overlong slash in three bytes", "\xE0\x80\xAF", "E0 80 AF"},
        {"encoded surrogate", "\xED\xA0\x80", "ED A0 80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "F4 90 80 80"},
        {"lead byte beyond F4", "\xF5\x80\x80\x80", "F5 80 80 80"},
        {"lead byte without its continuation", "\xC3(", "C3"},
        {"FF FE", "\xFF\xFE", "FF"},
        {"cut short at the end of the string", "ab\xE2\x82", "E2 82"},
        {"byte-order mark", "\xEF\xBB\xBF", ""},
        {"valid multi-byte text",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         ""},
    };
    auto const prefix = std::string("{\"list\": [1, {\"name\": \"");
    for (auto const& [name, bytes, described] : cases) {
        auto const text = prefix + bytes + "\"}]}";
        if (std::string(described).empty()) {
            // Accepted bytes must come back unchanged, which includes the byte-order mark inside
            // the string.
            EXPECT_EQ(bytes, JsonTreeReader::read(text, Budget).get_child("list").back().second.get<std::string>("name")) << name;
            continue;
        }
        // The offset points at the first bad byte, not at the start of the string, hence 2 more
        // for the case that begins with "ab".
        auto const offset = prefix.size() + (bytes.starts_with("ab") ? 2 : 0);
        auto const expected = std::string("The text is no valid JSON: it holds bytes that are no UTF-8 text in the value of 'list[1].name' (") + described
            + " at byte " + std::to_string(offset) + ", line 1).";
        try {
            JsonTreeReader::read(text, Budget);
            ADD_FAILURE() << name << ": accepted";
        } catch (std::runtime_error const& exception) {
            EXPECT_EQ(expected, exception.what()) << name;
        }
    }
}

// Earlier writers cut the texts of fixed-size fields by bytes: only a text of the field's full length (its escapes
// read) whose sole flaw is its last character cut short loses that character, and the read says so.
TEST(JsonTreeReaderTests, aTextThatAnEarlierWriterCutInsideItsLastCharacterLosesThatCharacter)
{
    auto budget = Budget;
    budget.bytesOfTextsCutByEarlierWriters = 8;
    struct Case
    {
        char const* name;
        std::string bytes;
        char const* read;  // null: refused
    };
    // The accepted cases stand for exactly 8 bytes once their escapes are read: a\/cdefg and C3
    // take 9 bytes in the JSON text but 8 in the value. The refused ones miss one condition: 7
    // bytes in total, a flaw in the middle, or a second flaw at the start.
    std::vector<Case> const cases = {
        {"two-byte character cut after its first byte", "abcdefg\xC3", "abcdefg"},
        {"three-byte character cut after two bytes", "abcdef\xE2\x82", "abcdef"},
        {"four-byte character cut after three bytes", "abcde\xF0\x9F\xA6", "abcde"},
        {"escapes count as the bytes they stand for", "a\\/cdefg\xC3", "a/cdefg"},
        {"shorter than the field", "abcdef\xC3", nullptr},
        {"cut inside the text",
         "abc\xC3"
         "defg",
         nullptr},
        {"another flaw before the cut",
         "\xFF"
         "bcdefg\xC3",
         nullptr},
    };
    for (auto const& [name, bytes, read] : cases) {
        auto const text = "{\"list\": [{\"name\": \"" + bytes + "\"}]}";
        std::vector<std::string> corrections;
        if (!read) {
            EXPECT_THROW(JsonTreeReader::read(text, budget, &corrections), std::runtime_error) << name;
            continue;
        }
        EXPECT_EQ(read, JsonTreeReader::read(text, budget, &corrections).get_child("list").back().second.get<std::string>("name")) << name;
        ASSERT_EQ(1u, corrections.size()) << name;
        EXPECT_TRUE(corrections[0].starts_with("The text in the value of 'list[0].name' ends in a character that an earlier version cut short ("))
            << corrections[0];
        // Without a list to report the correction in, the same text is refused, so no caller can
        // lose a character unnoticed.
        EXPECT_THROW(JsonTreeReader::read(text, budget), std::runtime_error) << name << ": mended without telling";
    }
}

TEST(JsonTreeReaderTests, arraysAreReadElementByElement)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> elements;  // the value at "a" of each
    };
    // Commas, brackets and an escaped quote inside strings must not split an element, nor may the
    // nested array and object in "b". The results are compared in order.
    std::vector<Case> const cases = {
        {"[]", {}},
        {" [ ] \n", {}},
        {R"([{"a": "x"}])", {"x"}},
        {R"([{"a": "1,2]"}, {"a": "[{\"}"}, {"a": "3", "b": [1, {"c": []}]}])", {"1,2]", "[{\"}", "3"}},
    };
    for (auto const& [text, elements] : cases) {
        std::vector<std::string> read;
        JsonTreeReader::readArray(text, Budget, [&](boost::property_tree::ptree const& element) { read.emplace_back(element.get<std::string>("a")); });
        EXPECT_EQ(elements, read) << text;
    }
}

TEST(JsonTreeReaderTests, textsThatAreNoArrayOrBreakTheBudgetAreRefused)
{
    struct Case
    {
        std::string text;
        std::string error;
    };
    // Elements are counted from 1 in the message, so the gap between the two commas is element 2.
    // In the last case the 65th bracket, at byte 64 counted from 0, is the one that goes too deep.
    std::vector<Case> const cases = {
        {"", "The JSON text is no array."},
        {R"({"a": 1})", "The JSON text is no array."},
        {R"([{"a": 1})", "The JSON array is not closed."},
        {R"([{"a": 1}, )", "The JSON array is not closed."},
        {R"([{"a": 1}} ])", "The JSON array holds a '}' without its '{' (at byte 9)."},
        {R"([{"a": 1}] [])", "The JSON text goes on after its array."},
        {R"([{"a": 1},, {"a": 2}])", "The text is no valid JSON: expected value in line 1 of element 2."},
        {nestedArrays(JsonTreeReader::MaxNestingDepth + 1), "The JSON text nests objects and arrays deeper than 64 levels (at byte 64)."},
    };
    for (auto const& [text, error] : cases) {
        try {
            JsonTreeReader::readArray(text, Budget, [](boost::property_tree::ptree const&) {});
            ADD_FAILURE() << text << ": accepted";
        } catch (std::runtime_error const& exception) {
            EXPECT_EQ(error, exception.what()) << text;
        }
    }
}
