#include <chrono>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Gui/Browser/BrowserData.h"
#include "Gui/Browser/BrowserRefreshBuild.h"

#include "BrowserTestResources.h"

namespace
{
    WorkspaceId const PublicSimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const FeaturedSimulations{NetworkResourceType_Simulation, WorkspaceType_Featured};

    std::vector<std::string> idsOf(std::vector<NetworkResourceRawTO> const& rawTOs)
    {
        std::vector<std::string> result;
        for (auto const& rawTO : rawTOs) {
            result.emplace_back(rawTO->id);
        }
        return result;
    }

    BrowserRefreshBuild::Result waitForResult(BrowserRefreshBuild& build)
    {
        while (true) {
            if (auto result = build.takeResult()) {
                return std::move(*result);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// A newer list replaces one whose trees are still built: only the newer one's contents arrive.
TEST(BrowserRefreshBuildTest, aNewerListReplacesTheOneStillBuilt)
{
    std::vector<NetworkResourceRawTO> longList;
    for (int i = 0; i < 20'000; ++i) {
        longList.emplace_back(makeResource("long " + std::to_string(i), "a/b/c/" + std::to_string(i)));
    }
    auto request = [](std::vector<NetworkResourceRawTO> const& rawTOs) {
        return BrowserRefreshBuild::Request{{PublicSimulations, {.rawTOs = rawTOs, .settings = {}}}, {FeaturedSimulations, {.rawTOs = {}, .settings = {}}}};
    };
    BrowserRefreshBuild build;
    build.start(request(longList));
    build.start(request({makeResource("new", "x/y")}));
    EXPECT_TRUE(build.isBusy());

    auto result = waitForResult(build);
    auto const& contents = result.contents;

    EXPECT_FALSE(build.isBusy());
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(std::vector<std::string>{"new"}, idsOf(contents.at(PublicSimulations).rawTOs));
    EXPECT_EQ(2u, contents.at(PublicSimulations).treeTOs.size()) << "the folder and the resource";
    EXPECT_TRUE(contents.at(FeaturedSimulations).rawTOs.empty());
    EXPECT_FALSE(build.takeResult().has_value()) << "taken once";

    build.start(request(longList));
    build.stop();
    EXPECT_FALSE(build.isBusy());
    EXPECT_FALSE(build.takeResult().has_value()) << "a stopped build leaves nothing";
}

// A sort, filter or fold set while the trees were built applies to the new records as well; otherwise the built
// content is taken as it is, the same as a build in place makes it.
TEST(BrowserRefreshBuildTest, contentBuiltElsewhereFollowsSettingsChangedMeanwhile)
{
    auto data = _BrowserData::create(TextureData{});
    std::vector<NetworkResourceRawTO> rawTOs = {makeResource("1", "Swarms/fish"), makeResource("2", "Swarms/birds"), makeResource("3", "walker")};
    auto builtBefore = BrowserWorkspaceBuild::build(rawTOs, data->getWorkspaceSettings(PublicSimulations));
    auto builtRows = builtBefore.treeTOs;

    data->setWorkspaceContent(PublicSimulations, builtBefore);
    EXPECT_EQ(builtRows, data->getWorkspace(PublicSimulations).treeTOs) << "taken as it is";

    data->setFilter("birds");
    data->setWorkspaceContent(PublicSimulations, builtBefore);
    auto const& workspace = data->getWorkspace(PublicSimulations);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), idsOf(workspace.rawTOs));
    ASSERT_EQ(2u, workspace.treeTOs.size()) << "the folder and the one resource that passes the filter";
    EXPECT_EQ("2", workspace.treeTOs[1]->getLeaf().rawTO->id);
}

#if !defined(__SANITIZE_ADDRESS__)
// The rows of a long list that find no memory end the build with the failure, not the program; a list that fits is
// built afterwards. An operator new that finds no memory ends a process under AddressSanitizer.
TEST(BrowserRefreshBuildTest, aListWithoutMemoryForItsTreeEndsTheBuildWithTheFailure)
{
    auto rawTOs = makeDeepList(60'000);
    BrowserRefreshBuild build;
    BrowserRefreshBuild::Result result;
    {
        // A million rows take about 100 MiB.
        AddressSpaceCap cap(size_t(48) << 20);
        build.start({{PublicSimulations, {.rawTOs = rawTOs, .settings = {}}}});
        result = waitForResult(build);
    }
    ASSERT_TRUE(result.failure);
    EXPECT_THROW(std::rethrow_exception(result.failure), std::bad_alloc);
    EXPECT_TRUE(result.contents.empty());

    build.start({{PublicSimulations, {.rawTOs = {rawTOs.front()}, .settings = {}}}});
    result = waitForResult(build);
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(17u, result.contents.at(PublicSimulations).treeTOs.size());
}
#endif
