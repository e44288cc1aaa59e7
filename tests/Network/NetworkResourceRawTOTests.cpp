/*
 * Checks how two network records compare under a list of sort criteria and which filter texts a
 * record matches. Each test fills its records through a lambda that sets just the fields it needs,
 * and the rest stay as the constructor left them. The results of compare are checked as exactly
 * -1, 0 or 1, not merely by their sign.
 */
#include <gtest/gtest.h>

#include "Network/NetworkResourceRawTO.h"

namespace
{
    NetworkResourceRawTO createRawTO(std::function<void(_NetworkResourceRawTO&)> const& edit)
    {
        auto result = std::make_shared<_NetworkResourceRawTO>();
        edit(*result);
        return result;
    }

    constexpr int Ascending = 1;
    constexpr int Descending = 0;
}

TEST(NetworkResourceRawTOTest, compareUsesTheFirstDecidingCriterion)
{
    auto left = createRawTO([](auto& rawTO) {
        rawTO.contentSize = 1500;
        rawTO.width = 100;
        rawTO.version = "5.0.0-beta.10";
        rawTO.numLikesByEmojiType = {{0, 2}, {1, 2}};
    });
    auto right = createRawTO([](auto& rawTO) {
        rawTO.contentSize = 2000;
        rawTO.width = 200;
        rawTO.version = "5.0.0-beta.9";
        rawTO.numLikesByEmojiType = {{4, 3}};
    });
    struct Case
    {
        std::string name;
        NetworkResourceSortCriteria criteria;
        int expected;
    };
    // The values make a wrong reading visible: 1500 and 2000 bytes are both 1 in whole kibibytes,
    // so width 100 against 200 decides; "beta.10" sorts before "beta.9" since '1' is less than
    // '9'; the reactions add up to 2 + 2 = 4 against 3, although the right record has the larger
    // single count.
    std::vector<Case> cases = {
        {"no criteria", {}, 0},
        {"sizes within one kibibyte are equal, width decides", {{NetworkResourceColumnId_FileSize, Ascending}, {NetworkResourceColumnId_Width, Ascending}}, -1},
        {"descending", {{NetworkResourceColumnId_Width, Descending}}, 1},
        {"unknown column skipped", {{11, Ascending}, {NetworkResourceColumnId_Width, Ascending}}, -1},
        {"version compares as text", {{NetworkResourceColumnId_Version, Ascending}}, -1},
        {"total reactions", {{NetworkResourceColumnId_Likes, Ascending}}, 1},
        {"equal texts", {{NetworkResourceColumnId_UserName, Ascending}}, 0},
    };
    for (auto const& [name, criteria, expected] : cases) {
        EXPECT_EQ(expected, _NetworkResourceRawTO::compare(left, right, criteria)) << name;
        // Swapping the records has to negate the result, otherwise a sort by this comparison would
        // have no consistent order.
        EXPECT_EQ(-expected, _NetworkResourceRawTO::compare(right, left, criteria)) << name;
    }
}

TEST(NetworkResourceRawTOTest, compareOrdersPrefixesFirst)
{
    auto shorter = createRawTO([](auto& rawTO) { rawTO.resourceName = "ab"; });
    auto longer = createRawTO([](auto& rawTO) { rawTO.resourceName = "abc"; });

    EXPECT_EQ(-1, _NetworkResourceRawTO::compare(shorter, longer, {{NetworkResourceColumnId_SimulationName, Ascending}}));
}

TEST(NetworkResourceRawTOTest, filterMatchesTextsAndNumbersCaseInsensitively)
{
    auto rawTO = createRawTO([](auto& rawTO) {
        rawTO.resourceName = "xabcx";
        rawTO.width = 1000;
        rawTO.contentSize = 21000;
        rawTO.numDownloads = 7;
    });
    struct Case
    {
        std::string filter;
        bool matches;
    };
    // "2100" is found inside 21000, so the size is matched by its digits in bytes. "3" occurs in
    // none of the values set above.
    std::vector<Case> cases = {{"", true}, {"ABC", true}, {"1000", true}, {"2100", true}, {"7", true}, {"abd", false}, {"3", false}};
    for (auto const& [filter, matches] : cases) {
        EXPECT_EQ(matches, rawTO->matchWithFilter(filter)) << filter;
    }
}
