/*
 * Drives the login and account dialogs through clicks and typed text against a local test server,
 * and checks the requests, messages, settings and log that result. The fixture connects the
 * network service, a real persister and the controller and dialogs, which are shared by the whole
 * process, so it resets their state before each test. A test sets the server's reply, acts on a
 * dialog and then runs frames until the answer has come back, because replies arrive while the
 * frames go on. Whatever a test changes beyond the fixture's reset, such as transport limits or an
 * environment variable, it has to put back itself.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/ActivateUserDialog.h"
#include "Gui/Dialogs/CreateUserDialog.h"
#include "Gui/Dialogs/DeleteUserDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/IconCodePoints.h"
#include "Gui/Dialogs/NewPasswordDialog.h"
#include "Gui/Dialogs/ResetPasswordDialog.h"
#include "GuiTestHarness.h"
#include "Network/NetworkService.h"
#include "NetworkServiceTestAccess.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "TestServer/TestServer.h"

namespace
{
    // Unusual enough to be searched for in the settings file, the log and the drawn text; a common
    // word could turn up there by chance.
    auto const Password = "n0t-in-any-file";
    auto const LoginAccepted = R"({"result": true, "errorCode": 0})";
    auto const LoginRefused = R"({"result": false, "errorCode": 1})";
    // Differs from a refusal only in the error code: with result false, 0 leads to the activation
    // dialog and 1 to the message that the login failed.
    auto const ActivationMissing = R"({"result": false, "errorCode": 0})";

    class LoginTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            NetworkService::get().init();
            NetworkService::get().setServerAddress(server.getAddress());
            _persister = std::make_shared<_PersisterFacadeImpl>();
            // Comes before the controller and the dialogs are initialised below, since the dialogs
            // receive their persister at that point.
            setPersisterFacade(_persister);
            _persister->init();
            server.setReply("/login", {.body = LoginAccepted});
            // The controller lives as long as the process: an earlier test may have left a typed user name, or
            // "Remember" switched off by a refused login.
            GlobalSettings::get().setString("dialogs.login.user name", "");
            GlobalSettings::get().setBool("controller.login.remember", true);
            LoginController::get().setRemember(true);
            LoginController::get().setUserName("");
            LoginController::get().setPassword("");
            // init takes the stored name and flag and can start a login by itself, so the settings
            // and the server's reply have to be set before it. With the empty name it sends no
            // request, which the first test confirms.
            LoginController::get().init();
            for (MainLoopEntity* dialog : accountDialogs()) {
                dialog->init();
            }
            // The frame content processes the controller and the dialogs again in each frame.
            // Without it an answer would not be picked up and an opened dialog would not be drawn.
            setContent([] {
                LoginController::get().process();
                DelayedExecutionController::get().process();
                for (MainLoopEntity* dialog : accountDialogs()) {
                    dialog->process();
                }
                // The list type is spelled out because the two pointers have different classes,
                // from which a braced list could not deduce a common element type.
                for (MainLoopEntity* dialog : std::initializer_list<MainLoopEntity*>{&LoginDialog::get(), &GenericMessageDialog::get()}) {
                    dialog->process();
                }
            });
            runFrames(2);
        }

        void TearDown() override
        {
            // The session belongs to a service shared by the process, so it is ended here while
            // the server and the persister still run; the next test would otherwise start logged
            // in.
            NetworkService::get().logout();
            _persister->shutdown();
            setPersisterFacade(nullptr);
            GuiTest::TearDown();
        }

        // They ask the server through the persister given to their init.
        static std::vector<MainLoopEntity*> accountDialogs()
        {
            return {&ActivateUserDialog::get(), &CreateUserDialog::get(), &DeleteUserDialog::get(), &ResetPasswordDialog::get(), &NewPasswordDialog::get()};
        }

        // Finds the field by its hint, so the hint has to be on screen at the time of the call.
        // The frame at the end lets the dialog take over the typed characters.
        void typeInto(std::string const& hint, std::string const& text)
        {
            clickText(hint);
            typeCharacters(text);
            runFrame();
        }

        // Returns after a few frames without waiting for the server, so a caller that needs the
        // outcome follows it with runFramesUntil. Name and password are expected to be empty
        // beforehand, as SetUp leaves them.
        void loginThroughTheDialog(std::string const& userName, std::string const& password)
        {
            LoginDialog::get().open();
            runFrames(2);
            typeInto("User name", userName);
            typeInto("Password", password);
            clickText("Login");
            runFrames(3);
        }

        // Runs one frame per check, because the awaited state changes only as frames are
        // processed. After ten seconds it gives up and records a failure, but the test carries on,
        // so the lines after a call still run. The steady clock keeps the limit unaffected by
        // changes of the system time.
        void runFramesUntil(std::function<bool()> const& condition, std::string const& what)
        {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!condition() && std::chrono::steady_clock::now() < deadline) {
                runFrame();
            }
            EXPECT_TRUE(condition()) << "timed out waiting for " << what;
        }

        // The message needs frames to be drawn before its button can be found by its text, and
        // further frames to be closed before the next step.
        void closeMessage()
        {
            runFrames(2);
            clickText("OK");
            runFrames(3);
        }

        // Returns an empty string when the file does not exist, so a search in the result then
        // finds nothing.
        static std::string readSettingsFile()
        {
            std::ifstream file(settingsFolder() / "settings.json");
            return std::string(std::istreambuf_iterator<char>(file), {});
        }

        TestServer server;

    private:
        std::shared_ptr<_PersisterFacadeImpl> _persister;
    };
}

TEST_F(LoginTests, theRightPasswordLogsInAndThePasswordReachesNeitherSettingsNorLogNorScreen)
{
    EXPECT_TRUE(server.getRequests("/login").empty());

    loginThroughTheDialog("ann", Password);
    // The dialog closes on the click already; the login itself is awaited separately.
    EXPECT_FALSE(LoginDialog::get().isOpen());
    runFramesUntil([] { return NetworkService::get().isLoggedIn(); }, "the login");
    auto requests = server.getRequests("/login");
    ASSERT_EQ(1, requests.size());
    EXPECT_EQ("ann", requests.front().fields.find("userName")->second);
    EXPECT_EQ(Password, requests.front().fields.find("password")->second);

    // Shutting the controller down writes the remembered login, so the file is read only after
    // this. The user name has to be found in it, which shows that the search for the password
    // looks at a file that was really written.
    LoginController::get().shutdown();
    auto settings = readSettingsFile();
    EXPECT_NE(std::string::npos, settings.find("ann")) << settings;
    EXPECT_EQ(std::string::npos, settings.find(Password));
    EXPECT_EQ(std::string::npos, LoggingService::get()->getMessagesAsText().find(Password));

    LoginDialog::get().open();
    runFrames(2);
    // The controller may still hold the password when the dialog opens again, so this checks that
    // it is not drawn as readable text.
    EXPECT_FALSE(drawnText().contains(Password));
    clickText("Cancel");
    runFrames(3);
}

TEST_F(LoginTests, aRememberedUserIsLoggedInAtStartWithoutAPasswordWhereNoCredentialStoreIsReachable)
{
    GlobalSettings::get().setBool("controller.login.remember", true);
    GlobalSettings::get().setString("dialogs.login.user name", "ann");
    // Stands for a program start: the settings above must be in place, because init decides from
    // them whether to log in.
    LoginController::get().init();
    runFramesUntil([] { return NetworkService::get().isLoggedIn(); }, "the automatic login");
    auto requests = server.getRequests("/login");
    ASSERT_EQ(1, requests.size());
    EXPECT_EQ("ann", requests.front().fields.find("userName")->second);
    // With no stored password to be had the request still goes out, carrying an empty password
    // field.
    EXPECT_EQ("", requests.front().fields.find("password")->second);
}

// Without a user name there is nothing to remember, so an exit asks no credential store and logs nothing of one.
TEST_F(LoginTests, exitAsksTheCredentialStoreOnlyWhenThereIsAUserToRemember)
{
    auto const busAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied before unsetenv, since the pointer from getenv may no longer be valid
    // afterwards. An empty copy stands for a variable that was not set, and then nothing is
    // restored at the end.
    std::string const savedBusAddress = busAddress ? busAddress : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto countStoreLines = [] {
        auto log = LoggingService::get()->getMessagesAsText();
        int result = 0;
        // Counts the occurrences by searching on from one character behind the last hit, until
        // find reports none.
        for (auto position = log.find("credential store: "); position != std::string::npos; position = log.find("credential store: ", position + 1)) {
            ++result;
        }
        return result;
    };
    for (auto const& [userName, expectedLines] : std::vector<std::pair<std::string, int>>{{"", 0}, {"ann", 1}}) {
        SCOPED_TRACE("user name '" + userName + "'");
        LoginController::get().setUserName(userName);
        // The log keeps growing over the tests of a process, so only the difference across the
        // shutdown counts. With the session bus out of reach, the user 'ann' must add exactly one
        // line and the empty name none.
        auto before = countStoreLines();
        LoginController::get().shutdown();
        EXPECT_EQ(expectedLines, countStoreLines() - before);
    }
    if (!savedBusAddress.empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", savedBusAddress.c_str(), 1);
    }
}

TEST_F(LoginTests, aWrongPasswordShowsLoginFailedAndNothingIsSaved)
{
    server.setReply("/login", {.body = LoginRefused});
    // Removes what earlier tests or SetUp may have written, so that a remember entry found below
    // could only come from this login.
    std::filesystem::remove(settingsFolder() / "settings.json");
    loginThroughTheDialog("ann", "wrong");
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the error");
    EXPECT_EQ("Login failed.", GenericMessageDialog::get().getMessage());
    EXPECT_FALSE(NetworkService::get().isLoggedIn());
    EXPECT_EQ(std::string::npos, readSettingsFile().find("controller.login.remember"));
    closeMessage();
}

TEST_F(LoginTests, aRefusedRememberedLoginIsToldOnceAndNotTriedAgainAtTheNextStart)
{
    server.setReply("/login", {.body = LoginRefused});
    GlobalSettings::get().setBool("controller.login.remember", true);
    GlobalSettings::get().setString("dialogs.login.user name", "ann");
    LoginController::get().init();
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the error");
    EXPECT_NE(std::string::npos, GenericMessageDialog::get().getMessage().find("The remembered user 'ann' could not be logged in"))
        << GenericMessageDialog::get().getMessage();
    EXPECT_NE(std::string::npos, GenericMessageDialog::get().getMessage().find("Network > Login"));
    closeMessage();
    // The fallback is true, so an entry that was not written would fail here: the refusal has to
    // store false explicitly.
    EXPECT_FALSE(GlobalSettings::get().getBool("controller.login.remember", true));

    // Drops the refused request from the record, so that the check below sees only what the second
    // init sends. The twenty frames give an unwanted login time to show itself.
    server.clearRequests();
    LoginController::get().init();
    runFrames(20);
    EXPECT_TRUE(server.getRequests("/login").empty()) << "the next start tries no login";
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
    EXPECT_EQ("ann", LoginController::get().getUserName()) << "kept for the login dialog";
    LoginController::get().setUserName("");
}

// A server down for maintenance or out of reach refuses nobody: the message names the server's fault, and a
// remembered login stays remembered for the next start.
TEST_F(LoginTests, aLoginThatFailsForTheServersSakeSaysSoAndKeepsTheRememberedLogin)
{
    // One way for the server to fail. The fault text is the part that the message of the typed
    // login, that of the automatic login and the log line have in common.
    struct Case
    {
        std::string name;
        std::string serverAddress;
        std::string fault;
    };
    for (auto const& [name, serverAddress, fault] : std::vector<Case>{
             {"maintenance page", server.getAddress(), "the server " + server.getAddress() + " answered with an error (HTTP status 503)."},
             {"no answer", "127.0.0.1:1", "the server 127.0.0.1:1 could not be reached."},
         }) {
        SCOPED_TRACE(name);
        // Matters for the first case only; in the second the address points to a port where no
        // answer is expected, so the reply is not used.
        server.setReply("/login", {.status = 503, .body = "<html><body>Down for maintenance</body></html>"});
        NetworkService::get().setServerAddress(serverAddress);
        // The previous round left a name and a password behind, and the login helper types into
        // empty fields.
        LoginController::get().setUserName("");
        LoginController::get().setPassword("");

        loginThroughTheDialog("ann", "secret");
        runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the error of the typed login");
        EXPECT_TRUE(GenericMessageDialog::get().getMessage().starts_with("Login failed: " + fault)) << GenericMessageDialog::get().getMessage();
        closeMessage();
        EXPECT_FALSE(NetworkService::get().isLoggedIn());

        // Second half of the round: the same fault now meets a login that init starts from the
        // settings.
        GlobalSettings::get().setBool("controller.login.remember", true);
        GlobalSettings::get().setString("dialogs.login.user name", "ann");
        LoginController::get().init();
        runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the error of the automatic login");
        auto const message = GenericMessageDialog::get().getMessage();
        EXPECT_TRUE(message.starts_with("The remembered user 'ann' is not logged in. The login is kept and tried again at the next start")) << message;
        EXPECT_NE(std::string::npos, message.find(fault)) << message;
        EXPECT_EQ(std::string::npos, message.find("refused")) << message;
        closeMessage();
        // Here the fallback is false, so the flag has to be really stored as true. This is the
        // opposite of a refused login, which switches it off.
        EXPECT_TRUE(GlobalSettings::get().getBool("controller.login.remember", false)) << "the next start logs in again";
        EXPECT_TRUE(LoginController::get().isRemember());
        // The log also holds the lines of the earlier round, but the fault text differs between
        // the rounds, so this match belongs to the current one.
        EXPECT_TRUE(LoggingService::get()->getMessagesAsText().find("automatic login of 'ann' failed: Login failed: " + fault) != std::string::npos);
    }
    // Points back to the running server, so that the logout in TearDown goes there.
    NetworkService::get().setServerAddress(server.getAddress());
}

TEST_F(LoginTests, anAccountAwaitingActivationOpensTheActivationDialogAlsoWithoutRemember)
{
    // A code typed into an earlier activation and left there.
    ActivateUserDialog::get().open("alice", Password, {});
    runFrames(2);
    typeInto("Code (case sensitive)", "stale");
    clickText("Cancel");
    runFrames(3);

    server.setReply("/login", {.body = ActivationMissing});
    LoginController::get().setRemember(false);
    loginThroughTheDialog("bob", Password);
    // With remember off the controller has already dropped name and password, so the activation
    // that follows cannot take them from there.
    EXPECT_EQ("", LoginController::get().getUserName());
    EXPECT_EQ("", LoginController::get().getPassword());
    runFramesUntil([] { return ActivateUserDialog::get().isOpen(); }, "the activation dialog");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Please enter the confirmation code sent to your email address."));

    // The refused activation has to end in a message that tells the user to register again.
    server.setReply("/activateuser", {.body = R"({"result": false})"});
    typeInto("Code (case sensitive)", "abc");
    clickText("OK");
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the activation error");
    EXPECT_EQ("An error occurred on the server. Your entered code may be incorrect.\nPlease try to register again.", GenericMessageDialog::get().getMessage());
    closeMessage();
    // Undoes the change made above on the shared controller.
    LoginController::get().setRemember(true);
}

TEST_F(LoginTests, theButtonsNeedAUserNameAndForMostAPassword)
{
    LoginController::get().setUserName("");
    LoginController::get().setPassword("");
    LoginDialog::get().open();
    runFrames(2);
    // With both fields empty the two clicks must have no effect: the dialog stays open and no
    // request is sent.
    clickText("Login");
    clickText("Reset password");
    runFrames(3);
    EXPECT_TRUE(LoginDialog::get().isOpen());
    EXPECT_TRUE(server.getRequests("/login").empty());

    typeInto("User name", "cid");
    // A name alone is not enough to create a user, but it is enough to reset a password, which
    // closes this dialog.
    clickText("Create user");
    runFrames(3);
    EXPECT_TRUE(LoginDialog::get().isOpen());
    clickText("Reset password");
    runFrames(3);
    EXPECT_FALSE(LoginDialog::get().isOpen());
}

TEST_F(LoginTests, deletingTheUserNeedsTheSamePasswordAgain)
{
    int errorCode = 0;
    // Logs in directly through the service, since the dialog under test needs a logged-in user and
    // its password. A failure ends the test here, as nothing below would make sense without the
    // login.
    ASSERT_TRUE(NetworkService::get().login(errorCode, "ann", Password, {}).isDone());
    server.clearRequests();
    DeleteUserDialog::get().open();
    runFrames(2);
    typeInto("Re-enter password", "other");
    clickText("Delete");
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the mismatch");
    EXPECT_EQ("The password does not match.", GenericMessageDialog::get().getMessage());
    // The mismatch is found before anything is sent, so the server must not have seen a request to
    // delete.
    EXPECT_TRUE(server.getRequests("/deleteuser").empty());
    closeMessage();

    server.setReply("/deleteuser", {.body = R"({"result": true})"});
    // A successful deletion also logs the user out, so this path needs a reply as well.
    server.setReply("/logout", {.body = R"({"result": true})"});
    DeleteUserDialog::get().open();
    runFrames(2);
    typeInto("Re-enter password", Password);
    clickText("Delete");
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the confirmation");
    EXPECT_EQ("The user 'ann' has been deleted.\nYou are logged out.", GenericMessageDialog::get().getMessage());
    EXPECT_FALSE(NetworkService::get().isLoggedIn());
    closeMessage();
}

// The dialog's hints at why the server refused an account fit only a refusal: a request that got no answer may
// have created the account, and the message must say so instead of blaming the user name.
TEST_F(LoginTests, aCreateUserRequestWithoutAnAnswerSaysThatTheAccountMayExistAndOnlyARefusalGetsTheHints)
{
    // The limit applies to the whole process and is reset at the end of the test. With 500 ms
    // against a reply held back for 3000 ms, the second case runs out of time.
    NetworkServiceTestAccess::setTransportLimits({.deadline = std::chrono::milliseconds(500)});
    struct Case
    {
        std::string name;
        TestReply reply;
        std::string message;
    };
    // In the last two cases the prepared reply would have reported success, so the account may
    // well exist although the client cannot know it. The expected texts are compared in full.
    std::vector<Case> const cases = {
        {"refused",
         {.body = R"({"result": false})"},
         std::string("An error occurred on the server. This could be related to the fact that\n") + Icons::Caret
             + " your user name or email address is already in use,\n" + Icons::Caret + " or your user name contains white spaces."},
        {"no answer in time",
         {.body = R"({"result": true})", .delayMs = 3000},
         "The server " + server.getAddress() + " did not answer in time: the user 'ann' may or may not have been created."},
        {"closed after receiving",
         {.body = R"({"result": true})", .stream = TestReplyStream::CloseAfterHeaders},
         "The connection to the server " + server.getAddress()
             + " closed after the request was sent (the chunked reply to /createuser broke off after 0 bytes: a chunk size could not be read or the "
               "connection closed): the user 'ann' may have been created."},
    };
    for (auto const& [name, reply, message] : cases) {
        SCOPED_TRACE(name);
        server.setReply("/createuser", reply);
        CreateUserDialog::get().open("ann", Password, {});
        runFrames(2);
        typeInto("Email", "ann@example.org");
        clickText("Create user");

        runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the message");
        EXPECT_EQ(message, GenericMessageDialog::get().getMessage());
        // Asking for an activation code would suggest that the account was created, so that dialog
        // has to stay closed in each of these cases.
        EXPECT_FALSE(ActivateUserDialog::get().isOpen());
        closeMessage();
    }
    // Default limits give later tests their usual time again; the next one delays its replies by
    // 3000 ms, more than the short deadline would allow.
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
}

// A slow server holds up no frame: the dialog says that it waits, and the answer comes back also to a dialog that
// was closed meanwhile.
TEST_F(LoginTests, aSlowServerLeavesTheAccountDialogsRunningAndTheirAnswerComesBack)
{
    // One dialog and its request. answered tells from the screen state that the reply has been
    // handled, closedMeanwhile has the dialog cancelled while the request is under way, and
    // loggedInAfterwards is true where success includes a login, for which SetUp's accepting reply
    // on /login is used.
    struct AccountCase
    {
        std::string path;
        std::function<void()> open;
        std::vector<std::pair<std::string, std::string>> typed;  // hint and text
        std::string button;
        std::string busyText;
        bool closedMeanwhile = false;
        std::function<bool()> answered;
        bool loggedInAfterwards = false;
    };
    auto messageIs = [](std::string const& message) {
        // The returned function holds its own copy of the text, because the parameter refers to a
        // temporary string that is gone by the time the condition runs.
        return [message] { return GenericMessageDialog::get().isOpen() && GenericMessageDialog::get().getMessage() == message; };
    };
    std::vector<AccountCase> const cases = {
        {"/createuser",
         [] { CreateUserDialog::get().open("ann", Password, {}); },
         {{"Email", "ann@example.org"}},
         "Create user",
         "Creating the user ...",
         false,
         [] { return ActivateUserDialog::get().isOpen(); }},
        {"/activateuser",
         [] { ActivateUserDialog::get().open("ann", Password, {}); },
         {{"Code (case sensitive)", "c0de"}},
         "OK",
         "Activating the user ...",
         true,
         messageIs("The user 'ann' has been successfully created.\nYou are logged in and are now able to upload your own simulations\nor upvote "
                   "others by likes."),
         true},
        {"/resetpw",
         [] { ResetPasswordDialog::get().open("ann", {}); },
         {{"Email", "ann@example.org"}},
         "OK",
         "Asking for a code ...",
         true,
         [] { return NewPasswordDialog::get().isOpen(); }},
        {"/setnewpw",
         [] { NewPasswordDialog::get().open("ann", {}); },
         {{"New password", "n3w"}, {"Code (case sensitive)", "c0de"}},
         "OK",
         "Setting the password ...",
         false,
         messageIs("The password has been successfully set.\nYou are logged in."),
         true},
        {"/deleteuser",
         [] {
             int errorCode = 0;
             // Inside this lambda a failed assertion leaves only the lambda, so the test itself
             // would go on and report further failures.
             ASSERT_TRUE(NetworkService::get().login(errorCode, "ann", Password, {}).isDone());
             DeleteUserDialog::get().open();
         },
         {{"Re-enter password", Password}},
         "Delete",
         "Deleting the user ...",
         false,
         messageIs("The user 'ann' has been deleted.\nYou are logged out.")},
    };
    server.setReply("/logout", {.body = R"({"result": true})"});
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        // The delay of 3000 ms has to be long enough for the checks on the waiting dialog and
        // short enough for the ten seconds of runFramesUntil.
        server.setReply(testCase.path, {.body = R"({"result": true})", .delayMs = 3000});
        server.clearRequests();
        testCase.open();
        runFrames(2);
        // The activation code kept from an earlier test is sent as it is.
        for (auto const& [hint, text] : testCase.typed) {
            // A field that already holds text may not show its hint, and typing by hint would then
            // find nothing to click.
            if (drawnText().contains(hint)) {
                typeInto(hint, text);
            }
        }
        clickText(testCase.button);
        // Once the request has reached the server, the reply is still held back, which is the
        // moment the next checks need.
        runFramesUntil([&] { return !server.getRequests(testCase.path).empty(); }, "the request");

        runFrames(2);
        EXPECT_TRUE(drawnText().contains(testCase.busyText)) << "the frames go on while the server has not answered";
        // Confirms that the end state is not already there, as the later wait would then succeed
        // without an answer.
        EXPECT_FALSE(testCase.answered());
        if (testCase.closedMeanwhile) {
            clickText("Cancel");
            runFrames(3);
            EXPECT_FALSE(drawnText().contains(testCase.busyText));
        }

        // For a dialog that was cancelled this shows that the answer still takes effect: the
        // reset, for example, opens the dialog for the new password.
        runFramesUntil(testCase.answered, "the answer");
        runFrames(2);
        EXPECT_FALSE(drawnText().contains(testCase.busyText));
        EXPECT_EQ(testCase.loggedInAfterwards, NetworkService::get().isLoggedIn());
        // A case ends either with a message or with a follow-up dialog, and whichever is open has
        // to be closed before the next case opens its own.
        clickText(GenericMessageDialog::get().isOpen() ? "OK" : "Cancel");
        runFrames(3);
        // The next case has to start logged out: the activation ends with a login, while the
        // password reset after it expects none.
        NetworkService::get().logout();
    }
}
