#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Apps/Kivo-cli/ServerSession.h"
#include "Base/GlobalSettings.h"
#include "Network/NetworkService.h"
#include "Network/NetworkSettingsKeys.h"
#include "Network/NetworkTestSupport.h"

namespace
{
    // A settings store of its own that names a server on a port where nothing listens. The port stays bound for
    // the test, so that no test server of a test running beside this one gets it.
    class ServerSessionTests : public testing::Test
    {
    protected:
        ServerSessionTests()
        {
            _folder = std::filesystem::temp_directory_path() / ("kivo-server-session-" + std::to_string(getpid()));
            std::filesystem::create_directories(_folder);
            setenv("KIVO_SETTINGS_DIR", _folder.c_str(), 1);

            _unreachableSocket = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            bind(_unreachableSocket, reinterpret_cast<sockaddr*>(&address), length);
            getsockname(_unreachableSocket, reinterpret_cast<sockaddr*>(&address), &length);
            GlobalSettings::get().setString(NetworkSettingsKeys::ServerUrl, "127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
        }
        ~ServerSessionTests() override
        {
            close(_unreachableSocket);
            unsetenv("KIVO_SETTINGS_DIR");
            std::error_code error;
            std::filesystem::remove_all(_folder, error);
        }

        std::filesystem::path _folder;
        int _unreachableSocket = -1;
    };
}

TEST_F(ServerSessionTests, unreachableServerRefusesTheLoginWithTheUserName)
{
    ServerSession session("ann", "secret", "kivo CPU device", false);

    EXPECT_FALSE(session.isLoggedIn());
    ASSERT_TRUE(session.getLoginError().has_value());
    EXPECT_EQ("Could not log in the user 'ann': the server " + NetworkService::get().getServerAddress() + " could not be reached.", *session.getLoginError());
    EXPECT_FALSE(NetworkService::get().isLoggedIn());
}

// The report thread waits five minutes between two reports; ending the session must not wait for that.
TEST_F(ServerSessionTests, sessionWithoutUserEndsAtOnceAlsoWithItsReportThread)
{
    for (auto countAsActive : {true, false}) {
        ServerSession session("", "", "kivo CPU device", countAsActive);

        EXPECT_FALSE(session.isLoggedIn());
        EXPECT_FALSE(session.getLoginError().has_value());
    }
}

// A server whose replies trickle a byte at a time: kivo-cli neither hangs at the login nor at the logout on exit.
class ServerSessionAgainstTricklingServerTests : public ServerSessionTests
{
protected:
    static constexpr auto Deadline = std::chrono::milliseconds(1000);
    // Generous for a busy machine, yet far below the endless time a trickling reply takes without a deadline.
    static constexpr auto TimeBound = 10 * Deadline;

    ServerSessionAgainstTricklingServerTests()
    {
        GlobalSettings::get().setString(NetworkSettingsKeys::ServerUrl, _server.getAddress());
        NetworkServiceTestAccess::setTransportLimits({.deadline = Deadline});
    }
    ~ServerSessionAgainstTricklingServerTests() override { NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits()); }

    TestServer _server;
};

TEST_F(ServerSessionAgainstTricklingServerTests, loginEndsByItsDeadlineWithTheLoginError)
{
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})", .stream = TestReplyStream::Trickle});
    auto start = std::chrono::steady_clock::now();

    ServerSession session("ann", "secret", "kivo CPU device", true);

    EXPECT_LT(std::chrono::steady_clock::now() - start, TimeBound);
    EXPECT_FALSE(session.isLoggedIn());
    EXPECT_EQ("Could not log in the user 'ann': the server " + _server.getAddress() + " did not answer in time.", session.getLoginError().value_or(""));
}

// A login that got no answer to go by, or an error status, says what became of it, as the client saw it: the
// server's fault, no refusal of the name or the password.
TEST_F(ServerSessionAgainstTricklingServerTests, aLoginThatFailsForTheServersSakeSaysWhatBecameOfIt)
{
    struct Case
    {
        std::string name;
        TestReply reply;
        std::string error;
    };
    std::vector<Case> const cases = {
        {"closed after the request was sent",
         {.body = R"({"result": true, "errorCode": 0})", .stream = TestReplyStream::CloseAfterHeaders},
         "the connection to the server " + _server.getAddress()
             + " closed after the request was sent (the chunked reply to /login broke off after 0 bytes: a chunk size could not be read or the connection "
               "closed)."},
        {"unreadable answer", {.body = "<html><body>Gateway page</body></html>"}, "the answer of the server " + _server.getAddress() + " could not be read."},
        {"maintenance page",
         {.status = 503, .body = "<html><body>Down for maintenance</body></html>"},
         "the server " + _server.getAddress() + " answered with an error (HTTP status 503)."},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        _server.setReply("/login", testCase.reply);
        _server.clearRequests();

        ServerSession session("ann", "secret", "kivo CPU device", false);

        EXPECT_FALSE(session.isLoggedIn());
        EXPECT_EQ("Could not log in the user 'ann': " + testCase.error, session.getLoginError().value_or(""));
        EXPECT_EQ(1u, _server.getRequests("/login").size()) << "a login that may have arrived is not sent again";
    }
}

// A login goes with its password, so it is never sent again to where a redirection points, also not to the same
// path in a loop; the error names the target so that a person can see which server is misconfigured.
TEST_F(ServerSessionAgainstTricklingServerTests, redirectedLoginIsSentOnceAndItsErrorNamesTheTarget)
{
    for (std::string const location : {"/login", "https://elsewhere.example.org/login"}) {
        _server.setRedirection("/login", 302, location);
        _server.clearRequests();

        ServerSession session("ann", "secret", "kivo CPU device", false);

        EXPECT_FALSE(session.isLoggedIn());
        EXPECT_EQ(
            "Could not log in the user 'ann'. The server " + _server.getAddress() + " redirected the request to " + location
                + "; a login is not sent again when redirected.",
            session.getLoginError().value_or(""));
        EXPECT_EQ(1u, _server.getRequests("/login").size());
    }
}

TEST_F(ServerSessionAgainstTricklingServerTests, endOfTheSessionWaitsForTheLogoutAtMostItsDeadline)
{
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
    _server.setReply("/logout", {.body = "{}", .stream = TestReplyStream::Trickle});
    std::optional<ServerSession> session;
    session.emplace("ann", "secret", "kivo CPU device", true);
    ASSERT_TRUE(session->isLoggedIn());
    auto start = std::chrono::steady_clock::now();

    session.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - start, TimeBound);
    EXPECT_FALSE(NetworkService::get().isLoggedIn());
    EXPECT_EQ(1u, _server.getRequests("/logout").size());
}

TEST_F(ServerSessionAgainstTricklingServerTests, endOfTheSessionWaitsForAReportUnderWayAtMostItsDeadline)
{
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
    _server.setReply("/logout", {.body = "{}"});
    _server.setReply("/refreshlogin", {.body = "{}", .stream = TestReplyStream::Trickle});
    std::optional<ServerSession> session;
    session.emplace("ann", "secret", "kivo CPU device", true, std::chrono::milliseconds(0));
    ASSERT_TRUE(session->isLoggedIn());
    auto waitStart = std::chrono::steady_clock::now();
    while (_server.getRequests("/refreshlogin").empty() && std::chrono::steady_clock::now() - waitStart < TimeBound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(_server.getRequests("/refreshlogin").empty());
    auto start = std::chrono::steady_clock::now();

    session.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - start, TimeBound);
    EXPECT_EQ(1u, _server.getRequests("/logout").size());
}
