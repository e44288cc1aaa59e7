/*
 * Checks how the service turns a flat list of records with names such as "a/b/y" into the rows of
 * a folder tree, and how it splits, joins, bounds and collects folder names. Most tree tests build
 * records from names, pass them to createTreeTOs with the set of collapsed folders, and compare
 * the rows as text through describe. The service is one shared instance that remembers the records
 * of folders between calls, so the order of calls matters where getMatchingRawTOs is tested. The
 * last tests cover very long and deep names, whose parts ResourceNameParts cuts.
 */
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "Network/NetworkResourceService.h"
#include "Network/ResourceNameParts.h"

#include "PeakMemory.h"

namespace
{
    // The map goes from an emoji type to its number of reactions; {{0, 2}, {1, 3}} stands for five
    // reactions of two types.
    NetworkResourceRawTO createRawTO(std::string const& name, std::map<int, int> const& likes = {})
    {
        auto result = std::make_shared<_NetworkResourceRawTO>();
        result->resourceName = name;
        result->numLikesByEmojiType = likes;
        return result;
    }

    // One row as text: "folder a: Expanded [3, 5]" or "leaf x: Branch".
    std::string describe(NetworkResourceTreeTO const& treeTO)
    {
        // Indexed by the numeric value of a tree symbol, so this order has to follow that of the
        // symbol enumeration. A value beyond the list makes at() throw instead of printing a wrong
        // name.
        static std::vector<std::string> const symbolNames = {"Collapsed", "Expanded", "Continue", "Branch", "End", "None"};
        std::string result;
        if (treeTO->isLeaf()) {
            result = "leaf " + treeTO->getLeaf().leafName + ":";
        } else {
            result = "folder " + std::string(treeTO->getFolder().getName()) + ":";
        }
        for (auto symbol : treeTO->getTreeSymbols()) {
            result += " " + symbolNames.at(symbol);
        }
        // Folder rows alone carry counts: first the records below the folder at any depth, then
        // the sum of their reactions.
        if (!treeTO->isLeaf()) {
            result += " [" + std::to_string(treeTO->getFolder().numLeafs) + ", " + std::to_string(treeTO->getFolder().numReactions) + "]";
        }
        return result;
    }

    std::vector<std::string> describe(std::vector<NetworkResourceTreeTO> const& treeTOs)
    {
        std::vector<std::string> result;
        for (auto const& treeTO : treeTOs) {
            result.emplace_back(describe(treeTO));
        }
        return result;
    }

    NetworkResourceService& service()
    {
        return NetworkResourceService::get();
    }
}

class NetworkResourceServiceTest : public ::testing::Test
{
protected:
    // Folder a receives three records (x, b/y, z) with 2 + 3 + 0 = 5 reactions, and c two records
    // (d/e, w) with 0 + 1 + 1 = 2. The tests below refer to these entries by index, so a change of
    // order or counts changes their expectations.
    std::vector<NetworkResourceRawTO> _rawTOs = {
        createRawTO("a/x", {{0, 2}}),
        createRawTO("a/b/y", {{1, 3}}),
        createRawTO("a/z"),
        createRawTO("q", {{0, 7}}),
        createRawTO("c/d/e"),
        createRawTO("c/w", {{2, 1}, {3, 1}}),
    };
};

TEST_F(NetworkResourceServiceTest, treeListsFoldersAtTheirFirstResourceWithSymbolsAndCounts)
{
    // Without collapsed folders each folder is expanded. A row has one symbol per level: y lies in
    // b, which has z as a later sibling, hence "Continue" for the outer level and "End" for its
    // own. The top-level leaf q has no symbols.
    auto treeTOs = service().createTreeTOs(_rawTOs, {});

    EXPECT_EQ(
        (std::vector<std::string>{
            "folder a: Expanded [3, 5]",
            "leaf x: Branch",
            "folder b: Branch Expanded [1, 3]",
            "leaf y: Continue End",
            "leaf z: End",
            "leaf q:",
            "folder c: Expanded [2, 2]",
            "folder d: Branch Expanded [1, 0]",
            "leaf e: Continue End",
            "leaf w: End",
        }),
        describe(treeTOs));
    // A folder's path includes the folder itself, a leaf's path ends at its parent, so the row of
    // b and the row of y give the same names.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), treeTOs[2]->getFolderNames());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), treeTOs[3]->getFolderNames());
    // Compares pointers: the leaf refers to the very record of the list, not to an equal copy.
    EXPECT_EQ(_rawTOs[1], treeTOs[3]->getLeaf().rawTO);
    EXPECT_TRUE(treeTOs[5]->getFolderNames().empty());
    // A row holds either a leaf or a folder, and asking for the other kind throws instead of
    // returning an empty value.
    EXPECT_THROW(treeTOs[0]->getLeaf(), std::bad_variant_access);
    EXPECT_THROW(treeTOs[1]->getFolder(), std::bad_variant_access);
}

TEST_F(NetworkResourceServiceTest, collapsedFoldersHideTheirContentButKeepTheirCounts)
{
    // A collapsed folder is named by its full path. With a/b and c collapsed, y, d, e and w lose
    // their rows, while b still counts 1 record with 3 reactions and c still counts 2 records with
    // 2.
    auto treeTOs = service().createTreeTOs(_rawTOs, {{"a", "b"}, {"c"}});

    EXPECT_EQ(
        (std::vector<std::string>{
            "folder a: Expanded [3, 5]",
            "leaf x: Branch",
            "folder b: Branch Collapsed [1, 3]",
            "leaf z: End",
            "leaf q:",
            "folder c: Collapsed [2, 2]",
        }),
        describe(treeTOs));
}

TEST_F(NetworkResourceServiceTest, laterResourcesJoinTheirFolderAndKeepTheirOrderInIt)
{
    // The folder takes the place of its first record, so "top", second in the list, moves behind
    // the whole of a. Inside a, the subfolder b stands where its own first record came, between 2
    // and 4.
    std::vector<NetworkResourceRawTO> rawTOs = {createRawTO("a/1"), createRawTO("top"), createRawTO("a/2"), createRawTO("a/b/3"), createRawTO("a/4")};

    EXPECT_EQ(
        (std::vector<std::string>{
            "folder a: Expanded [4, 0]",
            "leaf 1: Branch",
            "leaf 2: Branch",
            "folder b: Branch Expanded [1, 0]",
            "leaf 3: Continue End",
            "leaf 4: End",
            "leaf top:",
        }),
        describe(service().createTreeTOs(rawTOs, {})));
}

TEST_F(NetworkResourceServiceTest, foldersScatteredOverTheListGatherTheirRecords)
{
    struct Case
    {
        std::vector<std::string> names;
        std::set<FolderPath> collapsed;
        std::vector<std::string> expected;
    };
    // In the first case the records of b and c alternate, yet each folder appears once with both
    // of its leaves, and x follows after a is complete. In the second, the inner a is the last
    // item of its parent, so the row of c shows "None" for that level where "Continue" would draw
    // a line to a sibling.
    std::vector<Case> cases = {
        {{"a/b/1", "a/c/2", "x", "a/b/3", "a/c/4", "a/5"},
         {},
         {"folder a: Expanded [5, 0]",
          "folder b: Branch Expanded [2, 0]",
          "leaf 1: Continue Branch",
          "leaf 3: Continue End",
          "folder c: Branch Expanded [2, 0]",
          "leaf 2: Continue Branch",
          "leaf 4: Continue End",
          "leaf 5: End",
          "leaf x:"}},
        // A leaf and a folder of the same name, and an empty folder name, are items of their own.
        {{"a", "a/a", "a//b", "a/a/c"},
         {},
         {"leaf a:",
          "folder a: Expanded [3, 0]",
          "leaf a: Branch",
          "folder : Branch Expanded [1, 0]",
          "leaf b: Continue End",
          "folder a: End Expanded [1, 0]",
          "leaf c: None End"}},
        // A collapsed folder inside a collapsed one stays hidden with it.
        {{"a/b/1", "a/b/c/2", "a/3", "d/4"}, {{"a"}, {"a", "b"}}, {"folder a: Collapsed [3, 0]", "folder d: Expanded [1, 0]", "leaf 4: End"}},
    };
    for (auto const& [names, collapsed, expected] : cases) {
        std::vector<NetworkResourceRawTO> rawTOs;
        for (auto const& name : names) {
            rawTOs.emplace_back(createRawTO(name));
        }
        EXPECT_EQ(expected, describe(service().createTreeTOs(rawTOs, collapsed))) << names.front();
    }
}

TEST_F(NetworkResourceServiceTest, reactionsOfAFolderAddUpBeyondTheRangeOfInt)
{
    // One record with two such counts already exceeds int, so the sum has to be 64 bits wide
    // within a record as well as across records.
    auto maxCount = std::numeric_limits<int>::max();
    auto treeTOs = service().createTreeTOs({createRawTO("a/x", {{0, maxCount}, {1, maxCount}}), createRawTO("a/y", {{0, maxCount}})}, {});

    // The cast comes before the multiplication, which would otherwise overflow in int itself.
    EXPECT_EQ(3 * static_cast<int64_t>(maxCount), treeTOs[0]->getFolder().numReactions);
}

TEST_F(NetworkResourceServiceTest, namesAreSplitAtSlashesAndTrimmed)
{
    // Blanks and tabs are removed around each part. A trailing slash leaves an empty leaf name,
    // and two slashes in a row an empty folder name; neither is dropped.
    EXPECT_EQ((std::vector<std::string>{"a"}), service().getFolderNames(" a \t/ b "));
    EXPECT_EQ("b", service().removeFoldersFromName(" a \t/ b "));
    EXPECT_EQ((std::vector<std::string>{"a"}), service().getFolderNames("a/"));
    EXPECT_EQ("", service().removeFoldersFromName("a/"));
    EXPECT_EQ((std::vector<std::string>{"a", ""}), service().getFolderNames("a//b"));
    EXPECT_TRUE(service().getFolderNames("plain").empty());

    auto treeTOs = service().createTreeTOs({createRawTO(" a / b ")}, {});
    EXPECT_EQ((std::vector<std::string>{"folder a: Expanded [1, 0]", "leaf b: End"}), describe(treeTOs));
}

TEST_F(NetworkResourceServiceTest, folderNamesAreJoinedWithSlashes)
{
    EXPECT_EQ("a/b", service().concatenateFolderNames({"a", "b"}, false));
    EXPECT_EQ("a/b/", service().concatenateFolderNames({"a", "b"}, true));
    EXPECT_EQ("", service().concatenateFolderNames({}, false));
    // The trailing slash is added even when there are no names before it.
    EXPECT_EQ("/", service().concatenateFolderNames({}, true));
}

TEST_F(NetworkResourceServiceTest, folderPathsFromMinimumDepthAndTheirTextForm)
{
    std::vector<NetworkResourceRawTO> rawTOs = {createRawTO("a/b/c/x"), createRawTO("a/y"), createRawTO("top")};

    // Each record contributes the prefixes of its folder path from the given depth on: a/b/c/x
    // gives a, a/b and a/b/c, and with depth 2 the path a drops out. "top" lies in no folder and
    // gives nothing.
    EXPECT_EQ((std::set<FolderPath>{{"a"}, {"a", "b"}, {"a", "b", "c"}}), service().calcFolderPaths(rawTOs, 1));
    EXPECT_EQ((std::set<FolderPath>{{"a", "b"}, {"a", "b", "c"}}), service().calcFolderPaths(rawTOs, 2));

    auto texts = service().convertFolderPathsToStrings(service().calcFolderPaths(rawTOs, 1));
    EXPECT_EQ((std::vector<std::string>{"a", "a/b", "a/b/c"}), texts);
    // The text form loses nothing for these names: splitting the joined texts gives the same set
    // of paths.
    EXPECT_EQ(service().calcFolderPaths(rawTOs, 1), service().convertStringsToFolderPaths(texts));
}

TEST_F(NetworkResourceServiceTest, matchingRecordsOfAFolderIncludeSubfoldersAndAreCachedUntilTheNextTree)
{
    auto withSimilarName = _rawTOs;
    // Begins with the same letter as folder a but is no part of it, so a comparison of names as
    // plain text prefixes would wrongly include it.
    withSimilarName.push_back(createRawTO("ab/x"));
    auto treeTOs = service().createTreeTOs(withSimilarName, {});
    auto folderA = treeTOs[0];

    // This call fills the cache from the list. The next one passes an empty list and still gets
    // the three records, which can come from the cache alone. A leaf row needs neither, as it
    // holds its record.
    EXPECT_EQ((std::vector<NetworkResourceRawTO>{_rawTOs[0], _rawTOs[1], _rawTOs[2]}), service().getMatchingRawTOs(folderA, withSimilarName));
    EXPECT_EQ((std::vector<NetworkResourceRawTO>{_rawTOs[0], _rawTOs[1], _rawTOs[2]}), service().getMatchingRawTOs(folderA, {}));
    EXPECT_EQ((std::vector<NetworkResourceRawTO>{_rawTOs[0]}), service().getMatchingRawTOs(treeTOs[1], {}));

    // Building a tree drops the cached records, so the old row with an empty list now finds none.
    // Callers have to pass the current list after each new tree.
    service().createTreeTOs(withSimilarName, {});
    EXPECT_TRUE(service().getMatchingRawTOs(folderA, {}).empty());
}

// Folder rows read their names, trimmed, from the records that made them, and keep those records.
TEST_F(NetworkResourceServiceTest, folderRowsKeepTheNamesOfTheirRecordsWhenTheListIsGone)
{
    // The list is a temporary that ends with this statement, so names read later need records kept
    // alive by the rows. " outer " and "outer" become one folder because names are compared after
    // trimming.
    auto treeTOs = service().createTreeTOs({createRawTO(" outer /inner/x"), createRawTO("outer/ other /y")}, {});
    EXPECT_EQ(
        (std::vector<std::string>{
            "folder outer: Expanded [2, 0]",
            "folder inner: Branch Expanded [1, 0]",
            "leaf x: Continue End",
            "folder other: End Expanded [1, 0]",
            "leaf y: None End"}),
        describe(treeTOs));
    EXPECT_EQ((FolderPath{"outer", "other"}), treeTOs.back()->getFolderNames());
}

TEST_F(NetworkResourceServiceTest, emptyListGivesAnEmptyTree)
{
    // A collapsed path without records creates no row.
    EXPECT_TRUE(service().createTreeTOs({}, {{"a"}}).empty());
}

// Names come from whoever uploaded them. Whatever a name holds, its tree has at most the bounded number of
// levels, so the rows, their paths and symbols stay a few kilobytes: kept in full, 4,000 levels took 697 MB.
TEST_F(NetworkResourceServiceTest, deepNamesMakeATreeOfBoundedDepthAndMemory)
{
    constexpr uint64_t MemoryBound = 16 * 1024 * 1024;
    // 10 levels stay within the bounds; 1,000 and 100,000 exceed both the number of levels and the
    // length of a name.
    for (size_t folderLevels : {10, 1'000, 100'000}) {
        SCOPED_TRACE(std::to_string(folderLevels) + " levels");
        std::string name;
        for (size_t level = 0; level < folderLevels; ++level) {
            name += "d/";
        }
        name += "leaf";
        std::vector<NetworkResourceRawTO> rawTOs = {createRawTO(name), createRawTO(name + "2")};
        // Created after the names and records, so that the bound concerns the work that follows
        // and not the input, whose two names take about 200 KB each at 100,000 levels.
        PeakMemory memory;

        auto treeTOs = service().createTreeTOs(rawTOs, {});
        auto folderPaths = service().calcFolderPaths(rawTOs, 1);
        auto leafAlone = service().createLeafTreeTO(rawTOs[0]);
        size_t numSymbols = 0;
        for (auto const& treeTO : treeTOs) {
            numSymbols += treeTO->getTreeSymbols().size();
        }

        auto keptLevels = std::min(folderLevels, ResourceNameParts::MaxFolderLevels);
        auto isCut = folderLevels > ResourceNameParts::MaxFolderLevels;
        // One row for each kept folder, as both records share the same path, and one for each of
        // the two leaves, even when the cut gives both leaves the same name.
        ASSERT_EQ(keptLevels + 2, treeTOs.size());
        EXPECT_EQ(keptLevels, folderPaths.size());
        EXPECT_EQ(keptLevels, leafAlone->getFolderNames().size());
        EXPECT_TRUE(leafAlone->hasSameFolderNames(*treeTOs.back()));
        // The folder at depth n has n symbols and each leaf has as many as there are folders: with
        // 10 levels 55 + 20 = 75, with 16 levels 136 + 32 = 168.
        EXPECT_EQ(keptLevels * (keptLevels + 1) / 2 + 2 * keptLevels, numSymbols);
        // The cut at 1,024 bytes falls right after a slash.
        EXPECT_EQ(isCut ? "..." : "leaf2", treeTOs.back()->getLeaf().leafName);
        EXPECT_EQ(isCut, ResourceNameParts::describeCut(name).has_value());
        EXPECT_LT(memory.getGrowth(), MemoryBound);
    }
}

TEST_F(NetworkResourceServiceTest, namesBeyondTheBoundsAreCutAndSayWhat)
{
    // parts are the folders followed by the leaf, as split returns them; cut is the description
    // for the user, or nothing if the name was kept in full.
    struct Case
    {
        std::string name;
        std::vector<std::string> parts;
        std::optional<std::string> cut;
    };
    // Gives "0/1/2/" for 3. The byte counts below follow from it: 16 levels take 10 * 2 + 6 * 3 =
    // 38 bytes, 20 levels take 50.
    auto const levels = [](size_t count) {
        std::string result;
        for (size_t level = 0; level < count; ++level) {
            result += std::to_string(level) + "/";
        }
        return result;
    };
    std::vector<std::string> sixteenFolders;
    for (size_t level = 0; level < 16; ++level) {
        sixteenFolders.emplace_back(std::to_string(level));
    }
    auto withLast = [&](std::string const& last) {
        auto result = sixteenFolders;
        result.emplace_back(last);
        return result;
    };
    // Two-byte characters after one byte: the cut at 1,024 bytes would fall inside one.
    std::string accented = "x";
    // The characters start at odd offsets, so 1,023 is the last boundary up to 1,024. The kept
    // text has 1,023 bytes, while the description names the bound of 1,024. The full length is 1 +
    // 2 * 1000 = 2,001 bytes.
    for (int i = 0; i < 1000; ++i) {
        accented += "\xc3\xa9";
    }
    // Bytes are cut before levels: with 20 levels and 2,000 letters, the 50 bytes of folders count
    // towards the 1,024 although four of them are then left out, so 974 letters remain. In the
    // last case the name has 19 folders, and the long one, a and b are the 3 left out. Trimmed
    // blanks alone are no cut.
    std::vector<Case> const cases = {
        {levels(16) + "leaf", withLast("leaf"), std::nullopt},
        {" a / b c /\t/ leaf ", {"a", "b c", "", "leaf"}, std::nullopt},
        {levels(20) + "leaf", withLast("leaf"), "with its folders beyond the first 16 left out (4 levels)"},
        {std::string(2000, 'x'), {std::string(1024, 'x') + "..."}, "cut from 2,000 bytes to 1,024 bytes"},
        {accented, {accented.substr(0, 1023) + "..."}, "cut from 2,001 bytes to 1,024 bytes"},
        {levels(20) + std::string(2000, 'x'),
         withLast(std::string(1024 - levels(20).size(), 'x') + "..."),
         "cut from 2,050 bytes to 1,024 bytes and with its folders beyond the first 16 left out (4 levels)"},
        // The levels that the cut at 1,024 bytes takes away count as left out.
        {levels(16) + std::string(1100, 'x') + "/a/b/leaf",
         withLast(std::string(1024 - levels(16).size(), 'x') + "..."),
         "cut from 1,147 bytes to 1,024 bytes and with its folders beyond the first 16 left out (3 levels)"},
    };
    for (auto const& [name, parts, cut] : cases) {
        SCOPED_TRACE(name.substr(0, 60));
        EXPECT_EQ(parts, ResourceNameParts::split(name));
        EXPECT_EQ(cut, ResourceNameParts::describeCut(name));
    }
}
