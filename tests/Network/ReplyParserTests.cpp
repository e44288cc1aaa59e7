#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include "Network/ReplyParserService.h"

namespace
{
    JsonTextBudget const Budget{.subject = "a test list", .maxBytes = 1024 * 1024, .maxValues = 10'000};

    boost::property_tree::ptree readJson(std::string const& json)
    {
        std::stringstream stream(json);
        boost::property_tree::ptree result;
        boost::property_tree::read_json(stream, result);
        return result;
    }

    std::string resourceEntry(std::string const& likesByType, std::string const& timestamp = "2026-12-01 10:11:12")
    {
        return R"({"id": "1", "userName": "ann", "simulationName": "x", "description": "", "width": 1, "height": 2,
                   "particles": 3, "version": "5.0.0-beta.10", "timestamp": ")"
            + timestamp + R"(", "contentSize": 5368709120, "likesByType": )" + likesByType + R"(, "numDownloads": 4, "workspace": 1, "type": 0)" + "}";
    }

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
    auto resources = ReplyParserService::get().parseResourceList(
        "[" + resourceEntry("[]", "2026-12-01 10:11:12.345678") + "," + resourceEntry("[]", "2026-12-01") + "]", Budget);

    ASSERT_EQ(2u, resources.size());
    EXPECT_EQ("2026-12-01 10:11:12", resources[0]->timestamp);
    EXPECT_EQ("2026-12-01", resources[1]->timestamp);
    EXPECT_EQ(5368709120LL, resources[0]->contentSize);
    EXPECT_EQ(WorkspaceType_Featured, resources[0]->workspaceType);
}

TEST(ReplyParserTest, entryWithMissingOrUnconvertibleValuesFailsTheWholeList)
{
    std::vector<std::string> badEntries = {
        R"({"id": "1"})",
        replaced(resourceEntry("[]"), R"("numDownloads")", R"("numDownload")"),
        replaced(resourceEntry("[]"), R"("width": 1)", R"("width": "wide")"),
        replaced(resourceEntry("[]"), R"("width": 1)", R"("width": 1.5)"),
        resourceEntry(R"(["many"])"),
        replaced(resourceEntry("[]"), "5368709120", R"("huge")"),
        replaced(resourceEntry("[]"), "5368709120", "-2147483648"),
        replaced(resourceEntry("[]"), R"("width": 1)", R"("width": -1)"),
        replaced(resourceEntry("[]"), R"("numDownloads": 4)", R"("numDownloads": -4)"),
        resourceEntry("[3, -1]"),
    };
    for (auto const& entry : badEntries) {
        EXPECT_ANY_THROW(ReplyParserService::get().parseResourceList("[" + resourceEntry("[]") + "," + entry + "]", Budget)) << entry;
    }
}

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

    EXPECT_ANY_THROW(ReplyParserService::get().parseUserList(readJson(R"([{"userName": "ann", "starsReceived": 1}])")));
}
