#include <chrono>
#include <csignal>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "PeakMemory.h"

// The rules every request obeys whatever its operation: a reply counts only with a success status, it is
// bounded as it arrives and never inflated, the whole request ends by its deadline, and an attempt is sent
// again only when that is safe.
namespace
{
    using Clock = std::chrono::steady_clock;

    std::string gzip(std::string const& text)
    {
        std::string result;
        httplib::detail::gzip_compressor().compress(text.data(), text.size(), true, [&](char const* data, size_t length) {
            result.append(data, length);
            return true;
        });
        return result;
    }

    // A server operation as the tests drive it: the result is empty for operations that report none.
    struct Operation
    {
        std::string name;
        std::string path;
        std::string successBody;
        std::optional<std::string> negativeBody;  // a body with a success status that still means no
        std::function<std::optional<bool>()> run;
    };

    void PrintTo(Operation const& operation, std::ostream* stream)
    {
        *stream << operation.name;
    }

    NetworkService& service()
    {
        return NetworkService::get();
    }

    // Download ids are new for every run: the download cache outlives the tests.
    std::string newResourceId()
    {
        static std::atomic<int> counter = 0;
        return "transport-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    }

    Operation login()
    {
        return {"login", "/login", R"({"result": true, "errorCode": 0})", R"({"result": false, "errorCode": 0})", [] {
                    int errorCode = -1;
                    return service().login(errorCode, "ann", "s3cret", UserInfo()).isDone();
                }};
    }

    Operation upload()
    {
        return {"upload", "/uploadsimulation", R"({"result": true, "simId": "new"})", R"({"result": false})", [] {
                    std::string id;
                    return service().uploadResource(id, "name", "", {10, 10}, 1, "content", "", 0, 0).isDone();
                }};
    }

    Operation replace()
    {
        return {"replace", "/replacesimulation", R"({"result": true})", R"({"result": false})", [] {
                    return service().replaceResource(newResourceId(), {10, 10}, 1, "content", "", false).isDone();
                }};
    }

    Operation download()
    {
        return {"download", "/downloadcontent", "content bytes", std::nullopt, [] {
                    return service().downloadResource(newResourceId(), [](std::string const&) { return true; }).isDone();
                }};
    }

    Operation edit()
    {
        return {"edit", "/editsimulation", R"({"result": true})", R"({"result": false})", [] { return service().editResource("17", "name", "").isDone(); }};
    }

    Operation move()
    {
        return {"move", "/movesimulation", R"({"result": true})", R"({"result": false})", [] { return service().moveResource("17", 1).isDone(); }};
    }

    Operation remove()
    {
        return {"delete", "/deletesimulation", R"({"result": true})", R"({"result": false})", [] { return service().deleteResource("17").isDone(); }};
    }

    Operation userList()
    {
        return {"user list", "/getuserlist", "[]", std::nullopt, [] {
                    std::vector<UserTO> users;
                    return service().getUserList(users, true).isDone();
                }};
    }

    Operation resourceList()
    {
        return {"resource list", "/getversionedsimulationlist", "[]", std::nullopt, [] {
                    std::vector<NetworkResourceRawTO> resources;
                    return service().getNetworkResourceList(resources, true).isDone();
                }};
    }

    Operation pictures()
    {
        return {"pictures", "/getsimulationpictures", std::string(4, '\0'), std::nullopt, [] {
                    std::map<std::string, std::string> result;
                    return service().getResourcePictures(result, {"17"});
                }};
    }

    Operation activeSimulatorCounts()
    {
        return {"active simulator counts", "/getactivesimulatorcount", R"({"activeSimulators": 3})", std::nullopt, [] {
                    return std::optional(service().getActiveSimulatorCounts().has_value());
                }};
    }

    Operation logout()
    {
        return {"logout", "/logout", "{}", std::nullopt, [] {
                    auto result = service().logout();
                    EXPECT_FALSE(service().isLoggedIn());
                    return result;
                }};
    }

    Operation refreshLogin()
    {
        return {"refresh login", "/refreshlogin", "{}", std::nullopt, [] {
                    service().refreshLogin();
                    return std::optional<bool>();
                }};
    }

    Operation reportActiveSimulator()
    {
        return {"report", "/reportactivesimulator", "{}", std::nullopt, [] {
                    service().reportActiveSimulator();
                    return std::optional<bool>();
                }};
    }

    bool needsLogin(Operation const& operation)
    {
        return operation.path == "/logout" || operation.path == "/refreshlogin";
    }
}

using TransportRulesTest = NetworkServiceTest;

TEST_F(TransportRulesTest, onlyASuccessStatusWithASuccessBodyCounts)
{
    struct Body
    {
        std::string text;
        bool success;
    };
    for (auto const& operation : {login(), upload(), replace(), download(), edit(), move(), remove(), userList()}) {
        std::vector<Body> bodies = {{operation.successBody, true}, {"<html><body>Internal Server Error</body></html>", operation.path == "/downloadcontent"}};
        if (operation.negativeBody) {
            bodies.push_back({*operation.negativeBody, false});
        }
        for (auto status : {200, 201, 302, 401, 403, 500, 503}) {
            for (auto const& [body, successBody] : bodies) {
                SCOPED_TRACE(operation.name + ", status " + std::to_string(status) + ": " + body);
                _server.clearRequests();
                _logs.clear();
                _server.setReply(operation.path, {.status = status, .body = body});

                auto expected = status >= 200 && status < 300 && successBody;
                EXPECT_EQ(expected, operation.run());

                auto requests = _server.getRequests(operation.path);
                ASSERT_EQ(1u, requests.size());
                EXPECT_EQ("identity", requests.front().acceptEncoding);
                if (status == 302) {
                    EXPECT_TRUE(_logs.containsPart("failed: the server redirected " + operation.path + " without naming a target"));
                } else if (status >= 300) {
                    EXPECT_TRUE(_logs.containsPart("failed: the server answered " + operation.path + " with HTTP status " + std::to_string(status)));
                }
            }
        }
    }
}

TEST_F(TransportRulesTest, failedLoginStatusIsARefusalAndStoresNoUser)
{
    for (auto status : {401, 500}) {
        service().logout();
        _server.setReply("/login", {.status = status, .body = R"({"result": true, "errorCode": 0, "storageLimit": 100})"});
        int errorCode = -1;

        EXPECT_FALSE(service().login(errorCode, "alice", "pw", UserInfo()).isDone()) << status;

        EXPECT_EQ(1, errorCode) << status;
        EXPECT_FALSE(service().getLoggedInUserName()) << status;
        EXPECT_FALSE(service().getStorageLimit()) << status;
    }
}

// Each hostile reply fails its request by the deadline, holding at most a few megabytes more than the reply
// limit. The bounds are generous for a busy machine, yet far below what a reply without them takes: the
// stalled server answers after a minute, the trickle and the endless reply never end.
class HostileReplyTest
    : public NetworkServiceTest
    , public testing::WithParamInterface<Operation>
{
protected:
    static constexpr auto Deadline = std::chrono::milliseconds(1000);
    static constexpr auto TimeBound = 10 * Deadline;
    static constexpr uint64_t MaxJsonReplyBytes = NetworkTransportLimits::MiB;
    static constexpr uint64_t MaxContentReplyBytes = 4 * NetworkTransportLimits::MiB;
    static constexpr uint64_t MemoryBound = 48 * NetworkTransportLimits::MiB;

    void SetUp() override
    {
        NetworkServiceTest::SetUp();
        NetworkServiceTestAccess::setTransportLimits(
            {.deadline = Deadline,
             .minBytesPerSecond = 64 * 1024,
             .maxResultReplyBytes = MaxJsonReplyBytes,
             .maxListReplyBytes = MaxJsonReplyBytes,
             .maxContentReplyBytes = MaxContentReplyBytes});
    }

    void TearDown() override
    {
        NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
        NetworkServiceTest::TearDown();
    }
};

TEST_P(HostileReplyTest, failsWithinTheDeadlineAndTheReplyLimit)
{
    auto const& operation = GetParam();
    struct Case
    {
        std::string name;
        TestReply reply;
        std::string logText;  // empty: the reply is harmless for an operation that reads none
    };
    auto const success = operation.successBody;
    static auto const inflatesToMuch = gzip(std::string(64 * NetworkTransportLimits::MiB, ' '));
    std::vector<Case> const cases = {
        {"endless", {.body = std::string(64 * 1024, '['), .stream = TestReplyStream::Endless}, "is larger than the limit of"},
        {"announced too large", {.body = std::string(5 * NetworkTransportLimits::MiB, ' ')}, "is larger than the limit of"},
        {"unrequested gzip", {.body = inflatesToMuch, .headers = {{"Content-Encoding", "gzip"}}}, "compressed (gzip) although none was asked for"},
        {"trickle", {.body = success, .stream = TestReplyStream::Trickle}, "no complete reply to " + operation.path + " within"},
        {"stalled", {.body = success, .delayMs = 60'000}, "no complete reply to " + operation.path + " within"},
    };
    for (auto const& [name, reply, logText] : cases) {
        SCOPED_TRACE(operation.name + ": " + name);
        if (needsLogin(operation)) {
            loginAs("ann", "s3cret");
        }
        _server.setReply(operation.path, reply);
        _logs.clear();
        PeakMemory memory;
        auto start = Clock::now();

        auto result = operation.run();

        EXPECT_LT(Clock::now() - start, TimeBound);
        EXPECT_LT(memory.getGrowth(), MemoryBound);
        EXPECT_NE(std::optional(true), result);
        auto logsFailures = operation.path != "/refreshlogin" && operation.path != "/reportactivesimulator" && operation.path != "/getactivesimulatorcount";
        if (logsFailures) {
            EXPECT_TRUE(_logs.containsPart(logText)) << logText;
        }
    }
    EXPECT_LT(_server.getNumStreamedBytes(), MaxContentReplyBytes + MemoryBound);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRequestKind,
    HostileReplyTest,
    testing::Values(login(), logout(), refreshLogin(), reportActiveSimulator(), activeSimulatorCounts(), resourceList(), pictures(), upload(), download()),
    [](testing::TestParamInfo<Operation> const& info) {
        auto result = info.param.name;
        std::erase(result, ' ');
        return result;
    });

// A download is held once, its length announced or not: its peak is the body and a small margin, where a
// buffer that grows and a copy for the download cache took two to three times the body (a body just beyond a
// power of two shows it best). An endless one ends at the limit.
TEST_F(TransportRulesTest, downloadIsHeldOnceWithinItsSizeAndASmallMargin)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks resident in its quarantine (256 MiB by default), so the peak resident size "
                    "counts the freed chunks that carried the reply instead of what the download holds";
#endif
    constexpr auto MiB = NetworkTransportLimits::MiB;
    constexpr uint64_t Limit = 128 * MiB;
    constexpr uint64_t BodyBytes = 72 * MiB;
    constexpr uint64_t Margin = 24 * MiB;
    NetworkServiceTestAccess::setTransportLimits({.maxContentReplyBytes = Limit});
    auto const piece = std::string(64 * 1024, 'c');
    auto const repeatCount = BodyBytes / piece.size();
    struct Case
    {
        std::string name;
        TestReply reply;
        bool loads;
        uint64_t memoryBound;
    };
    std::vector<Case> const cases = {
        {"announced length", {.body = piece, .stream = TestReplyStream::Repeated, .repeatCount = repeatCount}, true, BodyBytes + Margin},
        {"no announced length", {.body = piece, .stream = TestReplyStream::RepeatedChunked, .repeatCount = repeatCount}, true, BodyBytes + Margin},
        {"endless", {.body = piece, .stream = TestReplyStream::Endless}, false, Limit + Margin},
    };
    for (auto const& [name, reply, loads, memoryBound] : cases) {
        SCOPED_TRACE(name);
        _server.setReply("/downloadcontent", reply);
        _logs.clear();
        PeakMemory memory;
        uint64_t loadedBytes = 0;

        auto result = service().downloadResource(newResourceId(), [&](std::string const& content) {
            loadedBytes = content.size();
            return content.find_first_not_of('c') == std::string::npos;
        });

        EXPECT_EQ(loads, result.isDone());
        EXPECT_EQ(loads ? BodyBytes : 0, loadedBytes);
        EXPECT_LT(memory.getGrowth(), memoryBound);
        EXPECT_EQ(!loads, _logs.containsPart("is larger than the limit of 128 MiB"));
    }
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
}

// The limit also bounds how long a reply may take, so a result gets a small one and a list a large one.
TEST_F(TransportRulesTest, replyLimitFollowsWhatTheRequestAnswers)
{
    auto const padding = std::string(2 * NetworkTransportLimits::MiB, ' ');
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})" + padding});
    _server.setReply("/getversionedsimulationlist", {.body = "[]" + padding});

    int errorCode = 0;
    EXPECT_FALSE(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone());
    EXPECT_TRUE(_logs.containsPart("failed: the reply of the server to /login is larger than the limit of"));
    std::vector<NetworkResourceRawTO> resources;
    EXPECT_TRUE(service().getNetworkResourceList(resources, false).isDone());
}

TEST_F(TransportRulesTest, largeReplyThatKeepsMovingGetsTimeBeyondTheDeadline)
{
    // 16 pieces of 4 KiB, 250 ms apart: 4 s in all, more than twice the deadline. Each piece earns a second at the
    // minimum rate, four times the pause before the next, so a busy machine does not make the reply late.
    NetworkServiceTestAccess::setTransportLimits({.deadline = std::chrono::milliseconds(1500), .minBytesPerSecond = 4 * 1024});
    auto content = std::string(64 * 1024, 'c');
    _server.setReply("/downloadcontent", {.body = content, .stream = TestReplyStream::Slowly, .pieceIntervalMs = 250});

    std::string downloaded;
    auto result = service().downloadResource(newResourceId(), [&](std::string const& loaded) {
        downloaded = loaded;
        return true;
    });
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());

    EXPECT_TRUE(result.isDone());
    EXPECT_EQ(content, downloaded);
}

// A reply that meets a limit or breaks off is told in our words, which the messages of the list and of every
// change of the server carry: which limit it met, or how far it came. Trying again helps only where the reply
// may come whole.
TEST_F(TransportRulesTest, aReplyThatMeetsALimitOrBreaksOffIsToldInWords)
{
    constexpr auto MiB = NetworkTransportLimits::MiB;
    NetworkServiceTestAccess::setTransportLimits({.maxResultReplyBytes = MiB, .maxListReplyBytes = MiB});
    auto const path = std::string("/getversionedsimulationlist");
    auto const tooLarge = "the reply of the server to " + path + " is larger than the limit of 1 MiB";
    struct Case
    {
        std::string name;
        TestReply reply;
        NetworkOutcomeKind kind;
        std::string replyFault;
        bool retryMayHelp;
    };
    std::vector<Case> const cases = {
        {"announced too large", {.body = std::string(2 * MiB, ' ')}, NetworkOutcomeKind::UnreadableAnswer, tooLarge, false},
        {"endless", {.body = std::string(64 * 1024, '['), .stream = TestReplyStream::Endless}, NetworkOutcomeKind::UnreadableAnswer, tooLarge, false},
        {"compression bomb",
         {.body = gzip(std::string(64 * MiB, ' ')), .headers = {{"Content-Encoding", "gzip"}}},
         NetworkOutcomeKind::UnreadableAnswer,
         "the server sent the reply to " + path + " compressed (gzip) although none was asked for",
         false},
        {"chunk size beyond any length",
         {.body = "ffffffffffffffffffffffff\r\n[]\r\n0\r\n\r\n", .stream = TestReplyStream::OwnChunkFraming},
         NetworkOutcomeKind::ClosedAfterSending,
         "the chunked reply to " + path + " broke off after 0 bytes: a chunk size could not be read or the connection closed",
         true},
        {"chunk size beyond the limit",
         {.body = "fffffffff\r\n[]", .stream = TestReplyStream::OwnChunkFraming},
         NetworkOutcomeKind::ClosedAfterSending,
         "the chunked reply to " + path + " broke off after 2 bytes: a chunk size could not be read or the connection closed",
         true},
        {"long content length",
         {.body = "[]", .stream = TestReplyStream::BreaksOff, .repeatCount = 500'000},
         NetworkOutcomeKind::ClosedAfterSending,
         "the reply to " + path + " broke off after 2 of the 1,000,000 bytes it announced",
         true},
    };
    for (auto const& [name, reply, kind, replyFault, retryMayHelp] : cases) {
        SCOPED_TRACE(name);
        _server.setReply(path, reply);
        _logs.clear();
        std::vector<NetworkResourceRawTO> resources;

        auto outcome = service().getNetworkResourceList(resources, false);

        EXPECT_EQ(kind, outcome.kind);
        EXPECT_EQ(replyFault, outcome.replyFault);
        EXPECT_EQ(retryMayHelp, outcome.retryMayHelp);
        EXPECT_TRUE(
            _logs.containsPart("failed: " + (kind == NetworkOutcomeKind::ClosedAfterSending ? "no reply to " + path + " after 1 attempt: " : "") + replyFault))
            << testing::PrintToString(_logs.getMessages());
        EXPECT_TRUE(outcome.describeUnanswered("server").ends_with(" (" + replyFault + ")"));
    }
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
}

// A connection that closes after the request went out may have delivered it: a request that changes the server
// is not sent again, one that changes nothing is. A connection that fails before the request left is retried
// for every request.
TEST_F(TransportRulesTest, attemptsAreRepeatedOnlyWhenThatIsSafe)
{
    struct Case
    {
        Operation operation;
        size_t requestsAfterClosedReply;
    };
    std::vector<Case> const cases = {
        {login(), 1},
        {upload(), 1},
        {replace(), 1},
        {edit(), 1},
        {logout(), 1},
        {userList(), 5},
        {resourceList(), 5},
        {pictures(), 5},
        {download(), 5},
    };
    for (auto const& [operation, requestsAfterClosedReply] : cases) {
        SCOPED_TRACE(operation.name);
        loginAs("ann", "s3cret");
        _server.setReply(operation.path, {.body = operation.successBody, .stream = TestReplyStream::CloseAfterHeaders});

        EXPECT_NE(std::optional(true), operation.run());
        EXPECT_EQ(requestsAfterClosedReply, _server.getRequests(operation.path).size());
        EXPECT_EQ(requestsAfterClosedReply == 1, _logs.containsPart("(not sent again: the server may have received it)"));

        loginAs("ann", "s3cret");
        _server.setReply(operation.path, {.body = operation.successBody});
        auto handshakesBefore = _server.getNumHandshakes();
        _server.dropConnections(2);

        EXPECT_EQ(std::optional(true), operation.run());
        EXPECT_EQ(3, _server.getNumHandshakes() - handshakesBefore);
        EXPECT_EQ(1u, _server.getRequests(operation.path).size());
    }
}

// A server whose queue of connections is full leaves a connection waiting for an answer to its opening packet;
// the deadline ends that wait as well, far sooner than the time-out of a connection.
TEST_F(TransportRulesTest, connectionThatTheServerNeverTakesEndsByTheDeadline)
{
    auto listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), length));
    ASSERT_EQ(0, listen(listener, 0));
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    auto filling = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, connect(filling, reinterpret_cast<sockaddr*>(&address), length));
    service().setServerAddress("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    auto const deadline = std::chrono::milliseconds(500);
    NetworkServiceTestAccess::setTransportLimits({.deadline = deadline});
    auto start = Clock::now();

    int errorCode = 0;
    EXPECT_FALSE(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone());

    EXPECT_LT(Clock::now() - start, 10 * deadline);
    EXPECT_EQ(NetworkService::NoReplyErrorCode, errorCode);
    EXPECT_TRUE(_logs.containsPart("failed: no complete reply to /login within"));
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
    close(filling);
    close(listener);
}

// Ending a connection at the deadline makes the library's farewell write fail; the program must survive that
// also where SIGPIPE keeps its default action (the test server ignores it for the whole process).
TEST_F(TransportRulesTest, connectionEndedByTheDeadlineLeavesTheProgramRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NetworkServiceTestAccess::setTransportLimits({.deadline = std::chrono::milliseconds(1000)});
    _server.setReply("/login", {.body = " ", .stream = TestReplyStream::Trickle});

    EXPECT_EXIT(
        {
            signal(SIGPIPE, SIG_DFL);
            int errorCode = 0;
            std::exit(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone() ? 1 : 0);
        },
        testing::ExitedWithCode(0),
        "");
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
}

// A request that changes the server follows no redirection: a loop would send it again and again, another host
// would receive it with its password. One that changes nothing follows a few, on the same server only.
TEST_F(TransportRulesTest, redirectionsAreFollowedOnlyAsFarAsTheRequestsEffectAllows)
{
    TestServer otherServer;
    enum class Target
    {
        OtherPathOfTheSameServer,
        OtherHost,
        Loop,
    };
    struct Case
    {
        Operation operation;
        bool changesServer;
        int status;
        Target target;
    };
    std::vector<Case> cases;
    for (auto const& [operation, changesServer] : {std::pair{login(), true}, {upload(), true}, {resourceList(), false}, {download(), false}}) {
        cases.push_back({operation, changesServer, 302, Target::OtherPathOfTheSameServer});
        cases.push_back({operation, changesServer, 307, Target::OtherHost});
        cases.push_back({operation, changesServer, 302, Target::Loop});
    }
    for (auto const& [operation, changesServer, status, target] : cases) {
        auto location = target == Target::OtherPathOfTheSameServer ? std::string("/moved")
            : target == Target::OtherHost                          ? "https://" + otherServer.getAddress() + "/moved"
                                                                   : operation.path;
        SCOPED_TRACE(operation.name + ", " + std::to_string(status) + " to " + location);
        loginAs("ann", "s3cret");
        _server.setRedirection(operation.path, status, location);
        _server.setReply("/moved", {.body = operation.successBody});
        otherServer.setReply("/moved", {.body = operation.successBody});
        otherServer.clearRequests();

        auto result = operation.run();

        auto followed = !changesServer && target == Target::OtherPathOfTheSameServer;
        EXPECT_EQ(followed, result == std::optional(true));
        auto expectedRequests = changesServer || target != Target::Loop ? 1u : 1u + MaxRedirectionsOfARequestThatChangesNothing;
        EXPECT_EQ(expectedRequests, _server.getRequests(operation.path).size());
        EXPECT_EQ(followed ? 1u : 0u, _server.getRequests("/moved").size());
        EXPECT_TRUE(otherServer.getRequests().empty());
        std::string expectedLog;
        if (changesServer) {
            expectedLog = "the server redirected " + operation.path + " to '" + location
                + "'; a request that changes the server is not sent again when redirected";
        } else if (target == Target::OtherHost) {
            expectedLog = "redirection of " + operation.path + " to '" + location + "' not followed: only HTTPS targets on the same server are followed";
        } else if (target == Target::Loop) {
            expectedLog = "the server redirected " + operation.path + " more than 5 times, last to '" + location + "'";
        }
        EXPECT_TRUE(_logs.containsPart(expectedLog)) << expectedLog;
    }
}
