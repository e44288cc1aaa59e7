/*
 * Drives the upload, replace, download, edit, move and delete calls of the network service against
 * a local test server, then checks three things: the return value, the requests the server
 * recorded and the log messages. Uploads, replacements and downloads share a download cache, so
 * many tests prove a cache hit or miss indirectly: a miss shows up as a /downloadcontent request,
 * a hit as an /incdownloadcount request. A test therefore sets the server's replies first, makes
 * the calls, and clears recorded requests or logs in between wherever an exact count or the first
 * entry matters.
 */
#include <functional>

#include <gtest/gtest.h>

#include "NetworkTestSupport.h"

namespace
{
    // Plain copy of the four part fields the tests care about, so that a whole form can be
    // compared and printed as one vector. The comparison is sensitive to order: the same parts in
    // another sequence are unequal.
    struct PartForm
    {
        std::string name;
        std::string content;
        std::string filename;
        std::string contentType;
        bool operator==(PartForm const&) const = default;
    };

    std::vector<PartForm> toPartForms(std::vector<httplib::MultipartFormData> const& parts)
    {
        std::vector<PartForm> result;
        for (auto const& part : parts) {
            result.push_back({part.name, part.content, part.filename, part.content_type});
        }
        return result;
    }

    // A download whose content always loads.
    bool download(std::string& content, std::string const& resourceId)
    {
        // The callback writes to content only when the service hands over data, so after a failed
        // transfer the caller's string keeps its earlier value. Tests that start with "kept" or
        // "unchanged" rely on this.
        return NetworkService::get()
            .downloadResource(
                resourceId,
                [&](std::string const& downloaded) {
                    content = downloaded;
                    return true;
                })
            .isDone();
    }

    // Lets GoogleTest print readable parts when two forms differ, for example "width=2000 (, )".
    // It has to be in the same namespace as PartForm to be found by argument-dependent lookup.
    std::ostream& operator<<(std::ostream& stream, PartForm const& part)
    {
        return stream << part.name << "=" << part.content << " (" << part.filename << ", " << part.contentType << ")";
    }
}

// Resource ids are unique per test: the download cache belongs to the process-wide service and outlives
// each test.
class ResourceTransfersTest : public NetworkServiceTest
{
protected:
    std::string resourceId(std::string const& suffix) const
    {
        // In the test emptyDownloadIsCachedToo the suffix "empty" gives
        // "emptyDownloadIsCachedToo-empty". GoogleTest knows a current test only while one is
        // running, so this must be called from within a test.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + suffix;
    }
};

TEST_F(ResourceTransfersTest, uploadSendsTheMultipartFormAndCachesTheContent)
{
    loginAs("ann", "s3cret");
    std::string const content("\x28\xb5\x2f\xfd\x00binary", 10);
    auto newId = resourceId("uploaded");
    // The first raw string ends with the opening quote of the id and the second begins with its
    // closing quote, so the id lands in the JSON as a string value.
    _server.setReply("/uploadsimulation", {.body = R"({"result": true, "simId": ")" + newId + R"("})"});

    // Runs once without and once with a picture, because an empty picture must leave the part out
    // of the form instead of sending an empty one.
    for (auto const& picture : {std::string(), std::string("\xff\xd8jpeg")}) {
        _server.clearRequests();
        std::string uploadedId;

        ASSERT_TRUE(service()
                        .uploadResource(
                            uploadedId, "Swarms/Fast", "two\r\nlines", {2000, 1000}, 1234, content, picture, NetworkResourceType_Genome, WorkspaceType_Private)
                        .isDone());

        EXPECT_EQ(newId, uploadedId);
        auto request = onlyRequest();
        EXPECT_EQ("/uploadsimulation", request.path);
        EXPECT_TRUE(request.contentType.starts_with("multipart/form-data")) << request.contentType;
        // Numbers and enum values travel as decimal text: the size {2000, 1000} becomes "2000" and
        // "1000", the genome type "1" and the private workspace "2". Only binary parts carry a
        // file name and a content type.
        std::vector<PartForm> expected = {
            {"userName", "ann", "", ""},
            {"password", "s3cret", "", ""},
            {"simName", "Swarms/Fast", "", ""},
            {"simDesc", "two\r\nlines", "", ""},
            {"width", "2000", "", ""},
            {"height", "1000", "", ""},
            {"particles", "1234", "", ""},
            {"version", "5.0.0-beta.10", "", ""},
            {"content", content, "content.bin", "application/octet-stream"},
            {"type", "1", "", ""},
            {"workspace", "2", "", ""},
        };
        if (!picture.empty()) {
            expected.push_back({"picture", picture, "picture.jpg", "image/jpeg"});
        }
        EXPECT_EQ(expected, toPartForms(request.parts));
    }
    EXPECT_TRUE(_logs.contains("network: upload resource with name='Swarms/Fast'"));

    // Forgets the uploads, so that the checks below see nothing but the traffic and messages of
    // the download.
    _server.clearRequests();
    _logs.clear();
    _server.setReply("/incdownloadcount", {.body = ""});
    std::string downloaded;
    ASSERT_TRUE(download(downloaded, newId));

    EXPECT_EQ(content, downloaded);
    // The counter increment is the single request, so the content can only have come from the
    // cache entry that the upload made under the id returned by the server.
    auto request = onlyRequest();
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("/incdownloadcount", request.path);
    EXPECT_EQ((Fields{{"id", newId}}), request.fields);
    // Comparing the complete list also fixes the order, cache hit before counter, and rules out
    // further messages.
    EXPECT_EQ(
        (std::vector<std::string>{
            "network: get resource with id=" + newId + " from download cache", "network: increment download counter for resource with id=" + newId}),
        _logs.getMessages());
}

// Feeds the upload a series of unusable replies. Each must fail, leave the id empty and log its
// reason; afterwards a download shows that the content was not cached under the id that the
// rejected reply named.
TEST_F(ResourceTransfersTest, failedUploadReturnsNoIdAndCachesNothing)
{
    auto newId = resourceId("never");
    struct Case
    {
        std::string body;
        // Matched as a part of a message, so a case needs to give just the distinctive piece of
        // the text.
        char const* logText;
    };
    // The first reply names a valid id but denies success, so the id must be ignored. The others
    // claim success with a missing, nested, empty, numeric or null id, or are not JSON at all.
    std::vector<Case> cases = {
        {R"({"result": false, "simId": ")" + newId + R"("})", "network: negative response received from server"},
        {R"({"result": true})", "network: the request to "},
        {R"({"result": true, "simId": {"a": [1]}})", "holds no resource id"},
        {R"({"result": true, "simId": ""})", "holds no resource id"},
        {R"({"result": true, "simId": 17})", "holds no resource id"},
        {R"({"result": true, "simId": null})", "holds no resource id"},
        {"Service Unavailable", "network: the request to "},
    };
    for (auto const& [body, logText] : cases) {
        _server.setReply("/uploadsimulation", {.body = body});
        _logs.clear();
        std::string uploadedId;

        EXPECT_FALSE(service().uploadResource(uploadedId, "name", "", {1, 1}, 1, "content", "", 0, 0).isDone()) << body;

        EXPECT_EQ("", uploadedId);
        EXPECT_TRUE(_logs.containsPart(logText)) << body;
    }
    // The content uploaded above was "content". Receiving "from server" with one /downloadcontent
    // request proves that the failed uploads left nothing in the cache for this id.
    _server.clearRequests();
    _server.setReply("/downloadcontent", {.body = "from server"});
    std::string downloaded;
    ASSERT_TRUE(download(downloaded, newId));
    EXPECT_EQ("from server", downloaded);
    EXPECT_EQ(1u, _server.getRequests("/downloadcontent").size());
}

// Three contents tell the cache states apart: "old content" is cached by a download, "new content"
// by an accepted replacement, and "rejected content" must never appear.
TEST_F(ResourceTransfersTest, replacementSendsItsFormAndRefreshesTheCache)
{
    loginAs("ann", "s3cret");
    auto id = resourceId("replaced");
    _server.setReply("/downloadcontent", {.body = "old content"});
    _server.setReply("/incdownloadcount", {.body = ""});
    std::string downloaded;
    ASSERT_TRUE(download(downloaded, id));
    // Drops the download that filled the cache, since onlyRequest() below expects the replacement
    // alone.
    _server.clearRequests();

    _server.setReply("/replacesimulation", {.body = R"({"result": true})"});
    ASSERT_TRUE(service().replaceResource(id, {300, 200}, 77, "new content", "\xff\xd8pic", true).isDone());

    std::vector<PartForm> expected = {
        {"userName", "ann", "", ""},
        {"password", "s3cret", "", ""},
        {"simId", id, "", ""},
        {"width", "300", "", ""},
        {"height", "200", "", ""},
        {"particles", "77", "", ""},
        {"version", "5.0.0-beta.10", "", ""},
        {"content", "new content", "content.bin", "application/octet-stream"},
        {"announceOnDiscord", "true", "", ""},
        {"picture", "\xff\xd8pic", "picture.jpg", "image/jpeg"},
    };
    EXPECT_EQ(expected, toPartForms(onlyRequest().parts));
    EXPECT_TRUE(_logs.contains("network: replace resource with id='" + id + "'"));

    // A refused replacement must not touch the cache, otherwise the download below would deliver
    // "rejected content".
    _server.setReply("/replacesimulation", {.body = R"({"result": false})"});
    EXPECT_FALSE(service().replaceResource(id, {300, 200}, 77, "rejected content", "", false).isDone());
    // Without a picture the announcement flag is the last part of the form, so back() reaches it
    // directly.
    EXPECT_EQ("false", toPartForms(_server.getRequests("/replacesimulation").back().parts).back().content);

    ASSERT_TRUE(download(downloaded, id));
    EXPECT_EQ("new content", downloaded);
    // The sum is 1 and the next line shows that no fetch took part in it, so that one request is
    // the counter increment of a cache hit.
    EXPECT_EQ(1u, _server.getRequests("/downloadcontent").size() + _server.getRequests("/incdownloadcount").size());
    EXPECT_TRUE(_server.getRequests("/downloadcontent").empty());
}

TEST_F(ResourceTransfersTest, downloadIsFetchedOnceAndThenServedFromTheCache)
{
    // The ampersand and the space would break up a query string if they were sent unescaped; the
    // field check below expects the id to arrive whole.
    auto id = resourceId("a&b c");
    _server.setReply("/downloadcontent", {.body = "whatever the server sends"});
    // The counter is a side matter: its status 500 must neither fail the download nor leave a
    // message about a failed request.
    _server.setReply("/incdownloadcount", {.status = 500, .body = "failure is silent"});

    for (int i = 0; i < 3; ++i) {
        std::string downloaded;
        ASSERT_TRUE(download(downloaded, id));
        EXPECT_EQ("whatever the server sends", downloaded);
    }

    auto downloads = _server.getRequests("/downloadcontent");
    ASSERT_EQ(1u, downloads.size());
    EXPECT_EQ("GET", downloads[0].method);
    EXPECT_EQ((Fields{{"id", id}}), downloads[0].fields);
    // Three downloads make one fetch and two increments, because the counter request is sent for
    // cache hits and not for the first fetch.
    EXPECT_EQ(2u, _server.getRequests("/incdownloadcount").size());
    EXPECT_EQ("network: download resource with id=" + id, _logs.getMessages().front());
    EXPECT_FALSE(_logs.containsPart("network: the request to "));
}

// A failed status means the transfer failed, also when the body looks like a success.
TEST_F(ResourceTransfersTest, failedStatusFailsEveryTransferAndLogsTheServersError)
{
    loginAs("ann", "s3cret");
    struct Case
    {
        char const* path;
        std::function<bool()> transfer;
    };
    // Both strings start with a marker, so any write by a failed transfer would show at the end of
    // the test.
    std::string downloaded = "kept";
    std::string uploadedId = "kept";
    auto const id = resourceId("failing");
    std::vector<Case> const cases = {
        {"/uploadsimulation",
         [&] {
             return service().uploadResource(uploadedId, "n", "d", {10, 10}, 1, "c", "", 0, 0).isDone();
         }},
        {"/replacesimulation",
         [&] {
             return service().replaceResource(id, {10, 10}, 1, "c", "", false).isDone();
         }},
        {"/downloadcontent", [&] { return download(downloaded, id); }},
        {"/editsimulation", [&] { return service().editResource(id, "n", "d").isDone(); }},
        {"/movesimulation", [&] { return service().moveResource(id, 1).isDone(); }},
        {"/deletesimulation", [&] { return service().deleteResource(id).isDone(); }},
    };
    for (auto const& [path, transfer] : cases) {
        // The same resource id is used for all three statuses. If a failed download were cached,
        // the attempt with the next status would be a hit and return true.
        for (int status : {404, 500, 503}) {
            SCOPED_TRACE(std::string(path) + " " + std::to_string(status));
            _server.setReply(path, {.status = status, .body = R"({"result": true, "simId": "x"} quota exceeded)"});
            EXPECT_FALSE(transfer());
            // The message carries path, status and the unparsed body, for example "... answered
            // /movesimulation with HTTP status 503: ..." followed by the server's text.
            EXPECT_TRUE(_logs.contains(
                "network: the request to " + _server.getAddress() + " failed: the server answered " + path + " with HTTP status " + std::to_string(status)
                + R"(: {"result": true, "simId": "x"} quota exceeded)"));
        }
    }
    EXPECT_EQ("kept", downloaded);
    EXPECT_EQ("kept", uploadedId);
}

// An empty string is a valid content and must not be mistaken for a missing cache entry: the
// second round has to be a hit, which leaves the fetch count at 1.
TEST_F(ResourceTransfersTest, emptyDownloadIsCachedToo)
{
    auto id = resourceId("empty");
    _server.setReply("/downloadcontent", {.body = ""});
    _server.setReply("/incdownloadcount", {.body = ""});

    for (int i = 0; i < 2; ++i) {
        // The marker shows that the callback is also run for empty content, on the fetch as well
        // as on the cache hit.
        std::string downloaded = "stale";
        ASSERT_TRUE(download(downloaded, id));
        EXPECT_EQ("", downloaded);
    }
    EXPECT_EQ(1u, _server.getRequests("/downloadcontent").size());
}

// The callback's return value decides about caching. A refused content makes the download fail
// without a message about a failed request, and the next download asks the server again.
TEST_F(ResourceTransfersTest, contentThatDidNotLoadIsFetchedAnewNextTime)
{
    auto id = resourceId("damaged");
    _server.setReply("/downloadcontent", {.body = "damaged bytes"});
    auto refuse = [](std::string const&) { return false; };

    EXPECT_FALSE(service().downloadResource(id, refuse).isDone());
    EXPECT_FALSE(_logs.containsPart("network: the request to "));

    _server.setReply("/downloadcontent", {.body = "mended"});
    std::string downloaded;
    ASSERT_TRUE(download(downloaded, id));
    EXPECT_EQ("mended", downloaded);
    EXPECT_EQ(2u, _server.getRequests("/downloadcontent").size());
    EXPECT_FALSE(_logs.containsPart("from download cache"));
}

TEST_F(ResourceTransfersTest, downloadCacheDropsTheOldestOfTwentyOneEntries)
{
    _server.setReply("/downloadcontent", {.body = "content"});
    _server.setReply("/incdownloadcount", {.body = ""});
    std::string downloaded;
    // Fills the cache with 20 entries of this test. Entries left by earlier tests are older and so
    // are dropped before these.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(download(downloaded, resourceId(std::to_string(i))));
    }
    // A hit does not make the first entry newer.
    ASSERT_TRUE(download(downloaded, resourceId("0")));
    ASSERT_EQ(20u, _server.getRequests("/downloadcontent").size());

    // The 21st entry pushes out "0", which was inserted first, even though it was read again just
    // before.
    ASSERT_TRUE(download(downloaded, resourceId("20")));
    _server.clearRequests();

    // The order of these two checks matters: fetching "0" again adds an entry to the full cache
    // and would push out "1", the next oldest.
    ASSERT_TRUE(download(downloaded, resourceId("1")));
    EXPECT_TRUE(_server.getRequests("/downloadcontent").empty());
    ASSERT_TRUE(download(downloaded, resourceId("0")));
    EXPECT_EQ(1u, _server.getRequests("/downloadcontent").size());
}

TEST_F(ResourceTransfersTest, failedDownloadReturnsFalseAndCachesNothing)
{
    auto id = resourceId("unreachable");
    // Remembered so that the service can be pointed back at the running server for the second half
    // of the test.
    auto address = _server.getAddress();
    service().setServerAddress(unreachableAddress());
    std::string downloaded = "unchanged";

    EXPECT_FALSE(download(downloaded, id));
    EXPECT_EQ("unchanged", downloaded);
    EXPECT_TRUE(_logs.containsPart("network: the request to "));

    service().setServerAddress(address);
    _server.setReply("/downloadcontent", {.body = "content"});
    ASSERT_TRUE(download(downloaded, id));
    // The first attempt went to the unreachable address, so the server has seen one fetch; that it
    // was needed shows that the failure was not cached.
    EXPECT_EQ(1u, _server.getRequests("/downloadcontent").size());
}

// Runs each operation against an accepting, a refusing and a non-JSON reply, which makes 4 x 3 =
// 12 rounds. The fields sent must be the same in all of them, while the result follows the reply.
TEST_F(ResourceTransfersTest, editMoveAndDeleteSendTheirFields)
{
    loginAs("ann", "s3cret");
    struct Case
    {
        std::string name;
        std::function<bool()> operation;
        std::string path;
        Fields fields;
        std::string logText;
    };
    std::vector<Case> cases = {
        {"edit",
         [] { return service().editResource("17", "Folder/New name", "new\ndescription").isDone(); },
         "/editsimulation",
         {{"newDescription", "new\ndescription"}, {"newName", "Folder/New name"}, {"password", "s3cret"}, {"simId", "17"}, {"userName", "ann"}},
         "network: edit resource with id=17"},
        {"move private",
         [] { return service().moveResource("17", WorkspaceType_Private).isDone(); },
         "/movesimulation",
         {{"password", "s3cret"}, {"simId", "17"}, {"targetWorkspace", "2"}, {"userName", "ann"}},
         "network: move resource with id=17 to other workspace"},
        {"move community",
         [] { return service().moveResource("17", WorkspaceType_Community).isDone(); },
         "/movesimulation",
         {{"password", "s3cret"}, {"simId", "17"}, {"targetWorkspace", "0"}, {"userName", "ann"}},
         "network: move resource with id=17 to other workspace"},
        {"delete",
         [] { return service().deleteResource("17").isDone(); },
         "/deletesimulation",
         {{"password", "s3cret"}, {"simId", "17"}, {"userName", "ann"}},
         "network: delete resource with id=17"},
    };
    for (auto const& testCase : cases) {
        // An empty log text stands for a successful reply, for which no further message is looked
        // up.
        for (auto const& [body, result, logText] : std::vector<std::tuple<std::string, bool, std::string>>{
                 {R"({"result": true})", true, ""},
                 {R"({"result": false})", false, "network: negative response received from server"},
                 {"<html></html>", false, "network: the request to "}}) {
            _server.setReply(testCase.path, {.body = body});
            // Cleared in each round, because onlyRequest() expects a single request and front()
            // must be the message of this operation.
            _server.clearRequests();
            _logs.clear();

            EXPECT_EQ(result, testCase.operation()) << testCase.name << " / " << body;

            auto request = onlyRequest();
            EXPECT_EQ("POST", request.method);
            EXPECT_EQ(testCase.path, request.path);
            EXPECT_EQ(testCase.fields, request.fields) << testCase.name;
            EXPECT_EQ(testCase.logText, _logs.getMessages().front());
            if (!logText.empty()) {
                EXPECT_TRUE(_logs.containsPart(logText)) << testCase.name << " / " << body;
            }
        }
    }
}

// Eight threads use four ids, two threads per id, to exercise simultaneous misses and hits on the
// same entries.
TEST_F(ResourceTransfersTest, parallelDownloadsShareTheCache)
{
    _server.setReply("/downloadcontent", {.body = "shared content"});
    _server.setReply("/incdownloadcount", {.body = ""});
    std::vector<std::thread> threads;
    std::atomic<int> numCorrect = 0;
    for (int thread = 0; thread < 8; ++thread) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. The references stay valid since the threads are joined before the test ends.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 3; ++round) {
                std::string downloaded;
                if (download(downloaded, resourceId(std::to_string(thread % 4))) && downloaded == "shared content") {
                    ++numCorrect;
                }
            }
        });
    }
    // The totals are final only after the join, so the checks must come after it.
    for (auto& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(24, numCorrect);
    auto numDownloads = _server.getRequests("/downloadcontent").size();
    // Each id needs at least one fetch, but two threads can miss the same id at once, so the exact
    // number is open.
    EXPECT_GE(numDownloads, 4u);
    // Each of the 8 x 3 = 24 downloads causes either a fetch or a counter increment, so the sum is
    // exact although the split is not.
    EXPECT_EQ(24u, numDownloads + _server.getRequests("/incdownloadcount").size());
}
