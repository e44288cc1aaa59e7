/*
 * Checks how the reply parser turns JSON lists of resources and users into records, and how it
 * words its errors. Resource lists go in as text with a budget, user lists as a property tree that
 * readJson has built. The failing cases put a good entry before the bad one, which shows that one
 * bad entry costs the whole list and that the error points to the right entry.
 */
#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include "Network/ReplyParserService.h"

namespace
{
    // Far above what the one or two entries of these lists need, so the limits stay out of play.
    JsonTextBudget const Budget{.subject = "a test list", .maxBytes = 1024 * 1024, .maxValues = 10'000};

    boost::property_tree::ptree readJson(std::string const& json)
    {
        std::stringstream stream(json);
        boost::property_tree::ptree result;
        boost::property_tree::read_json(stream, result);
        return result;
    }

    // likesByType is inserted as raw JSON, so a case can pass an array, an object or values of the
    // wrong type. The timestamp is placed between quotes.
    std::string resourceEntry(std::string const& likesByType, std::string const& timestamp = "2026-12-01 10:11:12")
    {
        return R"({"id": "1", "userName": "ann", "simulationName": "x", "description": "", "width": 1, "height": 2,
                   "particles": 3, "version": "5.0.0-beta.10", "timestamp": ")"
            + timestamp + R"(", "contentSize": 5368709120, "likesByType": )" + likesByType + R"(, "numDownloads": 4, "workspace": 1, "type": 0)" + "}";
    }

    // Replaces the first occurrence only. If the text lacks the searched part, find gives npos and
    // replace throws std::out_of_range, so a case whose pattern no longer fits the entry fails
    // instead of testing an unchanged one.
    std::string replaced(std::string text, std::string const& from, std::string const& to)
    {
        return text.replace(text.find(from), from.size(), to);
    }
}

TEST(ReplyParserTest, likesByTypeIsReadFromArraysAndObjects)
{
    struct Case
    {
        std::string likesByType;
        std::map<int, int> expected;
    };
    // In an array the position is the reaction type, and a count of zero is kept. In an object the
    // key is the type: the negative key -1 is dropped without an error, and of two equal keys the
    // later one wins, so type 1 ends with 9.
    std::vector<Case> cases = {
        {"[3, 0, 5]", {{0, 3}, {1, 0}, {2, 5}}},
        {R"({"2": 7, "-1": 4})", {{2, 7}}},
        {R"({"1": 2, "1": 9})", {{1, 9}}},
        {"{}", {}},
    };
    for (auto const& [likesByType, expected] : cases) {
        auto resources = ReplyParserService::get().parseResourceList("[" + resourceEntry(likesByType) + "]", Budget);
        ASSERT_EQ(1u, resources.size());
        EXPECT_EQ(expected, resources[0]->numLikesByEmojiType) << likesByType;
    }
}

TEST(ReplyParserTest, timestampIsCutTo19CharactersAndLargeSizesArriveExactly)
{
    // The first timestamp loses its fraction of a second, while the second has only 10 characters
    // and stays whole. The content size 5368709120 is 5 * 1024^3 and does not fit into 32 bits.
    auto resources = ReplyParserService::get().parseResourceList(
        "[" + resourceEntry("[]", "2026-12-01 10:11:12.345678") + "," + resourceEntry("[]", "2026-12-01") + "]", Budget);

    ASSERT_EQ(2u, resources.size());
    EXPECT_EQ("2026-12-01 10:11:12", resources[0]->timestamp);
    EXPECT_EQ("2026-12-01", resources[1]->timestamp);
    EXPECT_EQ(5368709120LL, resources[0]->contentSize);
    EXPECT_EQ(WorkspaceType_Featured, resources[0]->workspaceType);
}

// The error names the entry, the value and the field in words, never the property tree's or the conversion's text.
TEST(ReplyParserTest, entryWithMissingOrUnconvertibleValuesFailsTheWholeListInWords)
{
    struct Case
    {
        std::string entry;
        std::string error;
    };
    // The entries made by resourceEntry carry the id 1, so their errors name the resource by it.
    auto const ofResource = std::string("the resource list gives the resource with id '1' ");
    // An entry without an id is named by its position, counted from 1, hence entry 2 after the
    // good one. Numbers must convert as a whole: '12abc' and '1.5' are refused in spite of their
    // leading digits, and 99999999999 is refused as a width because it exceeds an int. Negative
    // values convert but get an error of their own. A negative count fails the list, whereas a
    // negative reaction type is merely dropped.
    std::vector<Case> const cases = {
        {R"({"id": "1"})", ofResource + "no 'userName'"},
        {R"({"userName": "ann"})", "the resource list gives its entry 2 no 'id'"},
        {replaced(resourceEntry("[]"), R"("numDownloads")", R"("numDownload")"), ofResource + "no 'numDownloads'"},
        {replaced(resourceEntry("[]"), R"("width": 1)", R"("width": "wide")"), ofResource + "'wide' as 'width', which is no whole number of its range"},
        {replaced(resourceEntry("[]"), R"("width": 1)", R"("width": 1.5)"), ofResource + "'1.5' as 'width', which is no whole number of its range"},
        {replaced(resourceEntry("[]"), R"("width": 1)", R"("width": 99999999999)"),
         ofResource + "'99999999999' as 'width', which is no whole number of its range"},
        {resourceEntry(R"(["many"])"), ofResource + "'many' as a count of 'likesByType', which is no whole number of its range"},
        {resourceEntry(R"({"2x": 1})"), ofResource + "'2x' as a reaction type of 'likesByType', which is no whole number of its range"},
        {replaced(resourceEntry("[]"), "5368709120", R"("huge")"), ofResource + "'huge' as 'contentSize', which is no whole number of its range"},
        {replaced(resourceEntry("[]"), "5368709120", R"("12abc")"), ofResource + "'12abc' as 'contentSize', which is no whole number of its range"},
        {replaced(resourceEntry("[]"), "5368709120", "-2147483648"), ofResource + "a negative 'contentSize' (-2147483648)"},
        {replaced(resourceEntry("[]"), R"("width": 1)", R"("width": -1)"), ofResource + "a negative 'width' (-1)"},
        {replaced(resourceEntry("[]"), R"("numDownloads": 4)", R"("numDownloads": -4)"), ofResource + "a negative 'numDownloads' (-4)"},
        {resourceEntry("[3, -1]"), ofResource + "a negative 'likesByType' (-1)"},
        {replaced(resourceEntry("[]"), R"("type": 0)", R"("type": "genome")"), ofResource + "'genome' as 'type', which is no whole number of its range"},
    };
    for (auto const& [entry, error] : cases) {
        try {
            ReplyParserService::get().parseResourceList("[" + resourceEntry("[]") + "," + entry + "]", Budget);
            // ADD_FAILURE records the failure without throwing, so the catch below does not
            // swallow it and the remaining cases still run.
            ADD_FAILURE() << "no error for " << entry;
        } catch (std::runtime_error const& failure) {
            EXPECT_EQ(error, failure.what()) << entry;
        }
    }
}

// The JSON reader of the property tree lets these pass; a list taken with them would answer agents bytes that are
// no UTF-8 text.
TEST(ReplyParserTest, namesThatAreNoUtf8TextFailTheWholeListNamingTheEntryAndTheField)
{
    struct Case
    {
        std::string bytes;
        std::string described;
    };
    // In order: '/' encoded too long in two and in three bytes, a surrogate, a code point above
    // U+10FFFF, a lead byte without its continuation byte, and a byte that UTF-8 never uses. The
    // description covers only the bytes up to where the sequence breaks, so "\xC3(" is told as C3
    // and "\xFF\xFE" as FF.
    for (auto const& [bytes, described] : std::vector<Case>{
             {"\xC0\xAF", "C0 AF"},
             {"\xE0\x80\xAF", "E0 80 AF"},
             {"\xED\xA0\x80", "ED A0 80"},
             {"\xF4\x90\x80\x80", "F4 90 80 80"},
             {"\xC3(", "C3"},
             {"\xFF\xFE", "FF"},
         }) {
        auto const entry = replaced(resourceEntry("[]"), R"("simulationName": "x")", "\"simulationName\": \"x" + bytes + "\"");
        try {
            ReplyParserService::get().parseResourceList("[" + resourceEntry("[]") + "," + entry + "]", Budget);
            ADD_FAILURE() << "no error for " << described;
        } catch (std::runtime_error const& failure) {
            // The path counts entries from 0, so [1] is the second one, unlike the "entry 2" of
            // the errors about missing fields. The byte offset after "at byte" is left open.
            EXPECT_NE(
                std::string::npos,
                std::string(failure.what()).find("it holds bytes that are no UTF-8 text in the value of '[1].simulationName' (" + described + " at byte "))
                << failure.what();
        }
    }
    // Valid sequences of two and four bytes must pass unchanged. The literal is split before the
    // 'e' because 'e' is a hex digit and would otherwise be read as part of the escape \x9F.
    auto const valid = replaced(
        resourceEntry("[]"),
        R"("simulationName": "x")",
        "\"simulationName\": \"Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9F\x98\x80\"");
    EXPECT_EQ(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xF0\x9F\x98\x80",
        ReplyParserService::get().parseResourceList("[" + valid + "]", Budget).at(0)->resourceName);
}

// Unlike the resource list, the user list does not cut the timestamp to 19 characters.
TEST(ReplyParserTest, userListKeepsTheWholeTimestampAndReadsBooleans)
{
    auto users = ReplyParserService::get().parseUserList(readJson(R"([
        {"userName": "ann", "starsReceived": 1, "starsGiven": 2, "timestamp": "2026-12-01 10:11:12.345678",
         "online": false, "lastDayOnline": true, "timeSpent": 60, "gpu": ""}
    ])"));

    ASSERT_EQ(1u, users.size());
    EXPECT_EQ("2026-12-01 10:11:12.345678", users[0].timestamp);
    EXPECT_FALSE(users[0].online);
    EXPECT_TRUE(users[0].lastDayOnline);

    // The fields after starsReceived are missing, and no defaults stand in for them.
    EXPECT_ANY_THROW(ReplyParserService::get().parseUserList(readJson(R"([{"userName": "ann", "starsReceived": 1}])")));
}

// As for the resources: the user and the field in words, never the property tree's "conversion of data to type "i"
// failed" or "No such node".
TEST(ReplyParserTest, userEntryWithMissingOrUnconvertibleValuesFailsTheWholeListInWords)
{
    // A complete entry, from which each case below spoils one field.
    auto const user = std::string(R"({"userName": "ann", "starsReceived": 1, "starsGiven": 2, "timestamp": "2026-12-01", "online": false,
        "lastDayOnline": true, "timeSpent": 60, "gpu": ""})");
    struct Case
    {
        std::string entry;
        std::string error;
    };
    auto const ofAnn = std::string("the user list gives the user 'ann' ");
    // An empty 'gpu' is accepted, but a missing one is an error, which renaming the field to
    // 'gpus' brings about. Users are named by their userName, so an entry without it can only be
    // named by its position.
    for (auto const& [entry, error] : std::vector<Case>{
             {replaced(user, R"("timeSpent": 60)", R"("timeSpent": "12abc")"), ofAnn + "'12abc' as 'timeSpent', which is no whole number of its range"},
             {replaced(user, R"("starsGiven": 2)", R"("starsGiven": 2.5)"), ofAnn + "'2.5' as 'starsGiven', which is no whole number of its range"},
             {replaced(user, R"("online": false)", R"("online": "maybe")"), ofAnn + "'maybe' as 'online', which is neither true nor false"},
             {replaced(user, R"("gpu": "")", R"("gpus": "")"), ofAnn + "no 'gpu'"},
             {replaced(user, R"("userName": "ann")", R"("name": "ann")"), "the user list gives its entry 2 no 'userName'"},
         }) {
        try {
            ReplyParserService::get().parseUserList(readJson("[" + user + "," + entry + "]"));
            ADD_FAILURE() << "no error for " << entry;
        } catch (std::runtime_error const& failure) {
            EXPECT_EQ(error, failure.what()) << entry;
        }
    }
}
