/*
 * Tests the browser's controller and data against a scripted local server: how lists are fetched,
 * spread over workspaces, built into trees and kept when a refresh fails, and how reactions and
 * opened resources are passed on. A test sets replies, starts an action and then runs frames until
 * the controller is idle or a request has arrived, because work done on workers is taken over in
 * those frames. Replies are replaced by path in the middle of a test to play a failing or changed
 * server. The ids and counts expected below come mainly from the four resources of the list reply.
 */
#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Gui/Browser/BrowserWidgetHelper.h"
#include "Gui/Controllers/LoginController.h"
#include "Persister/Interface/SerializerService.h"

#include "BrowserServerTest.h"
#include "BrowserTestResources.h"
#include "LogRecorder.h"

namespace
{
    // The community workspace holds the featured simulations as well as the public ones, so id 17
    // is expected in both of the first two workspaces.
    WorkspaceId const PublicSimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const FeaturedSimulations{NetworkResourceType_Simulation, WorkspaceType_Featured};
    WorkspaceId const PrivateSimulations{NetworkResourceType_Simulation, WorkspaceType_Private};
    WorkspaceId const LikedSimulations{NetworkResourceType_Simulation, WorkspaceType_Liked};
    WorkspaceId const PublicGenomes{NetworkResourceType_Genome, WorkspaceType_Community};

    // Ann's featured simulation, Bob's public one, Ann's private one and Bob's public genome.
    std::string const ResourceListReply = R"([
        {"id": "17", "userName": "ann", "simulationName": "Swarms/fish", "timestamp": "2026-12-01 10:00:00",
         "likesByType": {"1": 2}, "numDownloads": 4, "workspace": 1, "type": 0, "version": "5.0.0", "description": "", "width": 100,
         "height": 50, "particles": 10, "contentSize": 2048},
        {"id": "18", "userName": "bob", "simulationName": "walker", "timestamp": "2026-12-02 10:00:00",
         "likesByType": {"3": 3}, "numDownloads": 0, "workspace": 0, "type": 0, "version": "5.0.0", "description": "", "width": 100,
         "height": 50, "particles": 10, "contentSize": 2048},
        {"id": "19", "userName": "ann", "simulationName": "draft", "timestamp": "2026-12-03 10:00:00",
         "likesByType": [], "numDownloads": 0, "workspace": 2, "type": 0, "version": "5.0.0", "description": "", "width": 100,
         "height": 50, "particles": 10, "contentSize": 2048},
        {"id": "20", "userName": "bob", "simulationName": "seed", "timestamp": "2026-12-04 10:00:00",
         "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 1, "version": "5.0.0", "description": "", "width": 0,
         "height": 0, "particles": 3, "contentSize": 100}
    ])";
    // Ann comes first here but is offline. The refresh test expects bob first, which shows that
    // the users are sorted on arrival and not kept in the server's order.
    std::string const UserListReply = R"([
        {"userName": "ann", "starsReceived": 2, "starsGiven": 0, "timestamp": "2026-12-01 10:00:00", "online": false,
         "lastDayOnline": false, "timeSpent": 60, "gpu": ""},
        {"userName": "bob", "starsReceived": 3, "starsGiven": 1, "timestamp": "2026-12-02 10:00:00", "online": true,
         "lastDayOnline": true, "timeSpent": 120, "gpu": "NVIDIA GeForce RTX 4090"}
    ])";
    // The user's own reaction: emoji 3 on id 18. It is one of the three that the resource list
    // counts for that emoji, so taking it back must leave two.
    std::string const ReactionsReply = R"([{"id": "18", "likeType": 3}])";

    class BrowserRefreshTest : public BrowserServerTest
    {
    protected:
        // Runs at set-up and again after each failure case, where it puts back the replies that
        // the case has replaced.
        void setServerReplies() override
        {
            _server.setReply("/getversionedsimulationlist", {.body = ResourceListReply});
            _server.setReply("/getuserlist", {.body = UserListReply});
            // Own reactions are asked for at a different path with and without a login. Both paths
            // answer the same, so the tests can change the login without changing the expected
            // reactions.
            _server.setReply("/getlikedsimulationsanonymously", {.body = ReactionsReply});
            _server.setReply("/getlikedsimulations", {.body = ReactionsReply});
            _server.setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 5, "lastDaySimulators": 9})"});
        }
    };
}

// Follows each entry of the reply to its place: 17 is featured and also public, 18 is public and
// liked, 20 is a genome. Entry 19 is private and shows up nowhere, since there is no login whose
// uploads it could belong to.
TEST_F(BrowserRefreshTest, refreshSpreadsTheServerResourcesOverTheWorkspaces)
{
    refreshAndWait();

    EXPECT_TRUE(_shownErrors.empty());
    EXPECT_EQ((std::vector<std::string>{"17", "18"}), idsOf(PublicSimulations)) << "public and featured ones";
    EXPECT_EQ((std::vector<std::string>{"17"}), idsOf(FeaturedSimulations));
    EXPECT_TRUE(idsOf(PrivateSimulations).empty()) << "nobody is logged in";
    EXPECT_EQ((std::vector<std::string>{"20"}), idsOf(PublicGenomes));
    EXPECT_EQ((std::vector<std::string>{"18"}), idsOf(LikedSimulations));
    EXPECT_EQ(3, data()->getOwnEmojiType("18"));

    ASSERT_EQ(2u, data()->getUserTOs().size());
    EXPECT_EQ("bob", data()->getUserTOs()[0].userName) << "online users first";
    ASSERT_TRUE(data()->getActiveSimulatorCounts());
    EXPECT_EQ(5, data()->getActiveSimulatorCounts()->activeSimulators);
}

// The trees are built on a worker; a filter set meanwhile applies to the new list all the same.
TEST_F(BrowserRefreshTest, filterSetWhileTheTreesAreBuiltAppliesToTheNewList)
{
    controller().refresh(true);
    ASSERT_TRUE(processUntil([] { return controller().getTreeBuildProgress().has_value(); }));
    EXPECT_TRUE(controller().isBusy());
    // The old list is still in place at this moment and the new trees are being built without the
    // filter. The filter has to be applied once more when the new list is taken over.
    data()->setFilter("walker");

    ASSERT_TRUE(processUntil([] { return !controller().isBusy(); }));

    // The filter narrows the rows but not the raw list: both resources remain, while one row is
    // left. The folder of id 17 disappears with its only match gone.
    EXPECT_EQ((std::vector<std::string>{"17", "18"}), idsOf(PublicSimulations));
    auto const& rows = data()->getWorkspace(PublicSimulations).treeTOs;
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("18", rows[0]->getLeaf().rawTO->id);
}

// The list reply stays the same throughout, so the difference in the private workspace comes from
// the login alone. Id 19 never enters the public list, not even for its owner.
TEST_F(BrowserRefreshTest, loggedInUserSeesAllOwnUploadsAndLosesThemAtLogout)
{
    loginAs("ann");
    refreshAndWait();
    EXPECT_EQ((std::vector<std::string>{"17", "19"}), idsOf(PrivateSimulations)) << "featured and private ones of ann";
    EXPECT_EQ((std::vector<std::string>{"17", "18"}), idsOf(PublicSimulations));
    EXPECT_EQ(1u, _server.getRequests("/getlikedsimulations").size());

    _server.setReply("/logout", {.body = R"({"result": true})"});
    NetworkService::get().logout();
    // The workspaces are filled by a refresh, so the private one is checked after the next refresh
    // and not right after the logout.
    refreshAndWait();
    EXPECT_TRUE(idsOf(PrivateSimulations).empty());
}

// A slow server cannot stall the window: the login ends in the frame of the click, the server is told later.
TEST_F(BrowserRefreshTest, logoutEndsTheLoginAtOnceAndTellsTheServerFromAWorker)
{
    // The environment starts the browser controller but not this one, so the test has to call
    // init, process and shutdown itself.
    LoginController::get().init();
    loginAs("ann");
    // The delay is three times the limit checked below: a logout that waited for the answer would
    // take at least 1500 ms and miss the 500 ms.
    _server.setReply("/logout", {.body = R"({"result": true})", .delayMs = 1500});

    auto start = std::chrono::steady_clock::now();
    LoginController::get().onLogout();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(NetworkService::get().isLoggedIn());

    refreshAndWait();
    EXPECT_TRUE(idsOf(PrivateSimulations).empty());
    // processUntil runs frames of the browser controller only; the condition adds those of the
    // login controller.
    ASSERT_TRUE(processUntil([this] {
        LoginController::get().process();
        return !_server.getRequests("/logout").empty();
    }));
    auto logout = _server.getRequests("/logout").front();
    // The login has already ended locally when this request goes out, so the user name and
    // password must have been kept for the worker.
    EXPECT_EQ((std::multimap<std::string, std::string>{{"password", "s3cret"}, {"userName", "ann"}}), logout.fields);
    LoginController::get().shutdown();
}

// A newer server may know more workspaces or types than this program shows; they are left out, but not silently.
TEST_F(BrowserRefreshTest, entriesOfAnUnknownWorkspaceOrTypeAreLeftOutAndLogged)
{
    // The last bracket closes the list. Searching from the front would find the one of an empty
    // likesByType and put the new entries inside a resource.
    auto withUnknown = ResourceListReply;
    withUnknown.insert(withUnknown.rfind(']'), R"(, {"id": "21", "userName": "bob", "simulationName": "new kind", "timestamp": "2026-12-05 10:00:00",
         "likesByType": [], "numDownloads": 0, "workspace": 7, "type": 0, "version": "5.0.0", "description": "", "width": 1,
         "height": 1, "particles": 1, "contentSize": 1},
        {"id": "22", "userName": "bob", "simulationName": "new type", "timestamp": "2026-12-05 10:00:00",
         "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 5, "version": "5.0.0", "description": "", "width": 1,
         "height": 1, "particles": 1, "contentSize": 1})");
    _server.setReply("/getversionedsimulationlist", {.body = withUnknown});
    // The recorder has to exist before the refresh that writes the line.
    LogRecorder logs;

    refreshAndWait();

    EXPECT_EQ((std::vector<std::string>{"17", "18"}), idsOf(PublicSimulations));
    // The total is the four known entries plus the two added. One has an unknown workspace and the
    // other an unknown type; both count, and the first in list order is named.
    EXPECT_TRUE(
        logs.contains("browser: 2 of 6 server entries are of an unknown workspace or type and are not shown, the first with id '21' (workspace 7, type 0)"));
}

TEST_F(BrowserRefreshTest, failedRefreshLeavesTheDataAndReportsOnlyWhenAsked)
{
    refreshAndWait();
    // The first refresh has filled the data that each failure must leave untouched. Cases that
    // give no error text of their own expect the general one.
    struct FailureCase
    {
        std::string description;
        std::function<void()> breakServer;
        bool reportErrors;
        bool errorShown;
        std::string error = "Failed to retrieve browser data. Please try again.";
    };
    // The case with status 500 carries a well-formed empty list: if the body were used despite the
    // status, the workspaces would be emptied without an error. For the stopped server only the
    // address is changed; the test server keeps running, so setting the address back is enough to
    // recover.
    std::vector<FailureCase> const cases = {
        {"malformed resource list", [this] { _server.setReply("/getversionedsimulationlist", {.body = "{not json"}); }, true, true},
        {"resource list without its fields", [this] { _server.setReply("/getversionedsimulationlist", {.body = R"([{"id": "1"}])"}); }, true, true},
        {"HTTP error with a list body",
         [this] { _server.setReply("/getversionedsimulationlist", {.status = 500, .body = "[]"}); },
         true,
         true,
         "Failed to retrieve browser data. The server " + _server.getAddress() + " answered with an error (HTTP status 500). Please try again."},
        {"malformed user list", [this] { _server.setReply("/getuserlist", {.body = "[{"}); }, true, true},
        {"malformed user list, not reported", [this] { _server.setReply("/getuserlist", {.body = "[{"}); }, false, false},
        {"server stopped", [this] { NetworkService::get().setServerAddress("127.0.0.1:1"); }, true, true},
        {"server stopped, not reported", [this] { NetworkService::get().setServerAddress("127.0.0.1:1"); }, false, false},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // The list collects messages over the whole test, so the errors of the previous case have
        // to go before the exact comparison below.
        _shownErrors.clear();
        testCase.breakServer();

        refreshAndWait(testCase.reportErrors);

        if (testCase.errorShown) {
            EXPECT_EQ((std::vector<std::string>{"Error: " + testCase.error}), _shownErrors);
        } else {
            EXPECT_TRUE(_shownErrors.empty());
        }
        EXPECT_EQ((std::vector<std::string>{"17", "18"}), idsOf(PublicSimulations));
        EXPECT_EQ(2u, data()->getUserTOs().size());
        EXPECT_EQ(std::optional<std::string>(testCase.error), controller().getRefreshError()) << "reported or not, the failure is kept for the status";

        // A good refresh between the cases clears the kept error. Without it, the next case could
        // pass on the error of the one before. It is done silently, as its outcome is checked
        // through getRefreshError.
        NetworkService::get().setServerAddress(_server.getAddress());
        setServerReplies();
        refreshAndWait(false);
        EXPECT_EQ(std::nullopt, controller().getRefreshError());
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// A list whose trees find no memory while they are built leaves the lists as they were and says why, in the dialog
// and in the status. An operator new that finds no memory ends a process under AddressSanitizer.
TEST_F(BrowserRefreshTest, aListWithoutMemoryForItsTreesKeepsTheListsAndSaysWhy)
{
    refreshAndWait();
    // A copy and not a reference, so that it still holds the old rows if the workspace's own list
    // is replaced.
    auto const rowsBefore = data()->getWorkspace(PublicSimulations).treeTOs;
    std::string deepList = "[";
    // The record number is part of each level's name, so no two records share a folder. Each one
    // gives 16 folders and one leaf, which makes 30,000 * 17 = 510,000 rows.
    for (int record = 0; record < 30'000; ++record) {
        std::string name;
        for (int level = 0; level < 16; ++level) {
            name += "record " + std::to_string(record) + " level " + std::to_string(level) + "/";
        }
        deepList += std::string(record == 0 ? "" : ",") + R"({"id": "deep )" + std::to_string(record) + R"(", "userName": "bob", "simulationName": ")" + name
            + R"(world", "timestamp": "2026-12-02 10:00:00", "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 0,
            "version": "5.0.0", "description": "", "width": 100, "height": 50, "particles": 10, "contentSize": 2048})";
    }
    _server.setReply("/getversionedsimulationlist", {.body = deepList + "]"});

    controller().refresh(true);
    // The cap below must not set in before the answer has been received and read. Once the
    // progress has a value, the tree building is what runs out of memory.
    ASSERT_TRUE(processUntil([] { return controller().getTreeBuildProgress().has_value(); }));
    {
        // Half a million rows take about 50 MiB.
        AddressSpaceCap cap(size_t(24) << 20);
        // The cap of 24 MiB is about half of what the rows need. It ends with this block, so the
        // checks and the second refresh have memory again.
        ASSERT_TRUE(processUntil([] { return !controller().isBusy(); }));
    }

    std::string const message = "The list of the server could not be shown: there was not enough memory for it. The previous list is kept.";
    EXPECT_EQ(std::vector<std::string>{"Error: " + message}, _shownErrors);
    EXPECT_EQ(std::optional<std::string>(message), controller().getRefreshError());
    EXPECT_EQ((std::vector<std::string>{"17", "18"}), idsOf(PublicSimulations));
    EXPECT_EQ(rowsBefore, data()->getWorkspace(PublicSimulations).treeTOs);

    // The server still gives the same large list. That it is taken now shows that the failure came
    // from the missing memory, and that a success clears the kept error.
    refreshAndWait();
    EXPECT_EQ(30'000u, idsOf(PublicSimulations).size()) << "with the memory, the list is taken";
    EXPECT_EQ(std::nullopt, controller().getRefreshError());
}
#endif

TEST_F(BrowserRefreshTest, twoRefreshesAreBothSentAndTheLastAnswerWins)
{
    controller().refresh(true);
    // The reply changes between the two calls, while the first refresh may still be under way.
    _server.setReply("/getversionedsimulationlist", {.body = "[]"});
    controller().refresh(true);
    EXPECT_TRUE(controller().isBusy());
    // Busy covers both refreshes: when it ends, two requests must have reached the server, so the
    // second call is neither dropped nor merged into the first.
    ASSERT_TRUE(processUntil([] { return !controller().isBusy(); }));

    EXPECT_EQ(2u, _server.getRequests("/getversionedsimulationlist").size());
    EXPECT_TRUE(_shownErrors.empty());
}

// Uses a controller of its own whose clock is the local variable now, so that twenty minutes pass
// without waiting. The singleton of the fixture keeps its own time.
TEST_F(BrowserRefreshTest, automaticRefreshEveryTwentyMinutesFromTheFirstFrame)
{
    int64_t now = 1000;
    BrowserController timedController([&] { return now; });
    timedController.init();
    auto numListRequests = [&] { return _server.getRequests("/getversionedsimulationlist").size(); };
    // Twenty minutes are 1,200,000,000,000 ns, far beyond 32 bits, so the product has to start
    // with a 64-bit factor.
    auto const twentyMinutesNs = int64_t(20) * 60 * 1000 * 1000 * 1000;

    // The first frame only starts the interval. One nanosecond before its end nothing may have
    // been sent.
    timedController.process();
    now += twentyMinutesNs - 1;
    timedController.process();
    EXPECT_EQ(0u, numListRequests());

    // Now exactly twenty minutes have passed and the first refresh is due. The frame ten minutes
    // later sends nothing, the one after another ten minutes sends the second, which gives the two
    // requests expected below.
    now += 1;
    timedController.process();
    now += twentyMinutesNs / 2;
    timedController.process();
    now += twentyMinutesNs / 2;
    timedController.process();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // processUntil would drive the singleton, so this controller needs its own loop with a
    // deadline.
    while (timedController.isBusy() && std::chrono::steady_clock::now() < deadline) {
        timedController.process();
    }
    EXPECT_EQ(2u, numListRequests());
    timedController.shutdown();
}

// Reactions are counted locally at once and sent by a worker. While one is on its way, further
// toggles are ignored and send nothing, which is why the tests below repeat a toggle in each frame
// until it is accepted.
TEST_F(BrowserRefreshTest, reactionsChangeLocallyAndReachTheServerOneAtATime)
{
    _server.setReply("/togglelikesimulationanonymously", {.body = R"({"result": true})"});
    refreshAndWait();
    auto toggleRequests = [&] { return _server.getRequests("/togglelikesimulationanonymously"); };
    auto fish = data()->findRawTOById("17");
    auto fishRow = BrowserWidgetHelper::createLeafTreeTO(fish);

    // Fish starts with two reactions of emoji 1 and none of the user's own, so emoji 2 is added
    // with a count of one.
    data()->onToggleLike(fishRow, 2);
    EXPECT_EQ((std::map<int, int>{{1, 2}, {2, 1}}), fish->numLikesByEmojiType);
    EXPECT_EQ(2, data()->getOwnEmojiType("17"));
    data()->onToggleLike(fishRow, 4);
    EXPECT_EQ(2, data()->getOwnEmojiType("17")) << "a second toggle while the first is pending changes nothing";

    // A toggle is taken once the previous one has finished.
    ASSERT_TRUE(processUntil([&] {
        data()->onToggleLike(fishRow, 2);
        return !data()->getOwnEmojiType("17");
    }));
    // The count of emoji 2 fell from one to zero, and its entry is gone from the map instead of
    // staying with a zero.
    EXPECT_EQ((std::map<int, int>{{1, 2}}), fish->numLikesByEmojiType) << "the same emoji takes the reaction back";

    // The own reaction to walker is emoji 3, read from the server at the refresh. Taking it back
    // lowers the count from three to two.
    auto walker = data()->findRawTOById("18");
    ASSERT_TRUE(processUntil([&] {
        data()->onToggleHeart(walker);
        return !data()->getOwnEmojiType("18");
    }));
    EXPECT_EQ((std::map<int, int>{{3, 2}}), walker->numLikesByEmojiType) << "the heart button takes back the own emoji";
    // The local change comes before the request, so the third one has to be waited for.
    ASSERT_TRUE(processUntil([&] { return toggleRequests().size() == 3; }));

    auto requests = toggleRequests();
    ASSERT_EQ(3u, requests.size());
    std::vector<std::pair<std::string, std::string>> sent;
    for (auto const& request : requests) {
        sent.emplace_back(request.fields.find("simId")->second, request.fields.find("likeType")->second);
    }
    // Adding and taking back send the same pair of id and emoji; the server is left to tell them
    // apart by what it has stored. The ignored toggle of emoji 4 does not appear.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"17", "2"}, {"17", "2"}, {"18", "3"}}), sent);
    EXPECT_TRUE(_shownErrors.empty());
    EXPECT_THROW(data()->onToggleLike(data()->getWorkspace(PublicSimulations).treeTOs.front(), 1), KivoException) << "a folder row";
}

TEST_F(BrowserRefreshTest, replacingTheOwnReactionSendsOnlyTheNewEmoji)
{
    _server.setReply("/togglelikesimulationanonymously", {.body = R"({"result": true})"});
    refreshAndWait();
    auto walker = data()->findRawTOById("18");

    data()->onToggleLike(BrowserWidgetHelper::createLeafTreeTO(walker), 1);

    // Walker had three of emoji 3, one of them the user's own. That one moves to emoji 1, which
    // leaves two and adds one. No separate request takes the old emoji back.
    EXPECT_EQ((std::map<int, int>{{1, 1}, {3, 2}}), walker->numLikesByEmojiType);
    ASSERT_TRUE(processUntil([&] { return !_server.getRequests("/togglelikesimulationanonymously").empty(); }));
    auto request = _server.getRequests("/togglelikesimulationanonymously").front();
    EXPECT_EQ("1", request.fields.find("likeType")->second);
}

TEST_F(BrowserRefreshTest, refusedReactionIsReportedAndReloadsTheServerState)
{
    _server.setReply("/togglelikesimulationanonymously", {.body = R"({"result": false})"});
    refreshAndWait();
    // Drops the requests of the first refresh, so that the count of one below stands for the
    // reload after the refusal alone.
    _server.clearRequests();

    data()->onToggleLike(BrowserWidgetHelper::createLeafTreeTO(data()->findRawTOById("17")), 5);
    // The error comes first and sets off the reload, so both have to be waited for in this order.
    ASSERT_TRUE(processUntil([&] { return !_shownErrors.empty(); }));
    ASSERT_TRUE(processUntil([] { return !controller().isBusy(); }));

    ASSERT_EQ(1u, _shownErrors.size());
    EXPECT_TRUE(_shownErrors[0].starts_with("Error: ")) << _shownErrors[0];
    EXPECT_EQ(1u, _server.getRequests("/getversionedsimulationlist").size());
    // The resource is looked up again because the reload may have replaced the object. The locally
    // added emoji 5 must be gone.
    EXPECT_EQ((std::map<int, int>{{1, 2}}), data()->findRawTOById("17")->numLikesByEmojiType) << "the server's counts are back";
}

TEST_F(BrowserRefreshTest, namesOfReactingUsersAreFetchedOnce)
{
    _server.setReply("/getuserlikes", {.body = R"([{"userName": "carl"}, {"userName": "ann"}])"});
    refreshAndWait();
    auto walker = data()->findRawTOById("18");

    // The first call starts the request and returns the placeholder; further calls while it runs
    // must not start another. The loop below asks in each frame, and still one request is counted.
    EXPECT_EQ("Loading...", data()->getUserNamesToEmojiType(walker, 3));
    EXPECT_EQ("Loading...", data()->getUserNamesToEmojiType(walker, 3));
    ASSERT_TRUE(processUntil([&] { return data()->getUserNamesToEmojiType(walker, 3) != "Loading..."; }));

    // Names are sorted, although the server sent carl first. Three reactions minus two names leave
    // one without an account.
    EXPECT_EQ("ann, carl and 1 without account", data()->getUserNamesToEmojiType(walker, 3));
    EXPECT_EQ(1u, _server.getRequests("/getuserlikes").size());

    _server.setReply("/getuserlikes", {.body = "[]"});
    // The total is read from the local counts, so it is set by hand for an emoji not asked for
    // before. With no names from the server, all four are without an account.
    walker->numLikesByEmojiType[4] = 4;
    ASSERT_TRUE(processUntil([&] { return data()->getUserNamesToEmojiType(walker, 4) != "Loading..."; }));
    EXPECT_EQ("4 without account", data()->getUserNamesToEmojiType(walker, 4));
}

TEST_F(BrowserRefreshTest, openingServerAndLocalResources)
{
    refreshAndWait();
    auto fish = data()->findRawTOById("17");
    data()->setCurrentWorkspace(PublicSimulations);
    data()->onOpenResource(BrowserWidgetHelper::createLeafTreeTO(fish));
    // The reply gave four downloads. Opening raises the local count at once, without a refresh.
    EXPECT_EQ(5, fish->numDownloads);
    ASSERT_EQ(1u, _downloads.size());
    EXPECT_EQ("17", _downloads[0].resourceId);
    EXPECT_EQ("Swarms/fish", _downloads[0].resourceName);
    EXPECT_EQ("5.0.0", _downloads[0].resourceVersion);
    EXPECT_EQ(data()->getSimulationCache(), _downloads[0].downloadCache);

    auto genomePath = _folder / "grower.genome";
    GenomeDesc genome;
    genome._genes.resize(1);
    ASSERT_TRUE(SerializerService::get().serializeGenomeToFile(genomePath, genome));
    auto brokenGenomePath = _folder / "broken.genome";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is opened.
    std::ofstream(brokenGenomePath) << "not a genome";
    // For a local resource the file path takes the place that the server id has for an uploaded
    // one, and it is the path that gets opened.
    auto localGenome = [](std::filesystem::path const& path) {
        return makeResource(path.string(), path.stem().string(), WorkspaceType_Local, "", NetworkResourceType_Genome);
    };

    data()->onOpenResource(BrowserWidgetHelper::createLeafTreeTO(localGenome(genomePath)));
    EXPECT_EQ(1, _numOpenedGenomes);
    EXPECT_TRUE(_shownErrors.empty());
    data()->onOpenResource(BrowserWidgetHelper::createLeafTreeTO(localGenome(brokenGenomePath)));
    EXPECT_EQ(1, _numOpenedGenomes);
    ASSERT_EQ(1u, _shownErrors.size());
    // Only the start is compared, as the reason after the path comes from the loader.
    EXPECT_THAT(
        _shownErrors.front(),
        ::testing::StartsWith("Open genome: The selected file could not be opened.\n\nCould not load the genome from '" + brokenGenomePath.string() + "': "));

    // This file is never written: opening a simulation hands its path to the handler, and nothing
    // is read here. No further download is recorded for it.
    auto simulationPath = _folder / "pond.sim";
    data()->onOpenResource(BrowserWidgetHelper::createLeafTreeTO(makeResource(simulationPath.string(), "pond", WorkspaceType_Autosave)));
    EXPECT_EQ((std::vector<std::filesystem::path>{simulationPath}), _openedSimulations);
    EXPECT_EQ(1u, _downloads.size());
}
