/*
 * Checks the base of the network service: its stored settings, the address it talks to, retries,
 * failures, form encoding, logout and redirections. The tests prepare replies, dropped connections
 * or redirections on a local HTTPS test server, call the service, and then compare three things:
 * the outcome returned, the requests that arrived, and the log. Server, log and service belong to
 * the fixture and keep their state within a test, so loops over several cases reset what they
 * count. A failed request is reported in the outcome by the service's public functions, while the
 * lower-level get throws.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/Resources.h"
#include "ThreadStartRefusal.h"

#include "NetworkTestSupport.h"

namespace
{
    // Plain HTTP on 127.0.0.1: nothing may ever reach it from the client.
    class PlainHttpServer
    {
    public:
        // The port is bound before the thread starts, so getAddress is valid as soon as the
        // constructor ends. The loop waits up to 500 * 10 ms = 5 s for the server to run, since a
        // request arriving earlier, or a stop in the destructor, should meet a running server.
        PlainHttpServer()
        {
            _server.Post(".*", [this](httplib::Request const&, httplib::Response& response) {
                ++_numRequests;
                response.set_content(R"({"result": true})", "application/json");
            });
            _port = _server.bind_to_any_port("127.0.0.1");
            _thread = std::thread([this] { _server.listen_after_bind(); });
            for (int i = 0; i < 500 && !_server.is_running(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Stopping makes the listening call return; without it the join would wait forever.
        ~PlainHttpServer()
        {
            _server.stop();
            _thread.join();
        }
        std::string getAddress() const { return "127.0.0.1:" + std::to_string(_port); }
        int getNumRequests() const { return _numRequests; }

    private:
        httplib::Server _server;
        std::thread _thread;
        int _port = 0;
        // Atomic because the server's threads count while the test's thread reads.
        std::atomic<int> _numRequests = 0;
    };
}

using NetworkServiceCoreTest = NetworkServiceTest;

TEST_F(NetworkServiceCoreTest, initUsesDefaultsOfAnEmptyStoreAndWritesANewInstallId)
{
    service().init();

    // Nothing was stored, so the address comes from the built-in default and the flag is on.
    EXPECT_EQ(Resources::ServerHost, service().getServerAddress());
    EXPECT_TRUE(service().isCountAsActive());
    auto installId = NetworkServiceTestAccess::getInstallId();
    EXPECT_EQ(32u, installId.size());
    EXPECT_EQ(std::string::npos, installId.find_first_not_of("0123456789abcdef"));
    // The new id has to be in the store right after init, or the next start would create another
    // one.
    EXPECT_EQ(installId, GlobalSettings::get().getString("settings.install id", ""));
}

TEST_F(NetworkServiceCoreTest, initReadsStoredSettings)
{
    GlobalSettings::get().setString("settings.server url", "example.org:8443");
    GlobalSettings::get().setBool("settings.count as active", false);

    service().init();

    EXPECT_EQ("example.org:8443", service().getServerAddress());
    EXPECT_FALSE(service().isCountAsActive());
}

TEST_F(NetworkServiceCoreTest, initKeepsOnlyInstallIdsOf32LowerCaseHexDigits)
{
    struct Case
    {
        std::string stored;
        bool kept;
    };
    // The refused ids each break one rule: 31 digits, an upper-case letter, a letter beyond f, 33
    // digits, and no digits at all.
    std::vector<Case> cases = {
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdeF", false},
        {"0123456789abcdef0123456789abcdeg", false},
        {"0123456789abcdef0123456789abcdef0", false},
        {"", false},
    };
    for (auto const& [stored, kept] : cases) {
        // Written before init, which reads the store anew on each call, so one service can go
        // through the cases in turn.
        GlobalSettings::get().setString("settings.install id", stored);
        service().init();
        auto installId = NetworkServiceTestAccess::getInstallId();
        if (kept) {
            EXPECT_EQ(stored, installId);
        } else {
            EXPECT_NE(stored, installId);
            EXPECT_EQ(32u, installId.size()) << stored;
            EXPECT_EQ(std::string::npos, installId.find_first_not_of("0123456789abcdef")) << stored;
        }
        // Holds in both branches: a kept id stays in the store, and a replaced one is overwritten
        // there.
        EXPECT_EQ(installId, GlobalSettings::get().getString("settings.install id", "")) << stored;
    }
}

TEST_F(NetworkServiceCoreTest, addressIsAlwaysReachedThroughHttps)
{
    _server.setReply("/getuserlist", {.body = "[]"});
    struct Case
    {
        std::string address;
        bool reachesServer;
    };
    std::vector<Case> cases = {
        {_server.getAddress(), true},
        {"http://" + _server.getAddress(), true},
        {"https://" + _server.getAddress(), true},
        {"HTTPS://" + _server.getAddress(), false},
    };
    for (auto const& [address, reachesServer] : cases) {
        service().setServerAddress(address);
        // Cleared after the change of address, so that the count below covers the user list
        // request alone.
        _server.clearRequests();
        std::vector<UserTO> users;
        EXPECT_EQ(reachesServer, service().getUserList(users, false).isDone()) << address;
        EXPECT_EQ(reachesServer ? 1u : 0u, _server.getRequests().size()) << address;
    }
}

TEST_F(NetworkServiceCoreTest, requestWithRetrySurvivesFourDroppedConnections)
{
    _server.setReply("/getuserlist", {.body = "[]"});
    // Four attempts lose their connection and the fifth gets through: five handshakes, but a
    // single request that the server reads.
    _server.dropConnections(4);
    auto start = std::chrono::steady_clock::now();

    std::vector<UserTO> users;
    EXPECT_TRUE(service().getUserList(users, true).isDone());

    EXPECT_EQ(5, _server.getNumHandshakes());
    EXPECT_EQ(1u, _server.getRequests().size());
    // There are four pauses between five attempts, together at least 400 ms, which gives a server
    // that is briefly away time to return.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST_F(NetworkServiceCoreTest, requestFailsAfterFiveAttemptsWithRetryAndAfterOneWithout)
{
    _server.setReply("/getuserlist", {.body = "[]"});
    for (auto [withRetry, expectedAttempts] : {std::pair{true, 5}, std::pair{false, 1}}) {
        // The server's handshake counter keeps running through the loop, so each case is measured
        // as a difference.
        auto handshakesBefore = _server.getNumHandshakes();
        // More than the five attempts, so that the number of attempts ends the request and not a
        // connection that succeeds.
        _server.dropConnections(10);
        _logs.clear();

        std::vector<UserTO> users;
        EXPECT_FALSE(service().getUserList(users, withRetry).isDone());

        EXPECT_EQ(expectedAttempts, _server.getNumHandshakes() - handshakesBefore);
        // The log names the server, the request, the attempts and why none got a reply.
        auto const expected = "network: the request to " + _server.getAddress() + " failed: no reply to /getuserlist after " + std::to_string(expectedAttempts)
            + (expectedAttempts == 1 ? " attempt: " : " attempts: ");
        EXPECT_TRUE(_logs.containsPart(expected)) << expected;
        // Takes back the drops that this case did not use up.
        _server.dropConnections(0);
    }
    EXPECT_TRUE(_server.getRequests().empty());
}

TEST_F(NetworkServiceCoreTest, failedConnectionThrowsErrorConnectingToTheServer)
{
    // The exception carries a fixed text for the user; the cause goes to the log.
    service().setServerAddress(unreachableAddress());
    try {
        NetworkServiceTestAccess::get("/getuserlist", false);
        FAIL() << "no exception";
    } catch (std::runtime_error const& exception) {
        EXPECT_STREQ("Error connecting to the server.", exception.what());
    }
}

// The watchdog of a request's time limit is a thread of its own: without it the request is not sent, and the
// outcome says so in words. Run in a process of its own, which the system then gives no thread.
TEST_F(NetworkServiceCoreTest, aRequestThatFindsNoThreadForItsTimeLimitIsNotSentAndSaysWhy)
{
    // In this style the child process runs the test program again up to the statement below,
    // instead of continuing from a fork that would hold just one of the parent's threads. The
    // child thus has a test server that works.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const sendWithoutThreads = [this] {
        // Called inside the statement of the death test, so that the refusal stays in the child
        // and the other tests can still start threads.
        refuseThreadStarts();
        auto const outcome = service().createUser("ann", "pw1", "ann@example.org");
        // EXPECT_EXIT matches its pattern against the child's stderr, which makes this the way to
        // hand the description to the parent. Whether the request was held back travels as the
        // exit code, 0 or 1.
        std::fprintf(stderr, "%s\n", outcome.describeUnanswered("the server").c_str());
        auto const notSent = outcome.kind == NetworkOutcomeKind::NotReached && _server.getRequests().empty();
        service().setServerAddress(unreachableAddress());
        std::exit(notSent ? 0 : 1);
    };
    // The pattern is a regular expression, hence the escaped parentheses, and needs to match just
    // a part of the output.
    EXPECT_EXIT(
        sendWithoutThreads(),
        ::testing::ExitedWithCode(0),
        "the server could not be reached \\(the system gave no thread for the request's time limit \\(not enough memory or address space");
}

TEST_F(NetworkServiceCoreTest, serverWhoseCertificateTheBundleDoesNotVouchForIsRefused)
{
    // One certificate comes from an issuer that the client does not trust, the other is issued for
    // a different host; the client has to check both.
    for (auto kind : {TestCertificates::Kind::Untrusted, TestCertificates::Kind::OtherHost}) {
        TestServer server(kind);
        server.setReply("/getuserlist", {.body = "[]"});
        service().setServerAddress(server.getAddress());

        // EXPECT_THROW looks at the type alone, so the inner handler checks the text and throws
        // the exception on.
        EXPECT_THROW(
            {
                try {
                    NetworkServiceTestAccess::get("/getuserlist", false);
                } catch (std::runtime_error const& exception) {
                    EXPECT_STREQ("Error connecting to the server.", exception.what());
                    throw;
                }
            },
            std::runtime_error);
        std::vector<UserTO> users;
        EXPECT_FALSE(service().getUserList(users, true).isDone());
        // The connection ends during the handshake, before any form field is sent.
        EXPECT_TRUE(server.getRequests().empty());
    }
}

TEST_F(NetworkServiceCoreTest, errorStatusOrMalformedRepliesFailWithoutThrowing)
{
    // Two failure statuses, then replies with status 200 that are cut off, lack the result, or
    // hold it as a text, a number or inside an array. A result has to be a real boolean in an
    // object; "true" in quotes does not count.
    std::vector<TestReply> replies = {
        {.status = 500, .body = "Internal Server Error"},
        {.status = 404, .body = ""},
        {.status = 200, .body = "{\"result\": "},
        {.status = 200, .body = "{\"other\": true}"},
        {.status = 200, .body = "[1, 2"},
        {.status = 200, .body = R"({"result": "true"})"},
        {.status = 200, .body = R"({"result": 1})"},
        {.status = 200, .body = R"([{"result": true}])"},
    };
    for (auto const& reply : replies) {
        // One path for each of the five calls below, so that each of them meets the same bad
        // reply.
        for (auto const& path : {"/createuser", "/getversionedsimulationlist", "/getuserlist", "/editsimulation", "/deletesimulation"}) {
            _server.setReply(path, reply);
        }
        _logs.clear();
        // The list starts with one record to show that a failed call leaves the caller's list as
        // it was.
        std::vector<NetworkResourceRawTO> resources = {std::make_shared<_NetworkResourceRawTO>()};
        std::vector<UserTO> users;

        auto const outcome = service().createUser("user", "secret", "user@example.org");
        EXPECT_FALSE(outcome.isDone()) << reply.body;
        // A failure status is the server's own fault or pause, no refusal of what was sent.
        EXPECT_EQ(reply.status != 200, outcome.kind == NetworkOutcomeKind::FailureStatus) << reply.body;
        // httpStatus is set for failure statuses and stays 0 when the status was 200 but the body
        // could not be used.
        EXPECT_EQ(reply.status != 200 ? reply.status : 0, outcome.httpStatus) << reply.body;
        EXPECT_FALSE(service().getNetworkResourceList(resources, true).isDone()) << reply.body;
        EXPECT_FALSE(service().getUserList(users, true).isDone()) << reply.body;
        EXPECT_FALSE(service().editResource("id", "name", "description").isDone()) << reply.body;
        EXPECT_FALSE(service().deleteResource("id").isDone()) << reply.body;

        EXPECT_EQ(1u, resources.size());
        auto messages = _logs.getMessages();
        auto const prefix = "network: the request to " + _server.getAddress() + " failed: ";
        // Exactly one message per call, also for those that may retry, and each has a reason after
        // the prefix.
        EXPECT_EQ(5, std::count_if(messages.begin(), messages.end(), [&](auto const& m) { return m.starts_with(prefix) && m.size() > prefix.size(); }))
            << reply.body;
    }
}

TEST_F(NetworkServiceCoreTest, negativeBoolReplyIsLoggedAndGivesFalse)
{
    // A well-formed refusal, unlike the malformed replies above: it gets a message of its own and
    // is not logged as a failed request.
    _server.setReply("/createuser", {.body = R"({"result": false})"});

    EXPECT_FALSE(service().createUser("user", "secret", "user@example.org").isDone());

    EXPECT_TRUE(_logs.contains("network: negative response received from server"));
    EXPECT_FALSE(_logs.containsPart(" failed: "));
}

TEST_F(NetworkServiceCoreTest, formFieldsTravelSortedByNameWithPercentEncodedValues)
{
    // The literal is split because a hex escape takes as many hex digits as follow: "\xbc"
    // directly before "ce" would be read as one number.
    loginAs(
        "al\xc3\xbc"
        "ce",
        "p&ss w=rd+~*'()");
    _server.setReply("/getversionedsimulationlist", {.body = "[]"});
    std::vector<NetworkResourceRawTO> resources;

    ASSERT_TRUE(service().getNetworkResourceList(resources, true).isDone());

    auto request = onlyRequest();
    EXPECT_EQ("application/x-www-form-urlencoded", request.contentType);
    // A blank becomes %20 and not '+', and a real '+' becomes %2B, so that the server cannot
    // confuse the two. The two bytes of the accented letter are encoded one by one, while ~*'()
    // stay as they are.
    EXPECT_EQ("countAsActive=true&password=p%26ss%20w%3Drd%2B~*'()&userName=al%C3%BCce&version=5.0.0-beta.10", request.body);
}

TEST_F(NetworkServiceCoreTest, setServerAddressEndsLoggedOutAlsoWhenTheLogoutFails)
{
    loginAs("user", "secret");

    // The logout that belongs to a change of address gets no reply here. The session has to end
    // all the same, or the name and password would go along with requests to the new address.
    service().setServerAddress(unreachableAddress());

    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_FALSE(service().getPassword());
    EXPECT_TRUE(_logs.containsPart(" failed: no reply to /logout after "));
}

TEST_F(NetworkServiceCoreTest, countAsActiveIsStoredAtOnce)
{
    service().setCountAsActive(false);

    EXPECT_FALSE(service().isCountAsActive());
    // The fallback is the opposite of the stored value, so a missing entry would fail the check.
    EXPECT_FALSE(GlobalSettings::get().getBool("settings.count as active", true));
}

TEST_F(NetworkServiceCoreTest, shutdownWritesAddressAndFlagAndLogsOutButNeverStoresThePassword)
{
    loginAs("user", "TopSecret42");
    _server.setReply("/logout", {.body = "{}"});
    service().setCountAsActive(false);
    // Changes the store behind the service's back. setCountAsActive had already stored false, so
    // finding false after shutdown proves that shutdown writes the flag itself.
    GlobalSettings::get().setBool("settings.count as active", true);

    service().shutdown();

    EXPECT_EQ(_server.getAddress(), GlobalSettings::get().getString("settings.server url", ""));
    EXPECT_FALSE(GlobalSettings::get().getBool("settings.count as active", true));
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_EQ(1u, _server.getRequests("/logout").size());
    // Searches each file below the settings folder and not just the known keys, so that a password
    // written under another name or into another file is found too.
    for (auto const& entry : std::filesystem::recursive_directory_iterator(_settingsFolder)) {
        std::ifstream stream(entry.path());
        std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, content.find("TopSecret42")) << entry.path();
    }
}

// A request that changes nothing follows a redirection only to an HTTPS path of its own server, so that its
// fields, a password among them, reach no other host and never travel in the clear.
TEST_F(NetworkServiceCoreTest, redirectionsAreFollowedToHttpsPathsOfTheSameServerOnly)
{
    // Logged in, so that the redirected request carries a password whose path can be followed.
    loginAs("ann", "pw");
    TestServer otherServer;
    // The other server would answer properly, so an unfollowed redirection is the client's
    // decision and not a missing page.
    otherServer.setReply("/moved", {.body = "[]"});
    _server.setReply("/moved", {.body = "[]"});
    // A second step: the first target lies on the own server and is followed, but it points to the
    // other one. The rule has to hold for each step and not just for the first.
    _server.setRedirection("/hop", 302, "https://" + otherServer.getAddress() + "/moved");

    PlainHttpServer plainServer;
    struct Case
    {
        std::string location;
        bool followed;
    };
    // "//host/path" has no scheme but names another host, so it must not pass for a path of the
    // own server. Plain HTTP is refused even for the own address, and so is a scheme other than
    // HTTP.
    std::vector<Case> const cases = {
        {"/moved", true},
        {"https://" + _server.getAddress() + "/moved", true},
        {"https://" + otherServer.getAddress() + "/moved", false},
        {"/hop", false},
        {"//" + otherServer.getAddress() + "/moved", false},
        {"http://" + _server.getAddress() + "/moved", false},
        {"http://" + plainServer.getAddress() + "/moved", false},
        {"ftp://" + _server.getAddress() + "/moved", false},
    };
    for (auto const& [location, followed] : cases) {
        SCOPED_TRACE(location);
        // Status 307 asks the client to repeat the request with the same method and body, which is
        // why the fields would reach the target.
        _server.setRedirection("/getversionedsimulationlist", 307, location);
        _server.clearRequests();
        otherServer.clearRequests();
        _logs.clear();

        std::vector<NetworkResourceRawTO> resources;
        EXPECT_EQ(followed, service().getNetworkResourceList(resources, true).isDone());

        auto requests = _server.getRequests("/moved");
        // Stops the test on a wrong count, since the next check reads the first request.
        ASSERT_EQ(followed ? 1u : 0u, requests.size());
        if (followed) {
            EXPECT_EQ("pw", requests[0].fields.find("password")->second);
        } else {
            // For "/hop" the log names the target of the second step, because that is the one
            // refused.
            auto target = location == "/hop" ? "https://" + otherServer.getAddress() + "/moved" : location;
            EXPECT_TRUE(_logs.containsPart(
                "failed: redirection of /getversionedsimulationlist to '" + target + "' not followed: only HTTPS targets on the same server are followed"));
        }
        EXPECT_TRUE(otherServer.getRequests().empty());
    }
    // Counted once after the loop, as this server is never reset: none of the cases may have sent
    // it a request.
    EXPECT_EQ(0, plainServer.getNumRequests());
}
