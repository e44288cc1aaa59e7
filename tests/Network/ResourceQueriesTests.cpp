/*
 * Runs the resource, user, picture, simulator count and reaction queries of the service against a
 * local test server. A test sets the reply for a path, calls the service, and then compares the
 * result, the one request the server recorded and the log. onlyRequest expects exactly one
 * recorded request, so requests have to be cleared between two calls in a test; loginAs does this
 * as well, along with the log. Output containers often start with an old entry, which shows
 * whether a call replaces, empties or keeps what the caller had.
 */
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"

#include "NetworkTestSupport.h"
#include "PeakMemory.h"
#include "TestServer/BinaryReply.h"

using ResourceQueriesTest = NetworkServiceTest;

namespace
{
    // The two entries differ in form on purpose of coverage: likesByType is an object in one and
    // an array in the other, the timestamps are long and short, and the first has a field the
    // parser does not know, which must not fail the list.
    std::string const ResourceListReply = R"([
        {"id": "17", "userName": "ann", "simulationName": "Swarms/Fast ones", "description": "two\nlines",
         "width": 2000, "height": 1000, "particles": 123456, "version": "5.0.0-beta.9",
         "timestamp": "2026-12-01 10:11:12.345678", "contentSize": 5368709120, "likesByType": {"0": 4, "3": 1},
         "numDownloads": 42, "workspace": 0, "type": 0, "unknownField": "ignored"},
        {"id": "18", "userName": "bob", "simulationName": "Walker", "description": "",
         "width": 0, "height": 0, "particles": 12, "version": "5.0.0-beta.10",
         "timestamp": "2026-12-02", "contentSize": 1500, "likesByType": [],
         "numDownloads": 0, "workspace": 2, "type": 1}
    ])";
}

TEST_F(ResourceQueriesTest, resourceListIsParsedIntoRecords)
{
    loginAs("ann", "s3cret");
    _server.setReply("/getversionedsimulationlist", {.body = ResourceListReply});
    // The old record must be gone afterwards: the list is replaced by the two received entries,
    // not extended to three.
    std::vector<NetworkResourceRawTO> resources = {std::make_shared<_NetworkResourceRawTO>()};

    ASSERT_TRUE(service().getNetworkResourceList(resources, true).isDone());

    // After a login the list request carries the user name and password beside the version and the
    // activity flag. The comparison covers the whole set of fields, so an additional one would
    // fail it.
    EXPECT_EQ((Fields{{"countAsActive", "true"}, {"password", "s3cret"}, {"userName", "ann"}, {"version", "5.0.0-beta.10"}}), onlyRequest().fields);
    // The whole log is compared, so neither the names nor the versions of these entries may cause
    // a message.
    EXPECT_EQ((std::vector<std::string>{"network: get resource list"}), _logs.getMessages());
    ASSERT_EQ(2u, resources.size());
    auto const& first = *resources[0];
    EXPECT_EQ("17", first.id);
    EXPECT_EQ("2026-12-01 10:11:12", first.timestamp);
    EXPECT_EQ("ann", first.userName);
    EXPECT_EQ("Swarms/Fast ones", first.resourceName);
    EXPECT_EQ((std::map<int, int>{{0, 4}, {3, 1}}), first.numLikesByEmojiType);
    EXPECT_EQ(42, first.numDownloads);
    EXPECT_EQ(2000, first.width);
    EXPECT_EQ(1000, first.height);
    EXPECT_EQ(123456, first.particles);
    EXPECT_EQ(5368709120LL, first.contentSize);
    EXPECT_EQ("two\nlines", first.description);
    EXPECT_EQ("5.0.0-beta.9", first.version);
    EXPECT_EQ(WorkspaceType_Community, first.workspaceType);
    EXPECT_EQ(NetworkResourceType_Simulation, first.resourceType);
    auto const& second = *resources[1];
    EXPECT_EQ("2026-12-02", second.timestamp);
    EXPECT_TRUE(second.numLikesByEmojiType.empty());
    EXPECT_EQ(WorkspaceType_Private, second.workspaceType);
    EXPECT_EQ(NetworkResourceType_Genome, second.resourceType);
}

// A property tree of the whole reply took eleven times its text beside the records made of it.
TEST_F(ResourceQueriesTest, longResourceListCostsLittleMoreThanItsReplyAndRecords)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks resident in its quarantine, so the peak counts more than the reading holds";
#endif
    // An entry takes a little over 300 bytes, so the reply exceeds 9 million bytes. That is large
    // enough for the cost of parsing to stand out from the other memory use of the process.
    constexpr int NumEntries = 30'000;
    // The name has 16 folders, which is as deep as a name may be without being reported as cut.
    std::string const entryRest = R"(", "userName": "ann", "simulationName": "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/world", "description": "",
        "width": 1, "height": 2, "particles": 3, "version": "5.0.0", "timestamp": "2026-12-01 10:11:12", "contentSize": 10,
        "likesByType": {"0": 1}, "numDownloads": 4, "workspace": 0, "type": 0})";
    std::string reply = "[";
    for (int i = 0; i < NumEntries; ++i) {
        reply += i == 0 ? R"({"id": ")" : R"(,{"id": ")";
        reply += std::to_string(i);
        reply += entryRest;
    }
    reply += "]";
    _server.setReply("/getversionedsimulationlist", {.body = reply});
    std::vector<NetworkResourceRawTO> resources;
    // Created after the reply was built and given to the server, so those copies belong to the
    // starting level and only what the request adds is measured.
    PeakMemory memory;

    ASSERT_TRUE(service().getNetworkResourceList(resources, false).isDone());

    EXPECT_EQ(NumEntries, resources.size());
    // The reply as received, the server's copy as sent, and the records.
    EXPECT_LT(memory.getGrowth(), 5 * reply.size());
}

TEST_F(ResourceQueriesTest, anonymousResourceListSendsNoCredentials)
{
    service().setCountAsActive(false);
    _server.setReply("/getversionedsimulationlist", {.body = "[]"});
    // An empty list is a successful reply too, so the old record must disappear.
    std::vector<NetworkResourceRawTO> resources = {std::make_shared<_NetworkResourceRawTO>()};

    ASSERT_TRUE(service().getNetworkResourceList(resources, false).isDone());

    EXPECT_EQ((Fields{{"countAsActive", "false"}, {"version", "5.0.0-beta.10"}}), onlyRequest().fields);
    EXPECT_TRUE(resources.empty());
}

// A failure must not cost the caller the list already held. This is checked for a reply that
// arrives but cannot be parsed, and for a connection that is refused.
TEST_F(ResourceQueriesTest, failedResourceListLeavesTheCallersListUnchanged)
{
    auto kept = std::make_shared<_NetworkResourceRawTO>();
    std::vector<NetworkResourceRawTO> resources = {kept};

    _server.setReply("/getversionedsimulationlist", {.body = R"([{"id": "1"}])"});
    EXPECT_FALSE(service().getNetworkResourceList(resources, true).isDone());

    service().setServerAddress(unreachableAddress());
    EXPECT_FALSE(service().getNetworkResourceList(resources, false).isDone());

    // The elements are shared pointers, so this compares identity: the very same record must still
    // be there, not an equal copy.
    EXPECT_EQ((std::vector<NetworkResourceRawTO>{kept}), resources);
    EXPECT_TRUE(_logs.containsPart("network: the request to "));
}

namespace
{
    // Varies only what the tests on names and versions need. Both are inserted without escaping,
    // so they must not contain quotes or backslashes.
    std::string listEntry(std::string const& id, std::string const& name, std::string const& version = "5.0.0")
    {
        std::string result = R"({"id": ")";
        result += id;
        result += R"(", "userName": "ann", "simulationName": ")";
        result += name;
        result += R"(", "description": "", "width": 1, "height": 1, "particles": 1, "version": ")";
        result += version;
        result += R"(", "timestamp": "2026", "contentSize": 1, "likesByType": {}, "numDownloads": 0, "workspace": 0, "type": 0})";
        return result;
    }
}

TEST_F(ResourceQueriesTest, namesTheBrowserCutsAreLoggedWithAFewExamples)
{
    auto const& entry = [](std::string const& id, std::string const& name) { return listEntry(id, name); };
    // 100,000 folders of two bytes each give 200,000 bytes, and "leaf" brings the name to 200,004.
    // With the first 16 folders shown, 99,984 levels are left out.
    std::string deepName;
    for (int level = 0; level < 100'000; ++level) {
        deepName += "d/";
    }
    auto reply = std::string("[") + entry("fine", "a/b");
    reply += ",";
    reply += entry("long", std::string(2000, 'x'));
    for (int i = 0; i < 6; ++i) {
        reply += ",";
        reply += entry("deep" + std::to_string(i), deepName + "leaf");
    }
    reply += "]";
    _server.setReply("/getversionedsimulationlist", {.body = reply});
    std::vector<NetworkResourceRawTO> resources;

    ASSERT_TRUE(service().getNetworkResourceList(resources, false).isDone());

    ASSERT_EQ(8u, resources.size());
    // Only the display is cut; the record keeps the full name.
    EXPECT_EQ(deepName + "leaf", resources[2]->resourceName);
    auto messages = _logs.getMessages();
    // Seven names are cut: 'long' and the six 'deep' ones. The log holds the line of the request,
    // five examples and one line that sums up the remaining two, so a long list cannot flood it.
    ASSERT_EQ(7u, messages.size());
    EXPECT_EQ("network: the name of the resource with id 'long' is shown cut from 2,000 bytes to 1,024 bytes", messages[1]);
    EXPECT_EQ(
        "network: the name of the resource with id 'deep0' is shown cut from 200,004 bytes to 1,024 bytes and with its folders beyond the first 16 "
        "left out (99,984 levels)",
        messages[2]);
    EXPECT_EQ("network: the names of 2 more resources are shown cut as well", messages[6]);
}

// A version of the server that cannot be compared with the program's keeps its entry, as given; the log tells
// a few of them.
TEST_F(ResourceQueriesTest, entriesWithVersionsThatCannotBeReadAreKeptAndLogged)
{
    // The first five cannot be read and are each quoted in the log. Of the other five, just one
    // more counts as unreadable, and it appears only in the closing sum. An entry is kept whatever
    // its version looks like.
    std::vector<std::string> const versions = {"5", "x", "5.0.0-gamma.1", "99999999999.0.0", "5..0", "-", "5.0.0-beta.10", "4.9.9", "", "5.2"};
    std::string reply = "[";
    for (size_t index = 0; index < versions.size(); ++index) {
        reply += index == 0 ? "" : ",";
        reply += listEntry(std::to_string(index), "entry", versions[index]);
    }
    _server.setReply("/getversionedsimulationlist", {.body = reply + "]"});
    std::vector<NetworkResourceRawTO> resources;

    ASSERT_TRUE(service().getNetworkResourceList(resources, false).isDone());

    ASSERT_EQ(versions.size(), resources.size());
    for (size_t index = 0; index < versions.size(); ++index) {
        EXPECT_EQ(versions[index], resources[index]->version);
    }
    // Comparing the whole log also proves that the readable versions in the list cause no message.
    EXPECT_EQ(
        (std::vector<std::string>{
            "network: get resource list",
            "network: the version '5' of the resource with id '0' cannot be read; it is shown as given, as neither older nor newer",
            "network: the version 'x' of the resource with id '1' cannot be read; it is shown as given, as neither older nor newer",
            "network: the version '5.0.0-gamma.1' of the resource with id '2' cannot be read; it is shown as given, as neither older nor newer",
            "network: the version '99999999999.0.0' of the resource with id '3' cannot be read; it is shown as given, as neither older nor newer",
            "network: the version '5..0' of the resource with id '4' cannot be read; it is shown as given, as neither older nor newer",
            "network: the versions of 1 more resource cannot be read either",
        }),
        _logs.getMessages());
}

// Here a failed parse leaves the caller with an empty list, whereas getNetworkResourceList keeps
// the old one.
TEST_F(ResourceQueriesTest, userListIsParsedAndEmptiedWhenTheParserFails)
{
    _server.setReply("/getuserlist", {.body = R"([
        {"userName": "ann", "starsReceived": 12, "starsGiven": 3, "timestamp": "2026-12-01 10:11:12.345678",
         "online": true, "lastDayOnline": false, "timeSpent": 3600, "gpu": "RTX 4090"}
    ])"});
    std::vector<UserTO> users;

    ASSERT_TRUE(service().getUserList(users, true).isDone());

    // The query has no fields, yet it is sent as a form with an empty body.
    auto request = onlyRequest();
    EXPECT_EQ("application/x-www-form-urlencoded", request.contentType);
    EXPECT_EQ("", request.body);
    ASSERT_EQ(1u, users.size());
    EXPECT_EQ("ann", users[0].userName);
    EXPECT_EQ(12, users[0].starsReceived);
    EXPECT_EQ(3, users[0].starsGiven);
    EXPECT_EQ("2026-12-01 10:11:12.345678", users[0].timestamp);
    EXPECT_TRUE(users[0].online);
    EXPECT_FALSE(users[0].lastDayOnline);
    EXPECT_EQ(3600, users[0].timeSpent);
    EXPECT_EQ("RTX 4090", users[0].gpu);

    // The reply is valid JSON, but the entry lacks the other fields. The user ann from the first
    // call must not survive the failure.
    _server.setReply("/getuserlist", {.body = R"([{"userName": "bob"}])"});
    EXPECT_FALSE(service().getUserList(users, true).isDone());
    EXPECT_TRUE(users.empty());
}

TEST_F(ResourceQueriesTest, picturesAreReadFromTheBinaryReply)
{
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end after two bytes.
    auto const picture1 = std::string("\xff\xd8\x00jpeg1", 8);
    struct Case
    {
        std::string name;
        int status;
        std::string body;
        bool result;
        std::map<std::string, std::string> pictures;
        char const* logText;
    };
    // The reply starts with the number of entries as four bytes, lowest first. Each entry then
    // consists of an id and a picture, both preceded by their length. An empty picture is a valid
    // entry.
    auto const twoEntries = uint32LittleEndian(2) + lengthPrefixed("17") + lengthPrefixed(picture1) + lengthPrefixed("18") + lengthPrefixed("");
    auto const oneOfTwoEntries = uint32LittleEndian(2) + lengthPrefixed("17") + lengthPrefixed(picture1);
    // The length promises 100 bytes, but only the five of "short" follow.
    auto const truncatedPicture = uint32LittleEndian(1) + lengthPrefixed("17") + uint32LittleEndian(100) + "short";
    auto const sameIdTwice = uint32LittleEndian(2) + lengthPrefixed("17") + lengthPrefixed("first") + lengthPrefixed("17") + lengthPrefixed("second");
    auto const malformed = "network: malformed picture response received";
    // Once a reply with status 200 is read, the old content of the map is gone, even if the reply
    // proves malformed. Entries read before the defect stay, so the caller can get a partial map
    // together with false. With status 404 the map is not touched. Bytes after the last counted
    // entry are ignored, and of two entries with the same id the first wins.
    std::vector<Case> cases = {
        {"two entries and trailing bytes", 200, twoEntries + "xyz", true, {{"17", picture1}, {"18", ""}}, nullptr},
        {"count zero", 200, std::string(4, '\0'), true, {}, nullptr},
        {"shorter than the count", 200, std::string(3, '\0'), false, {}, malformed},
        {"fewer entries than counted", 200, oneOfTwoEntries, false, {{"17", picture1}}, malformed},
        {"truncated picture", 200, truncatedPicture, false, {}, malformed},
        {"same id twice", 200, sameIdTwice, true, {{"17", "first"}}, nullptr},
        {"status 404", 404, std::string(4, '\0'), false, {{"old", "kept"}}, "failed: the server answered /getsimulationpictures with HTTP status 404"},
    };
    for (auto const& testCase : cases) {
        _server.setReply("/getsimulationpictures", {.status = testCase.status, .body = testCase.body});
        _server.clearRequests();
        _logs.clear();
        // Filled anew for each case, so that a cleared map can be told from an untouched one.
        std::map<std::string, std::string> pictures = {{"old", "kept"}};

        EXPECT_EQ(testCase.result, service().getResourcePictures(pictures, {"17", "18"})) << testCase.name;

        EXPECT_EQ(testCase.pictures, pictures) << testCase.name;
        EXPECT_EQ((Fields{{"simIds", "17,18"}}), onlyRequest().fields);
        EXPECT_EQ("network: get 2 simulation picture(s)", _logs.getMessages().front());
        // A null logText means that the case makes no demand on the log beyond its first line.
        if (testCase.logText) {
            EXPECT_TRUE(_logs.containsPart(testCase.logText)) << testCase.name;
        }
    }
}

// An empty list of ids does not skip the request: the field is sent without a value, and the count
// of zero in the reply is a success.
TEST_F(ResourceQueriesTest, picturesOfNoIdsSendAnEmptyField)
{
    _server.setReply("/getsimulationpictures", {.body = std::string(4, '\0')});
    std::map<std::string, std::string> pictures;

    EXPECT_TRUE(service().getResourcePictures(pictures, {}));

    EXPECT_EQ("simIds=", onlyRequest().body);
    EXPECT_TRUE(_logs.contains("network: get 0 simulation picture(s)"));
}

TEST_F(ResourceQueriesTest, activeSimulatorCountsNeedTheActiveCount)
{
    struct Case
    {
        std::string body;
        std::optional<std::pair<int, int>> counts;
    };
    // Only the active count is required. A count for the last day that is missing or no number
    // becomes 0, whereas a missing active count or a text that is no JSON gives no result at all.
    std::vector<Case> cases = {
        {R"({"activeSimulators": 5, "lastDaySimulators": 9})", std::pair{5, 9}},
        {R"({"activeSimulators": 5})", std::pair{5, 0}},
        {R"({"activeSimulators": 5, "lastDaySimulators": "many"})", std::pair{5, 0}},
        {R"({"lastDaySimulators": 7})", std::nullopt},
        {"garbage", std::nullopt},
    };
    for (auto const& [body, expected] : cases) {
        _server.setReply("/getactivesimulatorcount", {.body = body});
        _server.clearRequests();
        _logs.clear();

        auto counts = service().getActiveSimulatorCounts();

        ASSERT_EQ(expected.has_value(), counts.has_value()) << body;
        if (counts) {
            EXPECT_EQ(expected->first, counts->activeSimulators);
            EXPECT_EQ(expected->second, counts->lastDaySimulators);
        }
        EXPECT_EQ("GET", onlyRequest().method);
        // This query stays silent, even when the reply cannot be used.
        EXPECT_TRUE(_logs.getMessages().empty()) << body;
    }
}

TEST_F(ResourceQueriesTest, activeSimulatorIsReportedOnlyWhenCountingAsActive)
{
    // The report is sent without evaluating the answer for the caller: status 500 adds nothing to
    // the log, which holds just the line announcing the report.
    _server.setReply("/reportactivesimulator", {.status = 500, .body = "ignored"});

    service().reportActiveSimulator();

    auto request = onlyRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("/reportactivesimulator", request.path);
    EXPECT_EQ("", request.contentType);
    EXPECT_EQ("", request.body);
    EXPECT_EQ((std::vector<std::string>{"network: report active simulator"}), _logs.getMessages());

    // With the flag off, the call returns without a request and without a log line.
    service().setCountAsActive(false);
    _server.clearRequests();
    _logs.clear();
    service().reportActiveSimulator();
    EXPECT_TRUE(_server.getRequests().empty());
    EXPECT_TRUE(_logs.getMessages().empty());
}

// Without a login and without an earlier anonymous reaction there is nobody to ask about. The call
// succeeds at once, but it still empties the caller's map.
TEST_F(ResourceQueriesTest, reactionsOfNobodyNeedNoRequest)
{
    std::map<std::string, int> emojiTypes = {{"old", 1}};

    EXPECT_TRUE(service().getEmojiTypeByResourceId(emojiTypes));

    EXPECT_TRUE(emojiTypes.empty());
    EXPECT_TRUE(_server.getRequests().empty());
    EXPECT_TRUE(_logs.getMessages().empty());
}

TEST_F(ResourceQueriesTest, reactionsAreFetchedWithTheCredentialsThatReacted)
{
    auto installId = NetworkServiceTestAccess::getInstallId();
    // Resource 17 appears twice. The first reaction counts, so the result is 2, not 5.
    std::string const reply = R"([{"id": "17", "likeType": 2}, {"id": "18", "likeType": 0}, {"id": "17", "likeType": 5}])";
    _server.setReply("/getlikedsimulations", {.body = reply});
    _server.setReply("/getlikedsimulationsanonymously", {.body = reply});

    // The flag is also written to the settings, and it makes the service ask by install id
    // although nobody is logged in.
    service().setReactedWithoutAccount();
    EXPECT_TRUE(GlobalSettings::get().getBool("settings.reacted without account", false));
    std::map<std::string, int> emojiTypes;
    EXPECT_TRUE(service().getEmojiTypeByResourceId(emojiTypes));
    EXPECT_EQ((std::map<std::string, int>{{"17", 2}, {"18", 0}}), emojiTypes);
    auto anonymousRequest = onlyRequest();
    EXPECT_EQ("/getlikedsimulationsanonymously", anonymousRequest.path);
    EXPECT_EQ((Fields{{"installId", installId}}), anonymousRequest.fields);
    EXPECT_EQ((std::vector<std::string>{"network: get liked resources"}), _logs.getMessages());

    // The flag outlasts the login, so the next request carries the install id in addition to the
    // user name and password.
    loginAs("ann", "s3cret");
    EXPECT_TRUE(service().getEmojiTypeByResourceId(emojiTypes));
    auto loggedInRequest = onlyRequest();
    EXPECT_EQ("/getlikedsimulations", loggedInRequest.path);
    EXPECT_EQ((Fields{{"installId", installId}, {"password", "s3cret"}, {"userName", "ann"}}), loggedInRequest.fields);

    // The first entry is fine and the second has no likeType. Resource 19 must not show up in the
    // map, which keeps the result of the previous call.
    _server.setReply("/getlikedsimulations", {.body = R"([{"id": "19", "likeType": 1}, {"id": "20"}])"});
    EXPECT_FALSE(service().getEmojiTypeByResourceId(emojiTypes));
    EXPECT_EQ((std::map<std::string, int>{{"17", 2}, {"18", 0}}), emojiTypes) << "no part of a list that could not be read";
}

// The entry and the field in words, never the property tree's "No such node (likeType)".
TEST_F(ResourceQueriesTest, aListOfReactionsThatLacksAFieldIsToldInWords)
{
    // Without a login or an anonymous reaction, the query for liked resources would succeed
    // without a request and never see the broken reply.
    loginAs("ann", "s3cret");
    _server.setReply("/getlikedsimulations", {.body = R"([{"id": "19", "likeType": 1}, {"id": "20"}])"});
    _server.setReply("/getuserlikes", {.body = R"([{"userName": "bob"}, {"name": "ann"}])"});
    struct Case
    {
        std::string name;
        std::function<bool()> query;
        std::string reason;
    };
    std::map<std::string, int> emojiTypes;
    std::set<std::string> userNames;
    // An entry that has an id is named by it. The reacting users have none, so the broken entry is
    // named by its position, counted from 1.
    std::vector<Case> const cases = {
        {"liked resources",
         [&] { return service().getEmojiTypeByResourceId(emojiTypes); },
         "the list of reactions gives the resource with id '20' no 'likeType'"},
        {"reacting users",
         [&] { return service().getUserNamesForResourceAndEmojiType(userNames, "19", 1); },
         "the list of reacting users gives its entry 2 no 'userName'"},
    };
    for (auto const& testCase : cases) {
        _logs.clear();
        EXPECT_FALSE(testCase.query()) << testCase.name;
        auto const messages = _logs.getMessages();
        ASSERT_FALSE(messages.empty()) << testCase.name;
        // Only the end of the last message is compared, since the text before it differs between
        // the two queries.
        EXPECT_TRUE(messages.back().ends_with(" failed: " + testCase.reason)) << testCase.name << ": " << messages.back();
    }
}

// The counterpart to the login after an anonymous reaction: without that flag the install id stays
// out of the request, so credentials alone are sent.
TEST_F(ResourceQueriesTest, loggedInUserWithoutAnonymousReactionSendsNoInstallId)
{
    loginAs("ann", "s3cret");
    _server.setReply("/getlikedsimulations", {.body = "[]"});
    std::map<std::string, int> emojiTypes;

    EXPECT_TRUE(service().getEmojiTypeByResourceId(emojiTypes));

    EXPECT_EQ((Fields{{"password", "s3cret"}, {"userName", "ann"}}), onlyRequest().fields);
}

// The set drops the second bob and loses its old content. The query works without a login and
// sends no install id either.
TEST_F(ResourceQueriesTest, userNamesOfOneReaction)
{
    _server.setReply("/getuserlikes", {.body = R"([{"userName": "bob"}, {"userName": "ann"}, {"userName": "bob"}])"});
    std::set<std::string> userNames = {"old"};

    EXPECT_TRUE(service().getUserNamesForResourceAndEmojiType(userNames, "17", 3));

    EXPECT_EQ((std::set<std::string>{"ann", "bob"}), userNames);
    EXPECT_EQ((Fields{{"likeType", "3"}, {"simId", "17"}}), onlyRequest().fields);
    EXPECT_EQ((std::vector<std::string>{"network: get user reactions for resource with id=17 and reaction type=3"}), _logs.getMessages());
}

TEST_F(ResourceQueriesTest, toggleReactionChoosesPathAndCredentials)
{
    auto installId = NetworkServiceTestAccess::getInstallId();
    // The two paths answer differently, so the result of each call also shows which path was used.
    _server.setReply("/togglelikesimulationanonymously", {.body = R"({"result": true})"});
    _server.setReply("/togglelikesimulation", {.body = R"({"result": false})"});

    EXPECT_TRUE(service().toggleReactionForResource("17", 2).isDone());
    auto anonymousRequest = onlyRequest();
    EXPECT_EQ("/togglelikesimulationanonymously", anonymousRequest.path);
    EXPECT_EQ((Fields{{"installId", installId}, {"likeType", "2"}, {"simId", "17"}}), anonymousRequest.fields);
    // The raw body is compared as well, which fixes the order of the fields: they are sent sorted
    // by name.
    EXPECT_EQ("installId=" + installId + "&likeType=2&simId=17", anonymousRequest.body);
    EXPECT_TRUE(_logs.contains("network: toggle like for resource with id=17"));

    // The login switches to the other path, where the user name and password take the place of the
    // install id. The request arrives with a success status, but the result false in the reply
    // still makes the call fail, and the log says so.
    loginAs("ann", "s3cret");
    EXPECT_FALSE(service().toggleReactionForResource("17", 2).isDone());
    auto loggedInRequest = onlyRequest();
    EXPECT_EQ("/togglelikesimulation", loggedInRequest.path);
    EXPECT_EQ((Fields{{"likeType", "2"}, {"password", "s3cret"}, {"simId", "17"}, {"userName", "ann"}}), loggedInRequest.fields);
    EXPECT_TRUE(_logs.contains("network: negative response received from server"));
}
