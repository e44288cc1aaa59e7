/*
 * Sends the persister's server requests to a local TestServer and checks their outcome, the
 * wording of their errors and what reached the server. A test sets the reply for a path, schedules
 * a request, waits for its outcome and fetches the result or the error by the request's id.
 * Replies stay set until they are replaced and received requests add up, so they are cleared
 * before a test counts them anew. The network service is shared by the tests: a login or a
 * transport limit set in one has to be undone before the next.
 */
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/SerializerTestSupport.h"

#include "LogRecorder.h"
#include "NetworkServiceTestAccess.h"
#include "PeakMemory.h"
#include "PersisterTestSupport.h"
#include "TestServer/TestServer.h"

namespace
{

    // The persister's server requests against a local stand-in for the community server.
    class ServerRequestTest : public PersisterTest
    {
    protected:
        void SetUp() override
        {
            PersisterTest::SetUp();
            // Set before init, so that the service finds the test's folder from the start. The 1
            // overwrites an existing value, which may come from the environment or from the folder
            // of an earlier test.
            setenv("KIVO_SETTINGS_DIR", _folder.c_str(), 1);
            NetworkService::get().init();
            NetworkService::get().setServerAddress(_server.getAddress());
            // Tests count requests from zero, so anything that arrived during the set-up is
            // dropped.
            _server.clearRequests();
        }

        void TearDown() override { PersisterTest::TearDown(); }

        // Members are constructed before SetUp runs, so the address is known by the time the
        // service is pointed at it.
        TestServer _server;
        LogRecorder _logs;
    };

    // One gene with three nodes is enough to count as a valid genome for an upload, which an empty
    // GenomeDesc does not, and the download test finds the three nodes again.
    GenomeDesc createGenome()
    {
        GenomeDesc result;
        result._genes.resize(1);
        result._genes[0]._nodes.resize(3);
        return result;
    }
}

TEST_F(ServerRequestTest, loginOutcomes)
{
    struct LoginCase
    {
        std::string reply;
        std::optional<bool> activationRequired;  // empty: the request fails
    };
    // A result of false is read in two ways: with errorCode 0 the login is done but the account
    // still needs its activation, with errorCode 2 the login has failed.
    std::vector<LoginCase> const cases = {
        {R"({"result": true, "errorCode": 0})", false},
        {R"({"result": false, "errorCode": 0})", true},
        {R"({"result": false, "errorCode": 2})", std::nullopt},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.reply);
        _server.setReply("/login", {.body = testCase.reply});
        auto id = _persister->scheduleLogin(sender(), {"user", "secret", std::nullopt});
        // Asks whether a value is there, not whether it is true: the first case holds false and
        // still belongs in this branch.
        if (testCase.activationRequired) {
            ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
            EXPECT_EQ(*testCase.activationRequired, _persister->fetchLoginData(id).activationRequired);
        } else {
            ASSERT_EQ(PersisterRequestStatus::Failed, waitForOutcome(id));
            auto error = _persister->fetchError(id);
            EXPECT_EQ("Login failed.", error.message);
            EXPECT_TRUE(error.refusedByServer);
        }
    }

    // Not a refusal: a remembered login is kept for the next start.
    struct UnansweredCase
    {
        TestReply reply;
        std::string whatBecameOfIt;
    };
    // The server is there but cannot judge the login, so the error carries the status and the
    // address and is not marked as a refusal.
    _server.setReply("/login", {.status = 503, .body = "<html><body>Down for maintenance</body></html>"});
    auto maintenance = _persister->scheduleLogin(sender(), {"user", "secret", std::nullopt});
    ASSERT_EQ(PersisterRequestStatus::Failed, waitForOutcome(maintenance));
    EXPECT_EQ(
        (PersisterErrorInfo{
            .message = "Login failed: the server " + _server.getAddress() + " answered with an error (HTTP status 503). Please try again later.",
            .refusedByServer = false}),
        _persister->fetchError(maintenance));
    // In the first case the headers arrive and the connection closes before any of the body; in
    // the second a whole body arrives that is a web page instead of JSON. Both messages share the
    // same beginning and the same advice, so the table holds just the part between them.
    for (auto const& [reply, whatBecameOfIt] : std::vector<UnansweredCase>{
             {{.body = R"({"result": true, "errorCode": 0})", .stream = TestReplyStream::CloseAfterHeaders},
              "the connection to the server " + _server.getAddress()
                  + " closed after the request was sent (the chunked reply to /login broke off after 0 bytes: a chunk size could not be read or the "
                    "connection closed)"},
             {{.body = "<html><body>Gateway page</body></html>"}, "the answer of the server " + _server.getAddress() + " could not be read"},
         }) {
        SCOPED_TRACE(whatBecameOfIt);
        _server.setReply("/login", reply);
        auto id = _persister->scheduleLogin(sender(), {"user", "secret", std::nullopt});
        EXPECT_EQ(
            "Login failed: " + whatBecameOfIt + ". Please check the network connection and the server address in Settings > Network settings.",
            waitForError(id));
    }

    // A status of 307 asks the client to repeat the same method and body at the new address, which
    // would hand the password to another server.
    _server.setRedirection("/login", 307, "https://elsewhere.example.org/login");
    _server.clearRequests();
    auto id = _persister->scheduleLogin(sender(), {"user", "secret", std::nullopt});
    EXPECT_EQ(
        "Login failed. The server " + _server.getAddress()
            + " redirected the request to https://elsewhere.example.org/login; a login is not sent again when redirected. Please check the server "
              "address in Settings > Network settings.",
        waitForError(id));
    // One request, the one that was redirected: the login was not tried a second time here either.
    EXPECT_EQ(1u, _server.getRequests("/login").size());
}

// Each account request sends its form and fails when the server refuses it; an activation and a new password
// log in with what they sent, and a deleted user is logged out.
TEST_F(ServerRequestTest, accountRequestsSendTheirFormAndFollowTheAnswer)
{
    using Fields = std::multimap<std::string, std::string>;
    struct AccountCase
    {
        std::string path;
        // Called twice for each case, first with a server that accepts and then with one that
        // refuses.
        std::function<PersisterRequestId()> schedule;
        // A multimap sorts the fields by name, so the order in which the form sends them does not
        // matter, while a field sent twice would still show.
        Fields fields;
        std::function<std::optional<bool>(PersisterRequestId const&)> fetchLoggedIn;  // the result's login, empty where it has none
        // Holds for the accepted request; after a refused one the state is checked separately.
        bool loggedInAfterwards = false;
        std::string refusedMessage;
    };
    // Wraps the fetch of a result that tells nothing about a login. The result is still fetched,
    // and the empty return value stands for "no login reported".
    auto noLogin = [](auto fetch) {
        return [fetch](PersisterRequestId const& id) -> std::optional<bool> {
            fetch(id);
            return std::nullopt;
        };
    };
    std::vector<AccountCase> const cases = {
        {"/createuser",
         [&] {
             return _persister->scheduleCreateUser(sender(), {"ann", "s3cret", "ann@example.org"});
         },
         {{"email", "ann@example.org"}, {"password", "s3cret"}, {"userName", "ann"}},
         noLogin([&](auto const& id) { _persister->fetchCreateUserData(id); }),
         false,
         "The server did not create the user 'ann'."},
        {"/activateuser",
         [&] {
             return _persister->scheduleActivateUser(sender(), {"ann", "s3cret", "GPU 9", "c0de"});
         },
         {{"activationCode", "c0de"}, {"gpu", "GPU 9"}, {"password", "s3cret"}, {"userName", "ann"}},
         [&](auto const& id) { return std::optional(_persister->fetchActivateUserData(id).loggedIn); },
         true,
         "The server did not activate the user 'ann'."},
        {"/resetpw",
         [&] {
             return _persister->scheduleResetPassword(sender(), {"ann", "ann@example.org"});
         },
         {{"email", "ann@example.org"}, {"userName", "ann"}},
         noLogin([&](auto const& id) { _persister->fetchResetPasswordData(id); }),
         false,
         "The server did not reset the password of the user 'ann'."},
        {"/setnewpw",
         [&] {
             return _persister->scheduleSetNewPassword(sender(), {"ann", "n3w", "c0de", std::nullopt});
         },
         {{"activationCode", "c0de"}, {"newPassword", "n3w"}, {"userName", "ann"}},
         [&](auto const& id) { return std::optional(_persister->fetchSetNewPasswordData(id).loggedIn); },
         true,
         "The server did not set the new password of the user 'ann'."},
        {"/deleteuser",
         [&] {
             // The request itself carries no user, so the name and the password expected in its
             // form can come from this login alone. It runs at each call of the lambda and relies
             // on the reply for /login that is set before the loop. A failure is reported by
             // EXPECT, since ASSERT does not compile in a function that returns a value.
             int errorCode = 0;
             EXPECT_TRUE(NetworkService::get().login(errorCode, "ann", "s3cret", {}).isDone());
             return _persister->scheduleDeleteUser(sender(), {});
         },
         {{"password", "s3cret"}, {"userName", "ann"}},
         noLogin([&](auto const& id) { _persister->fetchDeleteUserData(id); }),
         false,
         "The server did not delete the user."},
    };
    // Both replies serve every case: activation and a new password log in by themselves, and a
    // deletion starts from a login and ends without one.
    _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
    _server.setReply("/logout", {.body = R"({"result": true})"});
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        _server.setReply(testCase.path, {.body = R"({"result": true})"});
        _server.clearRequests();
        auto id = testCase.schedule();
        ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
        auto reportedLogin = testCase.fetchLoggedIn(id);
        // A case that logs in must report true; for the others the wrapper from noLogin gives an
        // empty value.
        EXPECT_EQ(testCase.loggedInAfterwards ? std::optional(true) : std::nullopt, reportedLogin);
        // The deletion is the telling case here: it began logged in and must end logged out.
        EXPECT_EQ(testCase.loggedInAfterwards, NetworkService::get().isLoggedIn());
        auto requests = _server.getRequests(testCase.path);
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(testCase.fields, requests.front().fields);
        // Without this the login of an activation would still be there when the same request is
        // refused below, and the check for no login would fail.
        NetworkService::get().endLogin();

        _server.setReply(testCase.path, {.body = R"({"result": false})"});
        EXPECT_EQ(testCase.refusedMessage, waitForError(testCase.schedule()));
        // A refused deletion leaves the login that its own schedule function made; the other
        // refused requests never came to log in.
        EXPECT_EQ(testCase.path == "/deleteuser", NetworkService::get().isLoggedIn()) << "only a deletion starts logged in";
        NetworkService::get().endLogin();
    }

    // The two steps are answered differently: the activation succeeds and the login that follows
    // it is refused. The request counts as done, because the account is active, and loggedIn alone
    // tells that the user still has to log in.
    _server.setReply("/activateuser", {.body = R"({"result": true})"});
    _server.setReply("/login", {.body = R"({"result": false, "errorCode": 1})"});
    auto id = _persister->scheduleActivateUser(sender(), {"ann", "s3cret", std::nullopt, "c0de"});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    EXPECT_FALSE(_persister->fetchActivateUserData(id).loggedIn) << "an active account whose login then failed";
}

TEST_F(ServerRequestTest, deleteSendsEachResourceAndReportsAFailure)
{
    _server.setReply("/deletesimulation", {.body = R"({"result": true})"});
    auto id = _persister->scheduleDeleteNetworkResource(sender(), {{"a", "b"}});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    _persister->fetchDeleteNetworkResourceData(id);
    // One request for each of the two ids.
    EXPECT_EQ(2u, _server.getRequests("/deletesimulation").size());

    _server.clearRequests();
    // An empty list is done at once, without asking the server.
    id = _persister->scheduleDeleteNetworkResource(sender(), {});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    EXPECT_TRUE(_server.getRequests().empty());

    _server.setReply("/deletesimulation", {.body = R"({"result": false})"});
    id = _persister->scheduleDeleteNetworkResource(sender(), {{"a", "b"}});
    EXPECT_EQ("Failed to delete item. Please try again later.", waitForError(id));
    // Two items but a single request: the first refusal ends the deletion, and the other item is
    // not sent.
    EXPECT_EQ(1u, _server.getRequests("/deletesimulation").size());
}

TEST_F(ServerRequestTest, uploadedSimulationIsDownloadedFromTheCache)
{
    // The time step 9 and the two energies serve as marks by which the downloaded simulation is
    // recognised below.
    _simulation->world._timestep = 9;
    _simulation->world._content._energies.resize(2);
    _server.setReply("/uploadsimulation", {.body = R"({"result": true, "simId": "sim-1"})"});
    _server.setReply("/incdownloadcount", {.body = ""});
    // Handed to both the upload and the download; the simulation passes from one to the other
    // through it.
    auto cache = std::make_shared<DownloadCache>();

    UploadNetworkResourceRequestData upload{"folder/", "name", "text", 0, cache, SimulationUploadPayload{1.5f, {3.0f, 4.0f}, "", std::nullopt}};
    auto id = _persister->scheduleUploadNetworkResource(sender(), upload);
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    EXPECT_EQ("sim-1", _persister->fetchUploadNetworkResourceData(id).resourceId);
    auto uploads = _server.getRequests("/uploadsimulation");
    ASSERT_EQ(1u, uploads.size());
    auto nameField = std::find_if(uploads[0].parts.begin(), uploads[0].parts.end(), [](auto const& part) { return part.name == "simName"; });
    ASSERT_NE(uploads[0].parts.end(), nameField);
    // The folder and the name are joined into one field as they stand, so the slash has to come
    // with the folder.
    EXPECT_EQ("folder/name", nameField->content);

    _server.clearRequests();
    id = _persister->scheduleDownloadNetworkResource(sender(), {"sim-1", "name", "1.0", 0, cache});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto download = _persister->fetchDownloadNetworkResourceData(id);
    EXPECT_EQ("sim-1", download.resourceId);
    // std::get throws when the variant holds another type, so the test stops here with a clear
    // failure instead.
    ASSERT_TRUE(std::holds_alternative<SimulationDesc>(download.resourceData));
    auto const& simulation = std::get<SimulationDesc>(download.resourceData);
    EXPECT_EQ(9u, simulation._timestep);
    // The zoom was given in the upload request, not in the fake's world, so the cached simulation
    // is the one that was uploaded, view included.
    EXPECT_EQ(1.5f, simulation._zoom);
    EXPECT_EQ(2u, simulation._content._energies.size());
    EXPECT_TRUE(_logs.contains("browser: get resource with id=sim-1 from simulation cache"));
    // The content came from the cache and was not asked of the server, yet the download is still
    // counted there once.
    EXPECT_TRUE(_server.getRequests("/downloadcontent").empty());
    EXPECT_EQ(1u, _server.getRequests("/incdownloadcount").size());
}

TEST_F(ServerRequestTest, downloadDecodesGenomesAndSimulationsFromTheServer)
{
    std::string genomeContent;
    ASSERT_TRUE(SerializerService::get().serializeGenomeToString(genomeContent, createGenome()));
    _server.setReply("/downloadcontent", {.body = genomeContent});
    // The 1 makes the request decode a genome; the downloads of simulations in these tests pass 0
    // in its place.
    auto id = _persister->scheduleDownloadNetworkResource(sender(), {"genome-1", "g", "1.0", 1, std::make_shared<DownloadCache>()});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto download = _persister->fetchDownloadNetworkResourceData(id);
    ASSERT_TRUE(std::holds_alternative<GenomeDesc>(download.resourceData));
    EXPECT_EQ(3u, std::get<GenomeDesc>(download.resourceData)._genes[0]._nodes.size());

    auto cache = std::make_shared<DownloadCache>();
    // Far more connections are dropped than one download tries to make, so repeated tries do not
    // get through either.
    _server.dropConnections(1000);
    id = _persister->scheduleDownloadNetworkResource(sender(), {"genome-3", "g", "1.0", 1, cache});
    EXPECT_EQ("Failed to download genome.", waitForError(id));
}

// A damaged download stays nowhere: after the server is mended the next try downloads and loads it.
TEST_F(ServerRequestTest, unloadableDownloadsSayWhatIsWrongAndAreFetchedAnewNextTime)
{
    struct Case
    {
        std::string body;
        std::string expectedError;
    };
    // A body of nothing but a line break is reported as empty too, just like one without any
    // bytes.
    std::vector<Case> const cases = {
        {"", "Failed to load the genome 'g': the server sent an empty file."},
        {"\r\n", "Failed to load the genome 'g': the server sent an empty file."},
        {"<html><body>502 Bad Gateway</body></html>", "Failed to load the genome 'g': the server sent a web page instead of the file."},
        {"not a genome", "Failed to load the genome 'g': The file is not a kivo genome file, or it is damaged."},
        {std::string("\x28\xb5\x2f\xfd", 4) + "garbage garbage", "Failed to load the genome 'g': The compressed data is damaged."},
    };
    for (auto const& [body, expectedError] : cases) {
        // The bodies have 0, 2, 41, 12 and 19 bytes, so each case gets an id of its own and
        // nothing kept for one can answer for another.
        auto resourceId = "damaged-" + std::to_string(body.size());
        _server.setReply("/downloadcontent", {.body = body});
        auto id = _persister->scheduleDownloadNetworkResource(sender(), {resourceId, "g", "1.0", 1, std::make_shared<DownloadCache>()});
        EXPECT_EQ(expectedError, waitForError(id)) << body;

        std::string genomeContent;
        ASSERT_TRUE(SerializerService::get().serializeGenomeToString(genomeContent, createGenome()));
        _server.setReply("/downloadcontent", {.body = genomeContent});
        _server.clearRequests();
        // The same id is asked for again, with a new cache. Success together with exactly one
        // request to the server shows that the damaged content was not kept anywhere outside the
        // cache object either.
        id = _persister->scheduleDownloadNetworkResource(sender(), {resourceId, "g", "1.0", 1, std::make_shared<DownloadCache>()});
        ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id)) << body;
        EXPECT_EQ(1u, _server.getRequests("/downloadcontent").size());
    }

    std::vector<Case> const simulationCases = {
        {"not a simulation", "Failed to load the simulation 's': The file is not a kivo simulation file, or it is damaged."},
        {createSimulationWithDamagedParametersText(),
         "Failed to load the simulation 's': The file could not be read. The file stores bytes that are no UTF-8 text in 'parameters' (FF at byte 66)."},
    };
    for (auto const& [body, expectedError] : simulationCases) {
        // Kept in a variable, unlike the caches above, because the test looks into it after the
        // failure.
        auto cache = std::make_shared<DownloadCache>();
        _server.setReply("/downloadcontent", {.body = body});
        auto id = _persister->scheduleDownloadNetworkResource(sender(), {"sim-2", "s", "1.0", 0, cache});
        EXPECT_EQ(expectedError, waitForError(id));
        // What could not be loaded must not enter the cache, or the next download would be served
        // from there.
        EXPECT_EQ(std::nullopt, cache->find("sim-2"));
    }
}

// From the socket to the reader the content is held once: a copy for the reader's stream would double the
// peak of a large download.
TEST_F(ServerRequestTest, downloadIsHeldOnceUpToItsReader)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks resident in its quarantine, so the peak counts more than the download holds";
#endif
    constexpr auto MiB = NetworkTransportLimits::MiB;
    // The bound comes to 96 + 24 = 120 MiB of growth, while a body held twice would need 192 MiB.
    // The margin thus leaves room for buffers but not for a second copy.
    constexpr uint64_t BodyBytes = 96 * MiB;
    constexpr uint64_t Margin = 24 * MiB;
    auto const piece = std::string(64 * 1024, 'c');
    // With an announced length the receiver can reserve its buffer at once; without one the buffer
    // has to grow with the chunks. Both ways have to stay below the bound.
    for (auto stream : {TestReplyStream::Repeated, TestReplyStream::RepeatedChunked}) {
        SCOPED_TRACE(stream == TestReplyStream::Repeated ? "announced length" : "no announced length");
        // The piece of 64 KiB is sent 96 MiB / 64 KiB = 1536 times, so the test does not have to
        // build the large body itself.
        _server.setReply("/downloadcontent", {.body = piece, .stream = stream, .repeatCount = BodyBytes / piece.size()});
        // Made right before the request, so that the growth covers the download and not the
        // preparation of the reply.
        PeakMemory memory;

        auto id = _persister->scheduleDownloadNetworkResource(sender(), {"large", "s", "1.0", 0, std::make_shared<DownloadCache>()});

        // The letters are no simulation, so loading must fail. This very message shows that the
        // body got through the transport and was handed to the reader.
        EXPECT_EQ("Failed to load the simulation 's': The file is not a kivo simulation file, or it is damaged.", waitForError(id));
        EXPECT_LT(memory.getGrowth(), BodyBytes + Margin);
    }
}

TEST_F(ServerRequestTest, uploadFailures)
{
    auto cache = std::make_shared<DownloadCache>();
    // A GenomeDesc without genes is turned down before anything is sent, both for an upload and
    // for a replacement; the check for no requests below covers the two together.
    auto id = _persister->scheduleUploadNetworkResource(sender(), {"", "g", "", 0, cache, GenomeUploadPayload{GenomeDesc(), ""}});
    EXPECT_EQ("There is no valid genome for uploading selected.", waitForError(id));
    id = _persister->scheduleReplaceNetworkResource(sender(), {"r", false, cache, GenomeUploadPayload{GenomeDesc(), ""}});
    EXPECT_EQ("There is no valid genome for replacing selected.", waitForError(id));
    EXPECT_TRUE(_server.getRequests().empty());

    // The upload reads the world from the simulation first, so a failing read ends it with an
    // error about the data, not about the server.
    _simulation->setFailing(true);
    id = _persister->scheduleUploadNetworkResource(sender(), {"", "s", "", 0, cache, SimulationUploadPayload{}});
    EXPECT_EQ("The simulation could not be uploaded because no valid data could be obtained from the GPU.", waitForError(id));
    // Needed for the next upload, which has to get as far as the server to be refused there.
    _simulation->setFailing(false);

    _server.setReply("/uploadsimulation", {.body = R"({"result": false})"});
    id = _persister->scheduleUploadNetworkResource(sender(), {"", "s", "", 0, cache, SimulationUploadPayload{}});
    EXPECT_EQ(
        "Failed to upload simulation: the server did not accept it.\n\nPossible reason: the total size of your uploads exceeds the allowed storage limit.",
        waitForError(id));

    _server.setReply("/replacesimulation", {.body = R"({"result": false})"});
    id = _persister->scheduleReplaceNetworkResource(sender(), {"r", false, cache, GenomeUploadPayload{createGenome(), ""}});
    EXPECT_TRUE(waitForError(id).starts_with("Failed to replace genome: the server did not accept it."));
}

// A request that changes the server and got no answer may have been carried out, so its error says that instead
// of a refusal; one that never left or was pointed elsewhere says that nothing was done. Only a refusal is marked
// as one, for the dialogs that add their hints at its reasons.
TEST_F(ServerRequestTest, failedChangesOfTheServerSayWhatBecameOfThem)
{
    // The late reply below takes 5000 ms, ten times this deadline, so the case ends after about
    // half a second. The limits not named here keep their default values.
    NetworkServiceTestAccess::setTransportLimits({.deadline = std::chrono::milliseconds(500)});
    struct Request
    {
        std::string path;
        std::function<PersisterRequestId()> schedule;
        // Ends with a space, because the messages append "may" or "was" directly to it.
        std::string subject;  // as the errors name what the request does
    };
    auto cache = std::make_shared<DownloadCache>();
    std::vector<Request> const requests = {
        {"/createuser",
         [&] {
             return _persister->scheduleCreateUser(sender(), {"ann", "s3cret", "ann@example.org"});
         },
         "the user 'ann' "},
        {"/uploadsimulation",
         [&] {
             return _persister->scheduleUploadNetworkResource(sender(), {"", "s", "", 0, cache, SimulationUploadPayload{}});
         },
         "the simulation "},
    };
    auto const server = "The server " + _server.getAddress();
    struct Case
    {
        std::string name;
        TestReply reply;
        // How many connections the server drops before it answers; above zero, no request may
        // arrive in this case.
        int droppedConnections;
        // Empty for the refusal, where only the mark is checked and not the text. The word for
        // what was done, "created" or "uploaded", is passed in, so one table serves both requests.
        std::function<std::string(std::string const& subject, std::string const& done)> message;
        bool refused;
    };
    // Captured by reference by one of the message functions. The table is built once, but the
    // function reads the path when it is called, so it names the request that is being tested at
    // that moment.
    std::string currentPath;
    std::vector<Case> const cases = {
        {"refused", {.body = R"({"result": false})"}, 0, nullptr, true},
        {"no answer in time",
         {.body = R"({"result": true})", .delayMs = 5000},
         0,
         [&](auto const& subject, auto const& done) { return server + " did not answer in time: " + subject + "may or may not have been " + done + "."; },
         false},
        {"closed after receiving",
         {.body = R"({"result": true})", .stream = TestReplyStream::CloseAfterHeaders},
         0,
         [&](auto const& subject, auto const& done) {
             // The request had been sent in full before the connection closed, so it may have been
             // carried out and the message leaves that open.
             return "The connection to the server " + _server.getAddress() + " closed after the request was sent (the chunked reply to " + currentPath
                 + " broke off after 0 bytes: a chunk size could not be read or the connection closed): " + subject + "may have been " + done + ".";
         },
         false},
        {"unreadable answer",
         {.body = "<html><body>Gateway page</body></html>"},
         0,
         [&](auto const& subject, auto const& done) {
             return "The answer of the server " + _server.getAddress() + " could not be read: " + subject + "may or may not have been " + done + ".";
         },
         false},
        {"failure status",
         {.status = 503, .body = R"({"result": true})"},
         0,
         [&](auto const& subject, auto const& done) {
             // The body says that the request succeeded, but the status of 503 decides: the change
             // counts as not made.
             return server + " answered with an error (HTTP status 503), so " + subject + "was not " + done + ". Please try again later.";
         },
         false},
        {"not reached",
         {.body = R"({"result": true})"},
         10,
         [&](auto const& subject, auto const& done) { return server + " could not be reached, so " + subject + "was not " + done + "."; },
         false},
        {"redirected",
         {.status = 302, .body = "", .headers = {{"Location", "https://elsewhere.example.org/upload"}}},
         0,
         [&](auto const& subject, auto const& done) {
             // The request was answered by a pointer to another address and not followed, so it is
             // certain that nothing was changed.
             return server
                 + " redirected the request to https://elsewhere.example.org/upload. A request that changes the server is not sent again when redirected, so "
                 + subject + "was not " + done + ". Please check the server address.";
         },
         false},
    };
    for (auto const& request : requests) {
        currentPath = request.path;
        auto done = request.path == "/createuser" ? "created" : "uploaded";
        for (auto const& testCase : cases) {
            SCOPED_TRACE(request.path + ", " + testCase.name);
            _server.setReply(request.path, testCase.reply);
            // Set in every case, also to 0, so that drops left over from the case that does not
            // reach the server do not hit the one after it.
            _server.dropConnections(testCase.droppedConnections);
            _server.clearRequests();

            auto id = request.schedule();

            EXPECT_EQ(PersisterRequestStatus::Failed, waitForOutcome(id));
            auto error = _persister->fetchError(id);
            // Calling an empty std::function would throw.
            if (testCase.message) {
                EXPECT_EQ(testCase.message(request.subject, done), error.message);
            }
            EXPECT_EQ(testCase.refused, error.refusedByServer);
            // A single arrival also shows that a request that changes the server is not repeated
            // when its answer is late, cut off or unreadable, since a repetition might make the
            // change twice.
            EXPECT_EQ(testCase.droppedConnections > 0 ? 0u : 1u, _server.getRequests(request.path).size());
        }
    }
    _server.dropConnections(0);
    // The service outlives this test, and the short deadline would otherwise hold for the tests
    // that follow.
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
}

// The message of a list or a download whose reply met a limit says which; trying again is asked for only where it
// may help.
TEST_F(ServerRequestTest, browserDataAndDownloadsThatMeetALimitSayWhich)
{
    constexpr auto MiB = NetworkTransportLimits::MiB;
    // Lists and downloads have separate limits; both are lowered to 1 MiB so that replies of 2 MiB
    // are enough to exceed them.
    NetworkServiceTestAccess::setTransportLimits({.maxListReplyBytes = MiB, .maxContentReplyBytes = MiB});
    _server.setReply("/downloadcontent", {.body = std::string(2 * MiB, 'c')});
    // No advice to try again here: the same reply would be too large the next time as well.
    EXPECT_EQ(
        "Failed to download genome. The reply of the server to /downloadcontent?id=large-genome is larger than the limit of 1 MiB.",
        waitForError(_persister->scheduleDownloadNetworkResource(sender(), {"large-genome", "g", "5.0.0", 1, std::make_shared<DownloadCache>()})));

    struct Case
    {
        TestReply reply;
        std::string message;
    };
    // The second reply announces 2 x 500,000 = 1,000,000 bytes and stops after the first 2. The
    // third writes its own chunk framing, with a size of more hexadecimal digits than a 64-bit
    // number can hold, so not a single byte of the body is accepted. These two and the status of
    // 503 may be passing troubles and ask for another try; the reply that is too large does not.
    for (auto const& [reply, message] : std::vector<Case>{
             {{.body = std::string(2 * MiB, ' ')},
              "Failed to retrieve browser data. The reply of the server to /getversionedsimulationlist is larger than the limit of 1 MiB."},
             {{.body = "[]", .stream = TestReplyStream::BreaksOff, .repeatCount = 500'000},
              "Failed to retrieve browser data. The reply to /getversionedsimulationlist broke off after 2 of the 1,000,000 bytes it announced. Please try "
              "again."},
             {{.body = "ffffffffffffffffffffffff\r\n[]\r\n0\r\n\r\n", .stream = TestReplyStream::OwnChunkFraming},
              "Failed to retrieve browser data. The chunked reply to /getversionedsimulationlist broke off after 0 bytes: a chunk size could not be read or "
              "the connection closed. Please try again."},
             {{.status = 503, .body = "<html><body>Down for maintenance</body></html>"},
              "Failed to retrieve browser data. The server " + _server.getAddress() + " answered with an error (HTTP status 503). Please try again."},
         }) {
        _server.setReply("/getversionedsimulationlist", reply);
        EXPECT_EQ(message, waitForError(_persister->scheduleGetNetworkResources(sender(), {})));
    }
    // Puts the default limits back, as larger replies in later tests would fail otherwise.
    NetworkServiceTestAccess::setTransportLimits(NetworkTransportLimits());
}

TEST_F(ServerRequestTest, browserDataNeedsResourcesAndUsersButNotAnonymousReactions)
{
    _server.setReply("/getversionedsimulationlist", {.body = "not a list"});
    auto id = _persister->scheduleGetNetworkResources(sender(), {});
    EXPECT_EQ("Failed to retrieve browser data. Please try again.", waitForError(id));
    // The list of resources is asked for first. When it cannot be read, the request fails at once
    // and neither the users nor the count of active simulators are fetched.
    EXPECT_TRUE(_server.getRequests("/getuserlist").empty());
    EXPECT_TRUE(_server.getRequests("/getactivesimulatorcount").empty());

    _server.setReply("/getversionedsimulationlist", {.body = R"([
        {"id": "17", "userName": "ann", "simulationName": "Walker", "description": "", "width": 0, "height": 0,
         "particles": 12, "version": "5.0.0", "timestamp": "2026-12-02", "contentSize": 1500, "likesByType": [],
         "numDownloads": 0, "workspace": 2, "type": 1}])"});
    _server.setReply("/getuserlist", {.body = R"([
        {"userName": "bob", "starsReceived": 1, "starsGiven": 2, "timestamp": "2026-12-01", "online": true,
         "lastDayOnline": false, "timeSpent": 60, "gpu": ""}])"});
    // Neither this reply nor the one for the count below can be read, yet the request must still
    // be done, since the lists of resources and users are good.
    _server.setReply("/getlikedsimulationsanonymously", {.body = "not a list"});
    _server.setReply("/getactivesimulatorcount", {.body = "garbage"});
    id = _persister->scheduleGetNetworkResources(sender(), {});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto result = _persister->fetchGetNetworkResourcesData(id);
    EXPECT_EQ(1u, result.resourceTOs.size());
    ASSERT_EQ(1u, result.userTOs.size());
    EXPECT_EQ("bob", result.userTOs[0].userName);
    // An unreadable count is passed on as an empty value, so the caller can tell it from a count
    // of zero.
    EXPECT_EQ(std::nullopt, result.activeSimulatorCounts);
}

TEST_F(ServerRequestTest, refusedResourceChangesAndQueriesGiveTheirErrors)
{
    struct FailureCase
    {
        std::string path;
        std::function<PersisterRequestId()> schedule;
        std::string message;
        // Cases that give no reply of their own get this status of 404, which is how the two
        // queries fail; the changes use the refusal below instead.
        TestReply reply = {.status = 404, .body = "refused"};
    };
    // A well-formed answer that says no, in contrast to the error status that the queries meet.
    TestReply const refusal = {.body = R"({"result": false})"};
    std::vector<FailureCase> const cases = {
        {"/editsimulation",
         [&] {
             return _persister->scheduleEditNetworkResource(sender(), {{{"1", "name", "text"}}});
         },
         "Failed to edit item. Please try again later.",
         refusal},
        {"/movesimulation",
         [&] {
             return _persister->scheduleMoveNetworkResource(sender(), {{{"1", 1}}});
         },
         "Failed to change visibility of item. Please try again later.",
         refusal},
        {"/togglelikesimulationanonymously",
         [&] {
             return _persister->scheduleToggleReactionNetworkResource(sender(), {"1", 2});
         },
         "Failed to toggle reaction. Please try again later.",
         refusal},
        {"/getsimulationpictures", [&] { return _persister->scheduleGetSimulationPictures(sender(), {{"1"}}); }, "Could not load preview pictures."},
        {"/getuserlikes",
         [&] {
             return _persister->scheduleGetUserNamesForReaction(sender(), {"1", 2});
         },
         "Could not load user names."},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        _server.setReply(testCase.path, testCase.reply);
        EXPECT_EQ(testCase.message, waitForError(testCase.schedule()));
    }

    _server.setReply("/getuserlikes", {.body = R"([{"userName": "bob"}, {"userName": "ann"}])"});
    auto id = _persister->scheduleGetUserNamesForReaction(sender(), {"7", 2});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto names = _persister->fetchGetUserNamesForReactionData(id);
    // The reply holds names alone, so the id and the type of the reaction come from the request.
    // They let the caller match the names to what was asked for.
    EXPECT_EQ("7", names.resourceId);
    EXPECT_EQ(2, names.emojiType);
    // The server sends bob before ann; the names are kept in a set, so their order in the reply is
    // of no account.
    EXPECT_EQ((std::set<std::string>{"ann", "bob"}), names.userNames);
}

TEST_F(ServerRequestTest, replacingASimulationRenewsItsCachedCopy)
{
    auto cache = std::make_shared<DownloadCache>();
    // An outdated entry under the id that is replaced next. The time step 55 found afterwards
    // proves that it was overwritten and not merely left in place.
    cache->insert("r", SimulationDesc());
    _simulation->world._timestep = 55;
    _server.setReply("/replacesimulation", {.body = R"({"result": true})"});

    auto id = _persister->scheduleReplaceNetworkResource(sender(), {"r", true, cache, SimulationUploadPayload{}});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    // Stops the test when the entry is gone, because the next line dereferences the optional.
    ASSERT_TRUE(cache->find("r"));
    EXPECT_EQ(55u, cache->find("r")->_timestep);

    id = _persister->scheduleReplaceNetworkResource(sender(), {"g", false, cache, GenomeUploadPayload{createGenome(), ""}});
    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    // The replaced genome is not put into the cache: unlike a simulation, it leaves no entry under
    // its id.
    EXPECT_EQ(std::nullopt, cache->find("g"));
}
