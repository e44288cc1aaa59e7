/*
 * Runs the account calls of the network service against a test server and checks both ends of each
 * exchange: the request that arrived, and the answer, login state and log lines on the client's
 * side. A test first sets the reply for a path, then makes the call, then reads what the server
 * and the log have recorded. Both records gather over calls, so tests with several rounds clear
 * them, or rely on loginAs() leaving nothing of its own behind, before they ask for the only
 * request. The login state carries over from call to call within a test.
 */
#include <functional>

#include <gtest/gtest.h>

#include "NetworkTestSupport.h"

using AccountRequestsTest = NetworkServiceTest;

namespace
{
    UserInfo withGpu(std::string const& gpu)
    {
        return UserInfo{.gpu = gpu};
    }
}

// Each of the five operations runs against each of the four replies, 20 calls in all. The request
// has to be the same whatever the server answers; only the returned value and the additional log
// text depend on the reply.
TEST_F(AccountRequestsTest, boolRequestsSendTheirFieldsAndReturnTheServersAnswer)
{
    struct Case
    {
        std::string name;
        // Kept as a function, as the call must run anew for each reply and only after that reply
        // is set.
        std::function<bool()> operation;
        std::string path;
        // Compared as a whole, so a missing field fails as much as an additional one. The two
        // activation cases use this: without a GPU the "gpu" field is left out, not sent empty.
        Fields fields;
        std::string logText;
    };
    std::vector<Case> cases = {
        {"create",
         [] { return service().createUser("ann", "pw1", "ann@example.org").isDone(); },
         "/createuser",
         {{"email", "ann@example.org"}, {"password", "pw1"}, {"userName", "ann"}},
         "network: create user 'ann'"},
        {"activate with GPU",
         [] { return service().activateUser("ann", "pw1", withGpu("RTX 4090"), "123456").isDone(); },
         "/activateuser",
         {{"activationCode", "123456"}, {"gpu", "RTX 4090"}, {"password", "pw1"}, {"userName", "ann"}},
         "network: activate user 'ann'"},
        {"activate without GPU",
         [] { return service().activateUser("ann", "pw1", UserInfo(), "123456").isDone(); },
         "/activateuser",
         {{"activationCode", "123456"}, {"password", "pw1"}, {"userName", "ann"}},
         "network: activate user 'ann'"},
        {"reset password",
         [] { return service().resetPassword("ann", "ann@example.org").isDone(); },
         "/resetpw",
         {{"email", "ann@example.org"}, {"userName", "ann"}},
         "network: reset password of user 'ann'"},
        {"new password",
         [] { return service().setNewPassword("ann", "pw2", "654321").isDone(); },
         "/setnewpw",
         {{"activationCode", "654321"}, {"newPassword", "pw2"}, {"userName", "ann"}},
         "network: set new password for user 'ann'"},
    };
    struct ReplyCase
    {
        std::string body;
        bool result;
        // Null where no text beyond the operation's own line is looked for.
        char const* extraLogText;
    };
    // A refusal and an unusable reply both come back as false; the log alone tells them apart. The
    // text "maybe" is no boolean and counts as a failed request, just like a body that is no JSON.
    std::vector<ReplyCase> replyCases = {
        {R"({"result": true})", true, nullptr},
        {R"({"result": false})", false, "network: negative response received from server"},
        {R"({"result": "maybe"})", false, "network: the request to "},
        {"not json", false, "network: the request to "},
    };
    for (auto const& testCase : cases) {
        for (auto const& replyCase : replyCases) {
            _server.setReply(testCase.path, {.body = replyCase.body});
            // Without clearing both records here, onlyRequest() and front() would see the calls of
            // earlier rounds.
            _server.clearRequests();
            _logs.clear();

            EXPECT_EQ(replyCase.result, testCase.operation()) << testCase.name << " / " << replyCase.body;

            auto request = onlyRequest();
            EXPECT_EQ("POST", request.method);
            EXPECT_EQ(testCase.path, request.path);
            EXPECT_EQ(testCase.fields, request.fields) << testCase.name;
            // The operation's line has to come first, ahead of what is logged about the reply.
            EXPECT_EQ(testCase.logText, _logs.getMessages().front());
            if (replyCase.extraLogText) {
                EXPECT_TRUE(_logs.containsPart(replyCase.extraLogText)) << testCase.name << " / " << replyCase.body;
            }
            // Creating or activating a user does not log in, even when the server agrees.
            EXPECT_FALSE(service().isLoggedIn());
            EXPECT_FALSE(_logs.containsPart("pw1") || _logs.containsPart("pw2"));
        }
    }
}

TEST_F(AccountRequestsTest, successfulLoginStoresTheUserAndSendsVersionAndGpu)
{
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0, "storageLimit": 1073741824})"});
    // Starts at a value the reply does not hold, so the 0 expected below must have been written by
    // login().
    int errorCode = -1;

    EXPECT_TRUE(service().login(errorCode, "ann", "s3cret", withGpu("RTX 4090")).isDone());

    EXPECT_EQ(0, errorCode);
    EXPECT_TRUE(service().isLoggedIn());
    EXPECT_EQ("ann", service().getLoggedInUserName());
    EXPECT_EQ("s3cret", service().getPassword());
    EXPECT_EQ(1073741824u, service().getStorageLimit());
    auto request = onlyRequest();
    EXPECT_EQ("/login", request.path);
    EXPECT_EQ((Fields{{"gpu", "RTX 4090"}, {"password", "s3cret"}, {"userName", "ann"}, {"version", "5.0.0-beta.10"}}), request.fields);
    // Comparing the whole log shows that a successful login writes one line and that the password
    // is not in it.
    EXPECT_EQ((std::vector<std::string>{"network: login user 'ann'"}), _logs.getMessages());
}

// A storage limit that is 0, absent, negative or no number leaves the limit unset but does not
// make the login fail.
TEST_F(AccountRequestsTest, loginReadsStorageLimitOnlyWhenPositiveAndUnsigned)
{
    struct Case
    {
        // Brings its own leading comma, so that the empty member still gives valid JSON when it is
        // put before the closing brace.
        std::string storageLimitMember;
        std::optional<uint64_t> expected;
    };
    // 5368709120 lies above 4294967296, the first value beyond 32 bits: cut to 32 bits it would
    // arrive as 1073741824.
    std::vector<Case> cases = {
        {R"(, "storageLimit": 5368709120)", 5368709120u},
        {R"(, "storageLimit": 0)", std::nullopt},
        {"", std::nullopt},
        {R"(, "storageLimit": -5)", std::nullopt},
        {R"(, "storageLimit": "lots")", std::nullopt},
    };
    // There is no logout between the rounds, so the second login also shows that the limit of the
    // first, 5368709120, is replaced and not kept.
    for (auto const& [member, expected] : cases) {
        _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0)" + member + "}"});
        int errorCode = -1;
        EXPECT_TRUE(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone());
        EXPECT_EQ(expected, service().getStorageLimit()) << member;
    }
    _server.setReply("/logout", {.body = "{}"});
    EXPECT_TRUE(service().logout());
    EXPECT_EQ(std::nullopt, service().getStorageLimit());
}

// The log says what was wrong with the reply in the program's words, never in those of the JSON libraries.
TEST_F(AccountRequestsTest, failedLoginsReportTheirErrorCodeAndLogWhatTheReplyLacks)
{
    struct Case
    {
        std::string body;
        int errorCode;
        std::string loggedReason;  // empty: the server's refusal, which is no failure of the request
    };
    // With a refusal the server's own error code is passed on, even 0; a reply that can't be used
    // gives 1, also when its "result" is true. 4294967296 is 2^32, one more than 32 unsigned bits
    // hold. In the reply with two values the first takes 32 bytes and a space follows, so the
    // second begins at byte 33, counted from 0.
    std::vector<Case> cases = {
        {R"({"result": false, "errorCode": 0})", 0, ""},
        {R"({"result": false, "errorCode": 3})", 3, ""},
        {R"({"result": true})", 1, "the reply of the server has no \"errorCode\""},
        {R"({"result": true, "errorCode": "3"})", 1, "\"errorCode\" in the reply of the server is no whole number of its range: \"3\""},
        {R"({"result": true, "errorCode": 4294967296})", 1, "\"errorCode\" in the reply of the server is no whole number of its range: 4294967296"},
        {R"({"result": "true", "errorCode": 0})", 1, "\"result\" in the reply of the server is no JSON boolean: \"true\""},
        {R"({"result": 1, "errorCode": 0})", 1, "\"result\" in the reply of the server is no JSON boolean: 1"},
        {R"({"errorCode": 0})", 1, "the reply of the server has no \"result\""},
        {"Welcome!", 1, "the reply of the server is no valid JSON at byte 0"},
        {R"({"result": true, "errorCode": 0} {})", 1, "the reply of the server goes on after its JSON value at byte 33"},
        {R"({"result": true, "errorCode": )", 1, "the reply of the server ends before its JSON value does"},
        {"", 1, "the reply of the server is empty"},
        {"<html>Bad Gateway</html>", 1, "the server answered /login with HTTP status 502: <html>Bad Gateway</html>"},
    };
    for (auto const& [body, expectedErrorCode, loggedReason] : cases) {
        // Comes before the log is cleared, so that its own line is not among those checked.
        service().logout();
        // The HTML body stands for the one case with a failing HTTP status; the other bodies come
        // with 200, so that only their content is at fault.
        _server.setReply("/login", {.status = body.starts_with("<") ? 502 : 200, .body = body});
        _logs.clear();
        int errorCode = -1;

        EXPECT_FALSE(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone());

        EXPECT_EQ(expectedErrorCode, errorCode) << body;
        EXPECT_FALSE(service().isLoggedIn()) << body;
        auto const failureLog = "network: the request to " + _server.getAddress() + " failed: " + loggedReason;
        EXPECT_EQ(!loggedReason.empty(), _logs.contains(failureLog)) << body << "\n" << ::testing::PrintToString(_logs.getMessages());
    }
}

TEST_F(AccountRequestsTest, loginAgainstUnreachableServerGivesTheNoReplyErrorCode)
{
    service().setServerAddress(unreachableAddress());
    // 0 is what a successful login reports, so a login() that left the variable alone would be
    // noticed.
    int errorCode = 0;

    EXPECT_FALSE(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone());

    EXPECT_EQ(NetworkService::NoReplyErrorCode, errorCode);
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_TRUE(_logs.containsPart("network: the request to "));
}

TEST_F(AccountRequestsTest, logoutSendsTheStoredCredentialsAndClearsTheLoginAlsoWhenTheServerRefuses)
{
    struct Case
    {
        int status;
        bool result;
    };
    // The status decides what logout() returns, but not whether the user is logged out: after a
    // 500 the login and its password are gone as well.
    for (auto [status, result] : {Case{200, true}, Case{500, false}}) {
        loginAs("ann", "s3cret", withGpu("RTX 4090"));
        _server.setReply("/logout", {.status = status, .body = "{}"});

        EXPECT_EQ(result, service().logout()) << status;

        auto request = onlyRequest();
        EXPECT_EQ("/logout", request.path);
        EXPECT_EQ((Fields{{"password", "s3cret"}, {"userName", "ann"}}), request.fields);
        EXPECT_FALSE(service().isLoggedIn());
        EXPECT_FALSE(service().getPassword());
        // The failure line has to be there exactly when logout() returned false.
        EXPECT_EQ(result, !_logs.containsPart("failed: the server answered /logout with HTTP status 500")) << status;

        // The logout request has to go from the record first; then an empty record shows that
        // refreshLogin() sends nothing without a login.
        _server.clearRequests();
        _server.setReply("/refreshlogin", {.body = "{}"});
        service().refreshLogin();
        EXPECT_TRUE(_server.getRequests().empty());
    }
}

// The logout of an ended login goes to the server of that login, also when the address has changed since.
TEST_F(AccountRequestsTest, endedLoginIsToldToItsOwnServerLater)
{
    loginAs("ann", "s3cret");
    _server.clearRequests();
    _server.setReply("/logout", {.body = R"({"result": true})"});

    // Ending the login is split in two: endLogin() clears the local state and hands the login out
    // without sending anything, and sendLogout() tells the server later.
    auto endedLogin = service().endLogin();
    // Stops the test here on failure, as the value is dereferenced below.
    ASSERT_TRUE(endedLogin);
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_EQ(std::nullopt, service().getStorageLimit());
    EXPECT_TRUE(_server.getRequests().empty());
    EXPECT_EQ(std::nullopt, service().endLogin()) << "nobody is logged in any more";

    // With the service now pointing to an address that doesn't answer, sendLogout() can succeed
    // only by using the address kept in the ended login.
    service().setServerAddress(unreachableAddress());
    EXPECT_TRUE(service().sendLogout(*endedLogin));
    EXPECT_EQ((Fields{{"password", "s3cret"}, {"userName", "ann"}}), onlyRequest().fields);
}

// Logging out with nobody logged in counts as success and still writes its log line.
TEST_F(AccountRequestsTest, logoutWithoutLoginSendsNothing)
{
    EXPECT_TRUE(service().logout());

    EXPECT_TRUE(_server.getRequests().empty());
    EXPECT_EQ((std::vector<std::string>{"network: logout"}), _logs.getMessages());
}

TEST_F(AccountRequestsTest, logoutAgainstUnreachableServerFailsButEndsLoggedOut)
{
    // Gives a limit, so that its absence at the end shows it was cleared and not merely never set.
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0, "storageLimit": 100})"});
    int errorCode = 0;
    ASSERT_TRUE(service().login(errorCode, "ann", "s3cret", UserInfo()).isDone());
    _server.dropConnections(5);

    EXPECT_FALSE(service().logout());

    EXPECT_EQ(0u, _server.getRequests("/logout").size());
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_EQ(std::nullopt, service().getStorageLimit());
}

TEST_F(AccountRequestsTest, refreshLoginAlwaysSendsTheGpuField)
{
    // The failing status is deliberate: the log below still holds a single line, so refreshLogin()
    // doesn't report a refused refresh.
    _server.setReply("/refreshlogin", {.status = 500, .body = "ignored"});
    // With a default UserInfo the "gpu" field is still part of the request, whereas activateUser()
    // leaves it out.
    for (auto const& [userInfo, expectedGpu] : {std::pair{withGpu("RX 7900"), "RX 7900"}, std::pair{UserInfo(), ""}}) {
        loginAs("ann", "s3cret", userInfo);

        // Takes no arguments: name, password and GPU are those kept from the login.
        service().refreshLogin();

        auto request = onlyRequest();
        EXPECT_EQ("/refreshlogin", request.path);
        EXPECT_EQ((Fields{{"gpu", expectedGpu}, {"password", "s3cret"}, {"userName", "ann"}}), request.fields);
        EXPECT_EQ((std::vector<std::string>{"network: refresh login"}), _logs.getMessages());
    }
}

TEST_F(AccountRequestsTest, deleteUserLogsOutOnlyWhenTheServerAgrees)
{
    loginAs("ann", "s3cret");
    _server.setReply("/deleteuser", {.body = R"({"result": false})"});

    // A refusal must leave the user logged in, which the second attempt below needs too, since it
    // sends the stored credentials again.
    EXPECT_FALSE(service().deleteUser().isDone());
    EXPECT_TRUE(service().isLoggedIn());
    EXPECT_EQ((Fields{{"password", "s3cret"}, {"userName", "ann"}}), onlyRequest().fields);

    _server.clearRequests();
    _server.setReply("/deleteuser", {.body = R"({"result": true})"});
    _server.setReply("/logout", {.body = "{}"});
    EXPECT_TRUE(service().deleteUser().isDone());

    // Deletion goes first and the logout follows with the same credentials, so the login may be
    // cleared only after the server has agreed to the deletion.
    auto requests = _server.getRequests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("/deleteuser", requests[0].path);
    EXPECT_EQ("/logout", requests[1].path);
    EXPECT_EQ((Fields{{"password", "s3cret"}, {"userName", "ann"}}), requests[1].fields);
    EXPECT_FALSE(service().isLoggedIn());
    EXPECT_TRUE(_logs.contains("network: delete user 'ann'"));
    EXPECT_FALSE(_logs.containsPart("s3cret"));
}

// The result is that of the deletion alone: the 404 for the logout neither turns it into a failure
// nor keeps the user logged in.
TEST_F(AccountRequestsTest, aDeletedUserIsReportedDeletedWhenTheLogoutThatFollowsFails)
{
    loginAs("ann", "s3cret");
    _server.setReply("/deleteuser", {.body = R"({"result": true})"});
    _server.setReply("/logout", {.status = 404, .body = "no such user"});

    EXPECT_TRUE(service().deleteUser().isDone());
    EXPECT_FALSE(service().isLoggedIn());
}
