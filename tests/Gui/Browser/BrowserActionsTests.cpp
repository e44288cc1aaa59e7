/*
 * Drives the browser's toolbar, dialogs and reaction popup through simulated clicks and typing,
 * and checks the results on three sides: the requests recorded by a fake server, the browser's own
 * lists and the files of a library folder. Each test starts logged in as "ann" with lists filled
 * from canned replies. It selects a resource or folder, clicks a label found in the drawn text,
 * runs frames so that the interface reacts, and then looks at the outcome. Server changes arrive
 * later and are awaited by running frames until the request is recorded.
 */
#include <set>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Persister/SerializerTestSupport.h"

#include "BrowserServerReplies.h"
#include "BrowserViewTest.h"

namespace
{
    WorkspaceId const CommunitySimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const CommunityGenomes{NetworkResourceType_Genome, WorkspaceType_Community};
    WorkspaceId const PrivateSimulations{NetworkResourceType_Simulation, WorkspaceType_Private};
    WorkspaceId const LocalSimulations{NetworkResourceType_Simulation, WorkspaceType_Local};

    // Buttons are found by their drawn text, so the labels must match it byte for byte, the
    // leading icon bytes included. The spaces also end the hex escape, which would otherwise take
    // in letters such as the "De" of "Delete".
    auto constexpr EditLabel = "\xef\x81\x84  Edit";
    auto constexpr DeleteLabel = "\xef\x87\xb8  Delete";
    auto constexpr RenameLabel = "\xef\x81\x84  Rename";
    auto constexpr ReplaceLabel = "\xef\x8d\xa2  Replace";
    auto constexpr ShareLabel = "\xef\x82\x93  Share";
    auto constexpr CommunitySegment = "\xef\x82\xac  Community";
    auto constexpr OnlyMeSegment = "\xef\x80\xa3  Only me";

    class BrowserActionsTest : public BrowserViewTest
    {
    protected:
        void setServerReplies() override
        {
            auto& server = _environment._server;
            server.setReply("/getversionedsimulationlist", {.body = ViewResourceListReply});
            server.setReply("/getuserlist", {.body = ViewUserListReply});
            server.setReply("/getlikedsimulationsanonymously", {.body = "[]"});
            server.setReply("/getlikedsimulations", {.body = "[]"});
            server.setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 1, "lastDaySimulators": 2})"});
            // By default the server accepts each change; a test that needs a refusal replaces the
            // reply of that path.
            for (auto path : {"/deletesimulation", "/movesimulation", "/editsimulation", "/togglelikesimulation", "/togglelikesimulationanonymously"}) {
                server.setReply(path, {.body = R"({"result": true})"});
            }
        }

        void SetUp() override
        {
            BrowserViewTest::SetUp();
            // The login comes before the refresh, so that the lists are loaded for this user.
            loginAs("ann");
            refreshAndWait();
        }

        std::vector<RecordedRequest> requestsTo(std::string const& path) const { return _environment._server.getRequests(path); }

        static std::string fieldOf(RecordedRequest const& request, std::string const& name)
        {
            // A missing field reads as an empty text, so the comparison in the test fails instead
            // of the lookup.
            auto found = request.fields.find(name);
            return found == request.fields.end() ? std::string() : found->second;
        }

        // Finds the field by the text it shows now, so the caller has to pass its current content.
        // The old text is selected as a whole and deleted before the new one is typed; the frames
        // afterwards let the dialog check the name and draw its message.
        void typeIntoField(std::string const& shownText, std::string const& newText)
        {
            clickText(shownText);
            pressKey(GLFW_KEY_A, true);
            pressKey(GLFW_KEY_DELETE);
            typeCharacters(newText);
            runFrames(2);
        }
    };
}

TEST_F(BrowserActionsTest, serverActionsAskFirstThenChangeTheListsAndSendTheRequest)
{
    // One row is one action: the button, the question it must ask, and the path and field of the
    // request that a "Yes" must send. For the second row, Community on resource 19 leads to
    // /movesimulation with simId 19 and targetWorkspace 0.
    struct Case
    {
        std::string resourceId;
        WorkspaceId workspace;
        std::string button;
        std::string question;
        std::string path;
        std::string field;
        std::string value;
    };
    std::vector<Case> const cases = {
        {"19", PrivateSimulations, DeleteLabel, "Do you really want to delete the selected item?", "/deletesimulation", "simId", "19"},
        {"19",
         PrivateSimulations,
         CommunitySegment,
         "Do you really want to share the selected item with the community? Everyone will be able to see and download it.",
         "/movesimulation",
         "targetWorkspace",
         "0"},
        {"21",
         CommunitySimulations,
         OnlyMeSegment,
         "Do you really want to make the selected item private? It will no longer be visible to others.",
         "/movesimulation",
         "targetWorkspace",
         "2"},
        {"17",
         CommunitySimulations,
         OnlyMeSegment,
         "Do you really want to make the selected item private? It will no longer be visible to others and leaves Featured for good. "
         "Sharing it again puts it into Community.",
         "/movesimulation",
         "targetWorkspace",
         "2"},
    };
    for (auto const& testCase : cases) {
        // Brings back what the previous row removed from or moved between the lists, as the fake
        // server keeps sending the same ones. It must come before clearRequests, or its own list
        // request would pass for the refresh checked at the end of the loop.
        refreshAndWait();
        _environment._server.clearRequests();
        selectResource(testCase.workspace, testCase.resourceId);
        clickText(testCase.button);
        runFrames(2);
        ASSERT_TRUE(showsText(testCase.question)) << testCase.button << ": " << drawnText().describe();

        clickText("No");
        // Several frames, so that a request sent in spite of the "No" has time to show up.
        runFrames(5);
        EXPECT_FALSE(showsText(testCase.question));
        EXPECT_TRUE(requestsTo(testCase.path).empty()) << "No sends nothing";

        clickText(testCase.button);
        runFrames(2);
        clickText("Yes");
        // Checked before waiting for the request: the browser changes its lists by itself and does
        // not wait for the reply.
        if (testCase.path == "/deletesimulation") {
            EXPECT_EQ(nullptr, data()->findRawTOById(testCase.resourceId)) << "gone from the lists before the server answers";
        }
        // An assertion, because the next line takes the first element and must not do so on an
        // empty list.
        ASSERT_TRUE(runFramesUntil([&] { return !requestsTo(testCase.path).empty(); })) << testCase.path;
        auto request = requestsTo(testCase.path).front();
        EXPECT_EQ(testCase.resourceId, fieldOf(request, "simId"));
        EXPECT_EQ(testCase.value, fieldOf(request, testCase.field)) << testCase.question;
        EXPECT_TRUE(runFramesUntil([&] { return !requestsTo("/getversionedsimulationlist").empty(); })) << "the browser is refreshed";
    }
}

TEST_F(BrowserActionsTest, refusedServerChangesAreReportedAsFailures)
{
    struct Case
    {
        std::string path;
        std::string button;
        std::string message;
    };
    std::vector<Case> const cases = {
        {"/deletesimulation", DeleteLabel, "Failed to delete item. Please try again later."},
        {"/movesimulation", CommunitySegment, "Failed to change visibility of item. Please try again later."},
    };
    for (auto const& testCase : cases) {
        // The request itself succeeds and the body carries the refusal, so the result field must
        // be read, not just the transfer's status.
        _environment._server.setReply(testCase.path, {.body = R"({"result": false})"});
        // Resource 19 left the private list in the first round; the refresh lists it again for the
        // second.
        refreshAndWait();
        selectResource(PrivateSimulations, "19");
        clickText(testCase.button);
        runFrames(2);
        clickText("Yes");
        ASSERT_TRUE(runFramesUntil([&] { return showsText(testCase.message); })) << testCase.path << ": " << drawnText().describe();
        // Frames go on running to show that the message does not vanish by itself, for instance
        // through the refresh after the action.
        runFrames(10);
        EXPECT_TRUE(showsText(testCase.message)) << "the failure stays until it is confirmed";
        clickText("OK");
        runFrames(3);
    }
}

TEST_F(BrowserActionsTest, editDialogRenamesAServerResourceAndRefusesANameTakenByAnotherUpload)
{
    selectResource(PrivateSimulations, "19");
    clickText(EditLabel);
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Change name or description"));
    ASSERT_TRUE(drawnText().contains("Swarms/draft"));

    // "Swarms/eel" belongs to another upload of the same user. The dialog checks this against its
    // lists while typing, without a request.
    typeIntoField("Swarms/draft", "Swarms/eel");
    EXPECT_TRUE(showsText("Another upload of yours already has this name")) << drawnText().describe();
    clickText("OK");
    runFrames(3);
    EXPECT_TRUE(EditSimulationDialog::get().isOpen()) << "OK is disabled";

    // The field now shows the refused name, which is why that is the text to look for.
    typeIntoField("Swarms/eel", "Swarms/draft 2");
    EXPECT_FALSE(showsText("Another upload of yours"));
    clickText("OK");
    ASSERT_TRUE(runFramesUntil([&] { return !requestsTo("/editsimulation").empty(); }));
    auto request = requestsTo("/editsimulation").front();
    EXPECT_EQ("19", fieldOf(request, "simId"));
    EXPECT_EQ("Swarms/draft 2", fieldOf(request, "newName"));
    runFrames(3);
    EXPECT_FALSE(EditSimulationDialog::get().isOpen());
}

TEST_F(BrowserActionsTest, serverFolderRenameChecksEveryNewNameAndSendsOneChange)
{
    // Selects the folder, not a resource in it, so the dialog edits the part of the name that its
    // resources share.
    selectFolder(PrivateSimulations, {"Swarms"});
    clickText(RenameLabel);
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Change folder name"));

    typeIntoField("Swarms", "Sea");
    EXPECT_FALSE(showsText("Another upload of yours"));
    clickText("OK");
    // The server has no request for folders here: the rename becomes one edit for each of the
    // three resources in it.
    ASSERT_TRUE(runFramesUntil([&] { return requestsTo("/editsimulation").size() == 3; }));
    std::set<std::string> newNames;
    for (auto const& request : requestsTo("/editsimulation")) {
        newNames.insert(fieldOf(request, "newName"));
    }
    // A set, since the order of the requests does not matter. Just the folder part changes:
    // "Swarms/draft" becomes "Sea/draft".
    EXPECT_EQ((std::set<std::string>{"Sea/fish", "Sea/draft", "Sea/eel"}), newNames);
}

TEST_F(BrowserActionsTest, localEditRenamesTheFileAndRefusesNamesThatBreakTheRules)
{
    auto path = writeLibrarySimulation("runs/first", "old notes");
    listLocalFiles();
    // A local resource is identified by the path of its file.
    selectResource(LocalSimulations, path.string());
    clickText(EditLabel);
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("runs/first"));

    struct Case
    {
        std::string name;
        std::string message;
    };
    // Each name breaks a rule that would matter once it becomes a path: leaving the library, empty
    // parts, characters not allowed in file names, or an ending that belongs to genomes.
    std::vector<Case> const cases = {
        {"../x", "A name must not contain < > : \" / \\ | ? * and must not begin or end with a dot or a space"},
        {"/abs", "A name must not begin or end with a slash or contain two in a row"},
        {"a/", "A name must not begin or end with a slash or contain two in a row"},
        {"a//b", "A name must not begin or end with a slash or contain two in a row"},
        {"a\\b", "A name must not contain < > : \" / \\ | ? * and must not begin or end with a dot or a space"},
        {"a:b", "A name must not contain < > : \" / \\ | ? * and must not begin or end with a dot or a space"},
        {"x.genome", "The name of a simulation must not end with .genome"},
    };
    // Follows the content of the field from row to row, because typeIntoField finds the field by
    // it.
    auto shown = std::string("runs/first");
    for (auto const& testCase : cases) {
        typeIntoField(shown, testCase.name);
        shown = testCase.name;
        EXPECT_TRUE(showsText(testCase.message)) << testCase.name << ": " << drawnText().describe();
        clickText("OK");
        runFrames(3);
        EXPECT_TRUE(EditSimulationDialog::get().isOpen()) << testCase.name << ": OK is disabled";
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    // This is where "../x" would have put the file, one level above the library.
    EXPECT_FALSE(std::filesystem::exists(_libraryFolder.parent_path() / "x.sim"));

    // The slash makes a folder that does not exist yet, so the rename has to create it. The
    // description must move along with the file, which the last check reads at the new place.
    typeIntoField(shown, "archive/second");
    EXPECT_FALSE(showsText("A name must not"));
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(EditSimulationDialog::get().isOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    auto renamed = _libraryFolder / "archive" / "second.sim";
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_EQ("old notes", LocalLibraryService::get().loadDescription(renamed).text);
}

TEST_F(BrowserActionsTest, localFolderRenameMovesEveryFileBelowIt)
{
    writeLibrarySimulation("x/sim");
    writeLibrarySimulation("x/sub/sim");
    writeLibrarySimulation("other");
    listLocalFiles();
    selectFolder(LocalSimulations, {"x"});
    clickText(RenameLabel);
    runFrames(2);
    // The new folder name may itself have several levels: "x/sim" becomes "y/z/sim" and
    // "x/sub/sim" becomes "y/z/sub/sim", each with ".sim" added on disk.
    typeIntoField("x", "y/z");
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(EditSimulationDialog::get().isOpen()) << GenericMessageDialog::get().getMessage();
    EXPECT_TRUE(std::filesystem::exists(_libraryFolder / "y" / "z" / "sim.sim"));
    EXPECT_TRUE(std::filesystem::exists(_libraryFolder / "y" / "z" / "sub" / "sim.sim"));
    // The old folder must be gone as well, not left behind empty.
    EXPECT_FALSE(std::filesystem::exists(_libraryFolder / "x"));
    EXPECT_TRUE(std::filesystem::exists(_libraryFolder / "other.sim"));
}

TEST_F(BrowserActionsTest, localFolderDeleteRemovesOnlyFilesInsideTheLibrary)
{
    writeLibrarySimulation("x/a");
    writeLibrarySimulation("x/b");
    writeLibrarySimulation("kept");
    listLocalFiles();
    // A resource that claims to lie in the folder but whose path leads out of the library.
    auto outside = _environment._folder / "outside.sim";
    std::ofstream(outside) << "precious";
    auto rawTOs = data()->getWorkspace(LocalSimulations).rawTOs;
    // Copies a listed resource to get its other fields filled, then changes the copy's id and
    // name; the original entry stays as it is.
    auto stray = std::make_shared<_NetworkResourceRawTO>(*rawTOs.front());
    // The path begins with the library folder as text, but "x/.." leads back to the library and
    // the second ".." to its parent. A comparison of the unresolved beginning would therefore take
    // it for a file in the library.
    stray->id = (_libraryFolder / "x" / ".." / ".." / "outside.sim").string();
    stray->resourceName = "x/outside";
    rawTOs.push_back(stray);
    data()->setRawTOs(LocalSimulations, rawTOs);
    selectFolder(LocalSimulations, {"x"});

    clickText(DeleteLabel);
    runFrames(2);
    // The count is 3 because the stray entry is listed in the folder beside a and b, although its
    // file must survive.
    ASSERT_TRUE(showsText("Do you really want to delete the selected folder with its 3 simulations? Their files, pictures and "
                          "descriptions are removed from this computer."))
        << drawnText().describe();
    clickText("Yes");
    ASSERT_TRUE(runFramesUntil([&] { return !std::filesystem::exists(_libraryFolder / "x" / "a.sim"); }));
    runFrames(3);
    EXPECT_FALSE(std::filesystem::exists(_libraryFolder / "x" / "b.sim"));
    EXPECT_TRUE(std::filesystem::exists(_libraryFolder / "kept.sim"));
    // Deleting skips the stray file, while a and b of the same folder are removed.
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(BrowserActionsTest, localDeleteQuestionCountsWithoutPluralForOne)
{
    writeLibrarySimulation("x/a");
    listLocalFiles();
    selectFolder(LocalSimulations, {"x"});
    clickText(DeleteLabel);
    runFrames(2);
    // The question mark right after the word makes the check fail for "1 simulations".
    EXPECT_TRUE(showsText("with its 1 simulation?")) << drawnText().describe();
    clickText("No");
    runFrames(3);

    // A single selected resource has its own wording, without a count; its "No" must leave the
    // file in place.
    selectResource(LocalSimulations, (_libraryFolder / "x" / "a.sim").string());
    clickText(DeleteLabel);
    runFrames(2);
    EXPECT_TRUE(showsText("Do you really want to delete the selected simulation? Its file, its picture and its description are removed from this computer."));
    clickText("No");
    runFrames(3);
    EXPECT_TRUE(std::filesystem::exists(_libraryFolder / "x" / "a.sim"));
}

TEST_F(BrowserActionsTest, reactionPopupOffersFiveThenAllAndTogglesTheReactionOnTheServer)
{
    selectResource(CommunitySimulations, "18");
    // The popup opens at the mouse: where an earlier test left it, the lower rows could lie off screen.
    moveMouse({200, 200});
    runFrame();
    // The popup is requested through the browser's data instead of a click on a reaction button,
    // so the resource it applies to has to be set first.
    data()->setReactionPopupTreeTO(data()->getSelectedTreeTO());
    data()->setReactionPopupRequested(true);
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Choose a reaction"));
    ASSERT_TRUE(drawnText().contains("More"));
    // Without the emoji atlas the emojis are offered by their numbers.
    EXPECT_TRUE(drawnText().contains("33"));
    EXPECT_FALSE(drawnText().contains("44")) << "only the first five";

    clickText("More");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("44"));
    EXPECT_TRUE(drawnText().contains("11")) << "the second row";
    EXPECT_FALSE(drawnText().contains("More"));

    // Neighbouring numbers run together ("1 33 34"): 47 is the one whose digits appear once.
    clickText("47");
    ASSERT_TRUE(runFramesUntil([&] { return !requestsTo("/togglelikesimulation").empty(); })) << drawnText().describe();
    auto request = requestsTo("/togglelikesimulation").front();
    EXPECT_EQ("18", fieldOf(request, "simId"));
    EXPECT_EQ("47", fieldOf(request, "likeType"));
    // The user's own reaction is updated in the browser's data as well, for the same resource that
    // the request names.
    EXPECT_EQ(47, data()->getOwnEmojiType("18"));
    runFrames(2);
    EXPECT_FALSE(drawnText().contains("Choose a reaction")) << "a choice closes the popup";

    // Opens the popup again after it was expanded; "More" would be missing if the expanded state
    // were kept.
    data()->setReactionPopupRequested(true);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("More")) << "every opening starts short";
}

TEST_F(BrowserActionsTest, shareAndReplaceOpenTheSaveDialog)
{
    auto path = writeLibrarySimulation("runs/first", "notes");
    listLocalFiles();
    selectResource(LocalSimulations, path.string());
    clickText(ShareLabel);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Share simulation")) << drawnText().describe();
    // The share dialog is closed first, so that the click on "Replace" goes to the browser.
    closeDialogs();

    clickText(ReplaceLabel);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Replace simulation")) << drawnText().describe();
}

TEST_F(BrowserActionsTest, downloadThatDoesNotLoadShowsWhyAndKeepsTheCurrentSimulation)
{
    TestGuiAreas::get().browserHandlers.onDownload = [](DownloadNetworkResourceRequestData const& request) {
        NetworkTransferController::get().onDownload(request);
    };
    struct Case
    {
        WorkspaceId workspace;
        std::string resourceId;
        std::string content;
        std::string expected;
    };
    // Covers a body that is no kivo file, once opened as a simulation and once as a genome, and a
    // simulation file whose parameters hold invalid text. The last message must name the field and
    // the position of the bad byte.
    for (auto const& [workspace, resourceId, content, expected] : std::vector<Case>{
             {CommunitySimulations,
              "18",
              "no file of kivo",
              "Failed to load the simulation 'walker': The file is not a kivo simulation file, or it is damaged."},
             {CommunityGenomes, "20", "no file of kivo", "Failed to load the genome 'seed': The file is not a kivo genome file, or it is damaged."},
             {CommunitySimulations,
              "18",
              createSimulationWithDamagedParametersText(),
              "Failed to load the simulation 'walker': The file could not be read. The file stores bytes that are no UTF-8 text in 'parameters' (FF at "
              "byte 66)."},
         }) {
        _environment._server.setReply("/downloadcontent", {.body = content});
        selectResource(workspace, resourceId);
        clickText("\xef\x81\xbc  Open");
        ASSERT_TRUE(runFramesUntil([] { return GenericMessageDialog::get().isOpen(); })) << resourceId;
        runFrames(2);
        EXPECT_TRUE(showsText(expected)) << drawnText().describe();
        // The world keeps the size it had before the download, so the failed file replaced
        // nothing.
        EXPECT_EQ((IntVector2D{100, 80}), SimulationFacade::get()->getWorldSize());
        closeDialogs();
    }
}

TEST_F(BrowserActionsTest, aSlowDownloadCanBeCancelledAndWhatArrivesLaterIsDropped)
{
    TestGuiAreas::get().browserHandlers.onDownload = [](DownloadNetworkResourceRequestData const& request) {
        NetworkTransferController::get().onDownload(request);
    };
    SimulationDesc simulation;
    // The download is a valid simulation with a world of 300 x 200. If the late reply were loaded
    // after all, the size check at the end would see it instead of 100 x 80.
    simulation._worldSize = {300, 200};
    std::string content;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToString(content, simulation));
    // The delay leaves time to cancel while the reply is still outstanding.
    _environment._server.setReply("/downloadcontent", {.body = content, .delayMs = 1500});
    selectResource(CommunitySimulations, "18");
    clickText("\xef\x81\xbc  Open");
    // Waits until the server has the request, so the cancel meets a running transfer and not one
    // that has yet to start.
    ASSERT_TRUE(runFramesUntil([this] { return !requestsTo("/downloadcontent").empty(); }));
    runFrames(2);
    EXPECT_TRUE(showsText("Downloading \"walker\"")) << drawnText().describe();

    clickText("Cancel");
    runFrames(2);
    EXPECT_FALSE(NetworkTransferController::get().isDownloading());
    EXPECT_FALSE(showsText("Downloading \"walker\""));
    EXPECT_FALSE(getPersisterFacade()->isBusy()) << "the processing indicator ends with the cancel";

    getPersisterFacade()->shutdown();  // waits for the slow reply
    // The persister is started again for what follows, and the frames after it give a late result
    // the chance to open a dialog or load the world, which the last two checks rule out.
    getPersisterFacade()->restart();
    runFrames(5);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << GenericMessageDialog::get().getMessage();
    EXPECT_EQ((IntVector2D{100, 80}), SimulationFacade::get()->getWorldSize());
}
