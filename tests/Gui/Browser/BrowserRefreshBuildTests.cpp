#include <chrono>
#include <thread>

#include <gtest/gtest.h>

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

    BrowserRefreshBuild::Contents waitForContents(BrowserRefreshBuild& build)
    {
        while (true) {
            if (auto contents = build.takeContents()) {
                return std::move(*contents);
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

    auto contents = waitForContents(build);

    EXPECT_FALSE(build.isBusy());
    EXPECT_EQ(std::vector<std::string>{"new"}, idsOf(contents.at(PublicSimulations).rawTOs));
    EXPECT_EQ(2u, contents.at(PublicSimulations).treeTOs.size()) << "the folder and the resource";
    EXPECT_TRUE(contents.at(FeaturedSimulations).rawTOs.empty());
    EXPECT_EQ(std::nullopt, build.takeContents()) << "taken once";

    build.start(request(longList));
    build.stop();
    EXPECT_FALSE(build.isBusy());
    EXPECT_EQ(std::nullopt, build.takeContents()) << "a stopped build leaves nothing";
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
