/*
 * Checks the browser's data model by calling its setters and reading back the resulting records,
 * rows, selection, totals and messages. Most tests fill workspaces through setRawTOs, change a
 * filter, sorting, fold or visibility, and then compare ids or rows, so the order of calls within
 * a test matters. Two memory tests work on very large lists: one measures peak growth during a
 * rebuild, the other takes memory away in the middle of one. The rest covers log texts for failed
 * builds, emoji cells in the texture atlas, the order of users, and the small helpers for rows,
 * GPU names and settings keys.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Base/FreedMemory.h"
#include "Base/KivoException.h"
#include "Gui/Browser/BrowserBuildFailure.h"
#include "Gui/Browser/BrowserData.h"
#include "Gui/Browser/BrowserHelpTexts.h"
#include "Gui/Browser/BrowserWidgetHelper.h"
#include "Network/NetworkResourceService.h"

#include "BrowserTestResources.h"
#include "LogRecorder.h"
#include "PeakMemory.h"
#include "TestGuiAreas.h"

namespace
{
    // A workspace is addressed by a resource type together with a workspace type, so simulations
    // and genomes of the same visibility are separate lists.
    WorkspaceId const PublicSimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const FeaturedSimulations{NetworkResourceType_Simulation, WorkspaceType_Featured};
    WorkspaceId const PrivateSimulations{NetworkResourceType_Simulation, WorkspaceType_Private};
    WorkspaceId const LocalSimulations{NetworkResourceType_Simulation, WorkspaceType_Local};

    // GoogleTest constructs a new fixture object for each test, so no selection, filter or list
    // carries over from one test to the next.
    class BrowserDataTest : public ::testing::Test
    {
    protected:
        // The size of 512 x 256 matters to the emoji test: with cells of 64 pixels it gives 8
        // columns and 4 rows, hence 32 emojis numbered from 0.
        BrowserData _data = _BrowserData::create(TextureData{7, 512, 256});

        // The row is made from the record and not taken from the workspace's tree, so these
        // selections have to be recognized by what they refer to and not by being the same row
        // object.
        void selectResource(std::string const& id) { _data->setSelectedTreeTO(BrowserWidgetHelper::createLeafTreeTO(_data->findRawTOById(id))); }
        // Gives nullptr when no folder has exactly this path, so a caller that compares its result
        // with a selection has to rule out null on both sides first.
        NetworkResourceTreeTO findFolderRow(WorkspaceId const& id, std::vector<std::string> const& folderNames)
        {
            for (auto const& treeTO : _data->getWorkspace(id).treeTOs) {
                // The leaf test is needed because a leaf carries the names of the folders around
                // it: the leaf of "Swarms/fish" also has the folder names {"Swarms"} and would
                // otherwise match as the folder.
                if (!treeTO->isLeaf() && treeTO->getFolderNames() == folderNames) {
                    return treeTO;
                }
            }
            return nullptr;
        }
        // Keeps the order of rawTOs, so comparing the result checks the sorting as well as which
        // records are in the workspace.
        std::vector<std::string> idsOf(WorkspaceId const& id)
        {
            std::vector<std::string> result;
            for (auto const& rawTO : _data->getWorkspace(id).rawTOs) {
                result.emplace_back(rawTO->id);
            }
            return result;
        }
    };
}

TEST_F(BrowserDataTest, startsWithTwelveEmptyWorkspacesOnTheFeaturedSimulations)
{
    EXPECT_EQ(FeaturedSimulations, _data->getCurrentWorkspaceId());
    EXPECT_EQ(nullptr, _data->getSelectedTreeTO());
    for (auto type : {NetworkResourceType_Simulation, NetworkResourceType_Genome}) {
        for (int workspaceType = WorkspaceType_Community; workspaceType <= WorkspaceType_Liked; ++workspaceType) {
            EXPECT_TRUE(_data->getWorkspace({type, workspaceType}).rawTOs.empty());
        }
    }
    // Two resource types with six workspace types each make the twelve workspaces. The value 6
    // lies outside them, and asking for it has to throw instead of creating a thirteenth.
    EXPECT_THROW(_data->getWorkspace({NetworkResourceType_Simulation, 6}), std::out_of_range);
}

TEST_F(BrowserDataTest, selectionFollowsWorkspaceFilterAndFolders)
{
    _data->setCurrentWorkspace(PublicSimulations);
    _data->setRawTOs(PublicSimulations, {makeResource("1", "Swarms/fish"), makeResource("2", "Swarms/birds"), makeResource("3", "walker")});

    // Selecting needs the record to be loaded already, because the helper looks it up by id in the
    // data set two lines above.
    selectResource("1");
    _data->setCurrentWorkspace(PublicSimulations);
    EXPECT_TRUE(_data->isSelected(_data->findRawTOById("1"))) << "the same workspace keeps the selection";

    _data->setFilter("birds");
    EXPECT_EQ(nullptr, _data->getSelectedTreeTO()) << "a filter that hides the selection clears it";
    _data->setFilter("");
    EXPECT_EQ(nullptr, _data->getSelectedTreeTO()) << "clearing the filter does not bring it back";

    selectResource("3");
    _data->setCollapsedFolders(PublicSimulations, {{"Swarms"}});
    EXPECT_TRUE(_data->isSelected(_data->findRawTOById("3"))) << "collapsing another folder keeps the selection";

    // The folder is opened again before record 2 is selected, so that the selected row is visible
    // and the next collapse is what hides it.
    _data->setCollapsedFolders(PublicSimulations, {});
    selectResource("2");
    _data->setCollapsedFolders(PublicSimulations, {{"Swarms"}});
    EXPECT_EQ(nullptr, _data->getSelectedTreeTO()) << "collapsing the folder around the selection clears it";

    _data->setSelectedTreeTO(findFolderRow(PublicSimulations, {"Swarms"}));
    // Record 1 stays in "Swarms" while record 2 goes, so the folder still exists in the new tree
    // although its contents changed.
    _data->setRawTOs(PublicSimulations, {makeResource("1", "Swarms/fish"), makeResource("4", "other")});
    // This has to be a hard stop: if the folder were missing, the comparison below would find
    // nullptr on both sides and pass.
    ASSERT_NE(nullptr, _data->getSelectedTreeTO()) << "a selected folder is found again in the rebuilt tree";
    // Compares with the row of the new tree, so the selection must have moved on from the old row
    // to the one that replaced it.
    EXPECT_EQ(findFolderRow(PublicSimulations, {"Swarms"}), _data->getSelectedTreeTO());

    _data->setCurrentWorkspace(FeaturedSimulations);
    EXPECT_EQ(nullptr, _data->getSelectedTreeTO()) << "another workspace clears the selection";
}

TEST_F(BrowserDataTest, sortCriteriaAreSharedWithinTheServerOrTheLocalSide)
{
    NetworkResourceSortCriteria const byName = {{NetworkResourceColumnId_SimulationName, 1}};
    _data->setRawTOs(PublicSimulations, {makeResource("1", "b"), makeResource("2", "a")});

    // Sorting is set on one genome workspace only. The loop then expects it in the genome
    // workspaces of the local side and in no simulation workspace, which shows that both the
    // resource type and the side limit the sharing.
    _data->setSortSpecs({NetworkResourceType_Genome, WorkspaceType_Local}, byName);
    for (int workspaceType = WorkspaceType_Community; workspaceType <= WorkspaceType_Liked; ++workspaceType) {
        auto shared = isLocalWorkspaceType(workspaceType);
        // Comparing two truth values checks both directions at once: workspaces on the same side
        // must have the criteria, and those on the other side must not.
        EXPECT_EQ(shared, _data->getWorkspace({NetworkResourceType_Genome, workspaceType}).sortSpecs == byName) << workspaceType;
        EXPECT_TRUE(_data->getWorkspace({NetworkResourceType_Simulation, workspaceType}).sortSpecs.empty()) << workspaceType;
    }
    // Still the order in which the records were handed over, since the sorting so far concerned
    // genomes only.
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), idsOf(PublicSimulations));

    _data->setSortSpecs(PublicSimulations, byName);
    for (int workspaceType = WorkspaceType_Community; workspaceType <= WorkspaceType_Liked; ++workspaceType) {
        auto shared = !isLocalWorkspaceType(workspaceType);
        EXPECT_EQ(shared, _data->getWorkspace({NetworkResourceType_Simulation, workspaceType}).sortSpecs == byName) << workspaceType;
    }
    // Direction 1 is ascending: name "a" belongs to id 2 and "b" to id 1, so the ids turn around.
    // The records themselves are reordered, not just the rows.
    EXPECT_EQ((std::vector<std::string>{"2", "1"}), idsOf(PublicSimulations));
}

// A list at the limit makes a tree of hundreds of megabytes. A workspace sorted, filtered or folded anew frees its old
// rows before it makes the new ones, also when the old ones were built on another thread as a refresh builds them,
// instead of holding both trees at once.
TEST(BrowserDataMemoryTest, aRebuiltWorkspaceHoldsOneTreeAtATime)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks resident in its quarantine, so the peak counts the old tree that the rebuild freed";
#endif
    std::vector<NetworkResourceRawTO> rawTOs;
    // Each name has 16 folder levels that contain the resource number, so no two resources share a
    // folder. Every resource thus adds 16 folder rows and one leaf, 20,000 x 17 = 340,000 rows in
    // all.
    for (int resource = 0; resource < 20'000; ++resource) {
        std::string name;
        for (int level = 0; level < 16; ++level) {
            name += "resource " + std::to_string(resource) + " level " + std::to_string(level) + "/";
        }
        rawTOs.emplace_back(makeResource(std::to_string(resource), name + "world"));
    }
    // None of the three changes makes the tree much smaller: "level" occurs in every name, sorting
    // drops nothing, and the fold hides the rows below a single folder. The new tree therefore
    // needs about as much memory as the old one.
    std::vector<std::pair<std::string, std::function<void(BrowserData const&)>>> const rebuilds = {
        {"filter", [](auto const& data) { data->setFilter("level"); }},
        {"sorting",
         [](auto const& data) {
             data->setSortSpecs(PublicSimulations, {{NetworkResourceColumnId_SimulationName, 2}});
         }},
        {"fold", [](auto const& data) { data->setCollapsedFolders(PublicSimulations, {{"resource 7 level 0"}}); }},
    };
    for (auto const& [name, rebuild] : rebuilds) {
        SCOPED_TRACE(name);
        auto data = _BrowserData::create(TextureData{});
        // What the case before freed would otherwise stay resident and hide a second tree.
        FreedMemory::handBack();
        PeakMemory firstTree;
        BrowserWorkspaceContent content;
        // The rows are allocated on another thread, and an allocator may keep separate pools per
        // thread, so freeing them here need not make their memory reusable at once. The join
        // guarantees that content is complete before it is moved into the workspace.
        std::thread([&] { content = BrowserWorkspaceBuild::build(rawTOs, data->getWorkspaceSettings(PublicSimulations)); }).join();
        data->setWorkspaceContent(PublicSimulations, std::move(content));
        auto treeBytes = firstTree.getGrowth();
        auto numRows = data->getWorkspace(PublicSimulations).treeTOs.size();
        ASSERT_EQ(20'000u * 17, numRows);

        // Measuring starts only now, with the first tree already in place, so the growth is what
        // the rebuild needs on top of it.
        PeakMemory memory;
        rebuild(data);
        // Holding both trees would add about one whole treeBytes, while freeing the old one first
        // adds little. Half a tree separates the two outcomes and leaves room for noise.
        EXPECT_LT(memory.getGrowth(), treeBytes / 2) << "of a tree of " << treeBytes << " bytes";
        // Folding "resource 7 level 0" keeps that folder's own row and hides the 15 folders and
        // one leaf below it, hence 16 rows fewer. The filter and the sorting lose none.
        EXPECT_GE(data->getWorkspace(PublicSimulations).treeTOs.size(), numRows - 16);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// A workspace whose new rows find no memory keeps the records it had and shows its rows again, and says so in words.
// An operator new that finds no memory ends a process under AddressSanitizer.
TEST(BrowserDataMemoryTest, aRebuildWithoutMemoryKeepsTheRecordsAndRowsAndSaysSo)
{
    TestGuiAreas::reset();
    std::vector<std::string> shownErrors;
    // The handler refers to a local vector of this test, so it must not stay registered after the
    // test has ended; the reset at the end removes it.
    TestGuiAreas::get().browserHandlers.onShowErrors = [&](std::string const& title, std::vector<PersisterErrorInfo> const& errors) {
        for (auto const& error : errors) {
            shownErrors.emplace_back(title + ": " + error.message);
        }
    };
    auto const deepList = makeDeepList(60'000);
    // One way to run out of memory: before brings the workspace into its starting state, and
    // rebuild is the single call that needs about a million rows. The same rebuild runs twice,
    // first under the memory cap and then without it.
    struct RebuildCase
    {
        std::string description;
        WorkspaceId id;
        std::function<void(BrowserData const&)> before;
        std::function<void(BrowserData const&)> rebuild;
        // Rows visible before the rebuild and again after it failed. A closed "all" leaves 1 row,
        // a single record gives "all" plus 16 rows of its own, so 17, and the filter leaves 1 + 16
        // x 11,111 = 177,777.
        size_t numRowsKept;
    };
    std::vector<RebuildCase> const cases = {
        {"a fold opened over a million rows",
         PublicSimulations,
         [&](auto const& data) {
             data->setRawTOs(PublicSimulations, deepList);
             data->setCollapsedFolders(PublicSimulations, {{"all"}});
         },
         [](auto const& data) { data->setCollapsedFolders(PublicSimulations, {}); },
         1},
        {"a scan of this computer's files grown to a million rows",
         LocalSimulations,
         [&](auto const& data) { data->setRawTOs(LocalSimulations, {deepList.front()}); },
         [&](auto const& data) { data->setRawTOs(LocalSimulations, deepList); },
         17},
        {"a filter cleared over a million rows",
         PublicSimulations,
         [&](auto const& data) {
             data->setRawTOs(PublicSimulations, deepList);
             // Matches the record numbers that begin with 1: 1 + 10 + 100 + 1,000 + 10,000 =
             // 11,111 of the 60,000 records.
             data->setFilter("record 1");
         },
         [](auto const& data) { data->setFilter(""); },
         1 + 16 * 11'111},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Emptied for each case, because the check below expects exactly one message per failed
        // rebuild.
        shownErrors.clear();
        auto data = _BrowserData::create(TextureData{});
        data->setCurrentWorkspace(testCase.id);
        testCase.before(data);
        // Both lists are copied, since the references returned by getWorkspace would show the
        // state after the rebuild and leave nothing to compare with.
        auto const recordsBefore = data->getWorkspace(testCase.id).rawTOs;
        auto const rowsBefore = data->getWorkspace(testCase.id).treeTOs;
        // Confirms the starting state first; with a wrong number of rows the later comparison
        // would say nothing about restoring them.
        ASSERT_EQ(testCase.numRowsKept, rowsBefore.size());
        data->setSelectedTreeTO(rowsBefore.front());
        {
            // A million rows take about 100 MiB.
            AddressSpaceCap cap(size_t(48) << 20);
            // The cap lies between two needs: 960,001 rows at about 100 MiB do not fit into 48
            // MiB, but the largest set of rows to bring back, 177,777, takes less than 20 MiB at
            // the same rate. The inner scope confines the cap to this call.
            testCase.rebuild(data);
        }
        auto const& workspace = data->getWorkspace(testCase.id);
        EXPECT_EQ(recordsBefore, workspace.rawTOs) << "no record is lost";
        ASSERT_EQ(rowsBefore.size(), workspace.treeTOs.size()) << "the rows shown before are shown again";
        // Compared by folder path, because rows that were built again need not be the same objects
        // as before.
        EXPECT_TRUE(rowsBefore.front()->hasSameFolderNames(*workspace.treeTOs.front()));
        EXPECT_TRUE(data->isSelected(workspace.treeTOs.front())) << "the selection stays on its row";
        ASSERT_EQ(1u, shownErrors.size());
        EXPECT_EQ(
            "Error: The list of " + BrowserBuildFailure::getListName(testCase.id)
                + " could not be shown: there was not enough memory for it. The previous list is kept.",
            shownErrors.front());

        // Repeating the identical call has to build the rows, so a failed attempt must not leave
        // the request marked as already fulfilled. All 60,000 records with 16 rows each plus the
        // shared folder "all" make 960,001 rows.
        testCase.rebuild(data);
        EXPECT_EQ(1u + 16 * 60'000, data->getWorkspace(testCase.id).treeTOs.size()) << "with the memory, the rows asked for are built";
    }
    TestGuiAreas::reset();
}
#endif

// The log says why a list could not be built in words: the library's "std::bad_alloc" for memory, our own texts else.
TEST(BrowserBuildFailureTest, theLogTellsTheFailureInWords)
{
    struct Case
    {
        std::exception_ptr failure;
        std::string logged;
    };
    // The loop keeps the temporary vector alive until it ends, so the references to failure and
    // logged stay valid.
    for (auto const& [failure, logged] : std::vector<Case>{
             {std::make_exception_ptr(std::bad_alloc()), "browser: the list of the server could not be built: there was not enough memory for it"},
             {std::make_exception_ptr(std::runtime_error("a folder name is empty")),
              "browser: the list of the server could not be built: a folder name is empty"},
         }) {
        // A new recorder for each case, so that a message from the previous case cannot satisfy
        // the check.
        LogRecorder logs;
        BrowserBuildFailure::report("the server", failure, true);
        EXPECT_TRUE(logs.contains(logged)) << logged;
    }
}

TEST_F(BrowserDataTest, workspaceTotalsAndRemovalOfResources)
{
    auto first = makeResource("1", "a");
    first->contentSize = 1000;
    auto second = makeResource("2", "b", WorkspaceType_Featured);
    second->contentSize = 24;
    // The second record is put into two workspaces, so that its removal has to reach both.
    _data->setRawTOs(PublicSimulations, {first, second});
    _data->setRawTOs(FeaturedSimulations, {second});
    EXPECT_EQ(1024u, _data->getWorkspace(PublicSimulations).totalContentSize);

    // Passes a newly made object that shares only id and name with the stored one and even has
    // another workspace type, so removal has to match by id and not by object. The total drops
    // from 1000 + 24 = 1024 to 1000.
    _data->removeResources({makeResource("2", "b")});
    EXPECT_EQ((std::vector<std::string>{"1"}), idsOf(PublicSimulations));
    EXPECT_TRUE(idsOf(FeaturedSimulations).empty());
    EXPECT_EQ(1000u, _data->getWorkspace(PublicSimulations).totalContentSize);
}

TEST_F(BrowserDataTest, visibilityChangesMoveResourcesBetweenWorkspaces)
{
    auto privateOne = makeResource("1", "mine", WorkspaceType_Private);
    auto publicOne = makeResource("2", "shared", WorkspaceType_Community);
    auto featuredOne = makeResource("3", "featured", WorkspaceType_Featured);
    _data->setRawTOs(PublicSimulations, {publicOne, featuredOne});
    _data->setRawTOs(FeaturedSimulations, {featuredOne});
    _data->setRawTOs(PrivateSimulations, {privateOne, publicOne, featuredOne});

    // The flag says whether featured resources may be changed too. Without it nothing is changed
    // and the returned list is empty.
    EXPECT_TRUE(_data->changeVisibility({featuredOne}, false).empty()) << "featured ones stay without the flag";
    EXPECT_EQ((std::vector<std::string>{"2", "3"}), idsOf(PublicSimulations));

    // Each resource switches sides: the private one becomes public, while the public and the
    // featured one become private. The returned list holds the ones that changed, in the order
    // given.
    auto changed = _data->changeVisibility({privateOne, publicOne, featuredOne}, true);
    EXPECT_EQ((std::vector<NetworkResourceRawTO>{privateOne, publicOne, featuredOne}), changed);
    EXPECT_EQ(WorkspaceType_Community, privateOne->workspaceType);
    EXPECT_EQ(WorkspaceType_Private, publicOne->workspaceType);
    EXPECT_EQ(WorkspaceType_Private, featuredOne->workspaceType);
    // The public list gains record 1 and loses 2 and 3 in the same step, so resources are added as
    // well as taken away.
    EXPECT_EQ((std::vector<std::string>{"1"}), idsOf(PublicSimulations));
    EXPECT_TRUE(idsOf(FeaturedSimulations).empty());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), idsOf(PrivateSimulations)) << "my uploads keep every visibility";
}

TEST_F(BrowserDataTest, ownershipWithoutLogin)
{
    // Nobody is logged in here, so ownership of local files has to come from their workspace type
    // and not from a user name.
    auto local = makeResource("/tmp/a.sim", "a", WorkspaceType_Local);
    auto autosave = makeResource("/tmp/b.sim", "b", WorkspaceType_Autosave);
    EXPECT_TRUE(_data->isOwnResource(local));
    EXPECT_FALSE(_data->isOwnResource(makeResource("1", "x")));
    EXPECT_TRUE(_data->isOwnResource(makeResource("1", "x", WorkspaceType_Community, ""))) << "an empty name stands for nobody";
    EXPECT_EQ(nullptr, _data->findUploadedResource(local));
    EXPECT_EQ(nullptr, _data->findUploadedResource(autosave));
    EXPECT_TRUE(_data->getOwnResources(NetworkResourceType_Simulation, "x").empty());

    _data->setCurrentWorkspace(PublicSimulations);
    // The folder "F" holds records of two different users, neither of them the current one, so the
    // folder does not count as own.
    _data->setRawTOs(PublicSimulations, {makeResource("1", "F/x", WorkspaceType_Community, "ann"), makeResource("2", "F/y", WorkspaceType_Community, "bob")});
    EXPECT_FALSE(_data->isOwnTreeTO(findFolderRow(PublicSimulations, {"F"})));
    EXPECT_FALSE(_data->isOwnTreeTO(nullptr));
    _data->setCurrentWorkspace({NetworkResourceType_Simulation, WorkspaceType_Local});
    EXPECT_TRUE(_data->isOwnTreeTO(BrowserWidgetHelper::createLeafTreeTO(local)));
}

TEST_F(BrowserDataTest, emojiAtlasCells)
{
    EXPECT_FALSE(_data->hasEmoji(-1));
    EXPECT_TRUE(_data->hasEmoji(31));
    // 8 columns x 4 rows give the numbers 0 to 31, so 32 is the first one past the end.
    EXPECT_FALSE(_data->hasEmoji(8 * 4));
    // Emoji 9 is in column 1 and row 1 (9 = 1 x 8 + 1), so its cell spans the pixels 64 to 128
    // both ways. A margin of 8 pixels on each side leaves 72 to 120, divided by the width for u
    // and by the height for v.
    auto texture = _data->getEmojiTexture(9);
    EXPECT_EQ(7u, texture.textureId);
    EXPECT_FLOAT_EQ(72.0f / 512, texture.uv0[0]);
    EXPECT_FLOAT_EQ(72.0f / 256, texture.uv0[1]);
    EXPECT_FLOAT_EQ(120.0f / 512, texture.uv1[0]);
    EXPECT_FLOAT_EQ(120.0f / 256, texture.uv1[1]);
    EXPECT_THROW(_data->getEmojiTexture(32), KivoException);

    // A default TextureData stands for an atlas that is not there, so even emoji 0 has to be
    // reported as missing.
    auto withoutAtlas = _BrowserData::create(TextureData{});
    EXPECT_FALSE(withoutAtlas->hasEmoji(0));
}

TEST_F(BrowserDataTest, likedWorkspaceHoldsTheOwnReactionsOnceAfterTheNextFrame)
{
    auto liked = makeResource("1", "a", WorkspaceType_Featured);
    _data->setRawTOs(PublicSimulations, {liked, makeResource("2", "b")});
    _data->setRawTOs(FeaturedSimulations, {liked});
    // Record 1 is in two workspaces but must be listed once, and reaction "9" belongs to no loaded
    // record and must not produce an entry.
    _data->setOwnEmojiTypeByResourceId({{"1", 3}, {"9", 1}});
    WorkspaceId const likedSimulations{NetworkResourceType_Simulation, WorkspaceType_Liked};
    EXPECT_TRUE(idsOf(likedSimulations).empty());

    // The liked list is filled here and not by the setters above, so code that reads it before the
    // next process call sees the old content.
    _data->process();
    EXPECT_EQ((std::vector<std::string>{"1"}), idsOf(likedSimulations));
    EXPECT_EQ(3, _data->getOwnEmojiType("1"));
    EXPECT_TRUE(_data->hasOwnReaction("1", 3));
    EXPECT_FALSE(_data->hasOwnReaction("2", 3));
}

TEST_F(BrowserDataTest, userListOrder)
{
    auto user = [](std::string name, bool online, std::string timestamp, std::string gpu, int timeSpent) {
        UserTO result;
        result.userName = name;
        result.online = online;
        result.timestamp = timestamp;
        result.gpu = gpu;
        result.timeSpent = timeSpent;
        return result;
    };
    // The values are chosen so that the columns give different orders. "Bob" is the only
    // capitalized name and would come first if upper and lower case were told apart.
    _data->setUserTOs({
        user("ann", false, "2026-01-03", "", 5),
        user("Bob", true, "2026-01-01", "NVIDIA GeForce RTX 4090", 3),
        user("carl", true, "2026-01-02", "AMD Radeon", 9),
        user("dora", false, "2026-01-04", "Intel Arc", 1),
    });
    auto names = [&] {
        std::vector<std::string> result;
        for (auto const& userTO : _data->getUserTOs()) {
            result.emplace_back(userTO.userName);
        }
        return result;
    };
    struct SortCase
    {
        NetworkResourceSortCriteria criteria;
        std::vector<std::string> expected;
    };
    // Without criteria, online users come first, and within each group the newest timestamp leads.
    // Column 2 sorts by the shortened GPU name, so "GeForce RTX 4090" comes before "Intel Arc"
    // although "NVIDIA" would come after it. A user without a GPU stays last in both directions.
    // With several criteria the first one decides, and later ones matter only for ties.
    std::vector<SortCase> const cases = {
        {{}, {"carl", "Bob", "dora", "ann"}},
        {{{1, 1}}, {"ann", "Bob", "carl", "dora"}},
        {{{1, 2}, {3, 1}}, {"dora", "carl", "Bob", "ann"}},
        {{{2, 1}}, {"carl", "Bob", "dora", "ann"}},
        {{{2, 2}}, {"dora", "Bob", "carl", "ann"}},
        {{{3, 1}}, {"dora", "Bob", "ann", "carl"}},
        {{{0, 1}}, {"ann", "dora", "Bob", "carl"}},
    };
    for (auto const& testCase : cases) {
        _data->setUserTOsSortSpecs(testCase.criteria);
        EXPECT_EQ(testCase.expected, names()) << testCase.criteria.size();
    }
}

TEST(BrowserWidgetHelperTest, leafRowsGpuNamesAndPictureHeights)
{
    auto resource = makeResource("1", "a/b/c", WorkspaceType_Community, "ann", NetworkResourceType_Genome);
    auto leaf = BrowserWidgetHelper::createLeafTreeTO(resource);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), leaf->getFolderNames());
    EXPECT_EQ("c", leaf->getLeaf().leafName);
    EXPECT_EQ(NetworkResourceType_Genome, leaf->resourceType);
    // The tree of "a/b/c" has the rows a, b and c in this order, so index 2 is the leaf to compare
    // with and index 0 is the outer folder, whose path is shorter.
    auto treeRows = NetworkResourceService::get().createTreeTOs({resource}, {});
    EXPECT_TRUE(leaf->hasSameFolderNames(*treeRows.at(2)));
    EXPECT_FALSE(leaf->hasSameFolderNames(*treeRows.at(0)));
    EXPECT_TRUE(BrowserWidgetHelper::createLeafTreeTO(makeResource("1", "top"))->getFolderNames().empty());

    // The prefix to cut includes the space: "NVIDIA" alone stays as it is, while "NVIDIA " with
    // nothing behind it becomes empty. Names of other vendors are not changed.
    std::vector<std::pair<std::string, std::string>> const gpuCases = {
        {"NVIDIA GeForce RTX 4090", "GeForce RTX 4090"}, {"NVIDIA", "NVIDIA"}, {"NVIDIA ", ""}, {"AMD Radeon", "AMD Radeon"}};
    for (auto const& [model, expected] : gpuCases) {
        EXPECT_EQ(expected, BrowserWidgetHelper::shortenGpuModel(model)) << model;
    }
    // The height is two thirds of the width, and a width of 0 gives 0.
    EXPECT_FLOAT_EQ(400.0f, BrowserWidgetHelper::getPictureHeight(600));
    EXPECT_FLOAT_EQ(0.0f, BrowserWidgetHelper::getPictureHeight(0));
}

TEST(BrowserHelpTextsTest, reactionChoiceAndSettingsKeysCoverEveryValue)
{
    std::set<int> emojiTypes;
    size_t numEntries = 0;
    for (auto const& row : BrowserHelpTexts::ReactionEmojiRows) {
        emojiTypes.insert(row.begin(), row.end());
        numEntries += row.size();
    }
    // Counting entries and distinct values separately exposes duplicates. 49 distinct integers
    // between 0 and 48 leave no gap, so the four checks together prove that each type can be
    // chosen exactly once.
    EXPECT_EQ(49u, numEntries);
    EXPECT_EQ(49u, emojiTypes.size()) << "no emoji twice";
    EXPECT_EQ(0, *emojiTypes.begin());
    EXPECT_EQ(48, *emojiTypes.rbegin());
    EXPECT_EQ(1, BrowserHelpTexts::ReactionEmojiRows[0][0]) << "the heart first";

    std::set<std::string> keys;
    for (auto type : {NetworkResourceType_Simulation, NetworkResourceType_Genome}) {
        for (int workspaceType = WorkspaceType_Community; workspaceType <= WorkspaceType_Liked; ++workspaceType) {
            keys.insert(BrowserHelpTexts::getCollapsedFoldersSettingsKey(type, workspaceType));
        }
    }
    // Two workspaces with the same key would shrink the set below 2 x 6 = 12 and would share one
    // stored list of collapsed folders. The literal keys below pin the spelling, which must stay
    // stable for saved folds to be found again.
    EXPECT_EQ(12u, keys.size());
    EXPECT_TRUE(keys.contains("windows.browser.collapsed folders.simulations.public"));
    EXPECT_TRUE(keys.contains("windows.browser.collapsed folders.genomes.kivo-project"));
    EXPECT_TRUE(keys.contains("windows.browser.collapsed folders.genomes.autosave"));
    EXPECT_TRUE(keys.contains("windows.browser.collapsed folders.genomes.liked"));
}
