/*
 * Drives the browser window frame by frame against a scripted server and a library folder on disk,
 * then checks the drawn text, the workspace data and the stored settings. A typical test sets a
 * reply or writes a file, clicks on drawn text, runs frames until BrowserController is no longer
 * busy and reads the outcome through shows(), drawnText() and data(). Replies have to be set
 * before the refresh that reads them, and a click shows its effect only after further frames. The
 * window, the controllers and the settings are singletons shared by the tests, so some tests put
 * back what they changed before they end.
 */
#include <algorithm>

#include "Base/Const.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Network/NetworkResourceService.h"
#include "Persister/Interface/SerializerService.h"
#include "TestGuiAreas.h"

#include "BrowserWindowTest.h"

namespace
{
    // Toolbar buttons carry a glyph instead of a word, so the tests find and click them by these
    // strings just as they do with ordinary labels.
    auto constexpr RefreshIcon = "\xef\x80\xa1";
    auto constexpr TableViewIcon = "\xef\x80\xba";
    auto constexpr CollapseAllIcon = "\xef\x9e\x8c";
    auto constexpr SaveIcon = "\xef\x83\x87";
    auto constexpr OpenIcon = "\xef\x81\xbc";
    // Glyph and label are drawn as one text, so the two spaces between them belong to the string
    // that is searched for.
    auto constexpr LogInButton = "\xef\x8b\xb6  Log in";
    auto constexpr AnnAccountButton = "\xef\x80\x87  ann  \xef\x83\x97";
    // This is the general message. An HTTP error status leads to a longer one that names the
    // server and the status, see the 503 case of the failed refresh test.
    auto constexpr RefreshFailed = "Refresh failed: Failed to retrieve browser data. Please try again.";

    // A workspace is addressed by resource type and workspace type together: WorkspaceType_Local
    // exists once for simulations and once for genomes, and the two are different workspaces.
    WorkspaceId const FeaturedSimulations{NetworkResourceType_Simulation, WorkspaceType_Featured};
    WorkspaceId const CommunitySimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const PrivateSimulations{NetworkResourceType_Simulation, WorkspaceType_Private};
    WorkspaceId const LocalSimulations{NetworkResourceType_Simulation, WorkspaceType_Local};
    WorkspaceId const Autosaves{NetworkResourceType_Simulation, WorkspaceType_Autosave};
    WorkspaceId const LocalGenomes{NetworkResourceType_Genome, WorkspaceType_Local};

    class BrowserWindowTests : public BrowserWindowTest
    {
    protected:
        // Gives the tests a known library: one simulation in a folder with a description, one at
        // the top level without, and one autosave. The wait comes last because saving goes on in
        // the background, and the files have to be there before they can be listed.
        void prepareLibrary() override
        {
            auto& library = LocalLibraryController::get();
            // The slash puts the entry into a folder "runs", which the save test later selects as
            // a folder node.
            library.saveSimulationToLibrary("runs/first", std::string("the first run"), "");
            library.saveSimulationToLibrary("second", std::nullopt, "");
            library.autosaveNow();
            waitForLibrarySaves();
        }

        // The accepting reply is set first, so the login succeeds whatever the password is. The
        // refresh afterwards is needed because the lists loaded earlier were those of a user who
        // was not logged in. A failing ASSERT in this and the other helpers leaves just the
        // helper; the calling test goes on.
        void loginAs(std::string const& userName)
        {
            _server().setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
            int errorCode = -1;
            ASSERT_TRUE(NetworkService::get().login(errorCode, userName, "s3cret", {}).isDone());
            refreshAndWait();
        }

        // Waits for the controller and not for a fixed number of frames, since the reply arrives
        // asynchronously. The two extra frames let the window draw the new data before a test
        // looks at the text.
        void refreshAndWait()
        {
            BrowserWindow::get().requestRefresh();
            ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
            runFrames(2);
        }

        // For clicks that start work in BrowserController. Clicks that merely change the view are
        // followed by runFrame() or runFrames() instead.
        void clickAndWait(std::string const& text)
        {
            clickText(text);
            ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
            runFrames(2);
        }

        // The assertion catches a click that missed the button; otherwise later checks for rows
        // and folders would fail for a reason that is hard to see.
        void switchToTableView()
        {
            clickText(TableViewIcon);
            runFrames(2);
            ASSERT_FALSE(BrowserWindow::get().isGalleryView());
        }

        // Keeps the order of rawTOs, so a caller that compares whole lists has to sort first. For
        // local workspaces the id is the path of the file, which the autosave checks rely on.
        static std::vector<std::string> resourceIds(WorkspaceId const& id)
        {
            std::vector<std::string> result;
            for (auto const& rawTO : data()->getWorkspace(id).rawTOs) {
                result.emplace_back(rawTO->id);
            }
            return result;
        }

        // Returns an empty string both when nothing is selected and when a folder is selected,
        // because a folder has no resource id.
        static std::string selectedId()
        {
            auto const& selected = data()->getSelectedTreeTO();
            return selected && selected->isLeaf() ? selected->getLeaf().rawTO->id : std::string();
        }
    };
}

TEST_F(BrowserWindowTests, workspaceListAndStatusBarFollowTheServerListsAndTheLogin)
{
    EXPECT_EQ(FeaturedSimulations, currentWorkspace()) << "the first start shows Featured";
    // The server address is known only at run time, so the expected texts are strings and not
    // literals. On a failure the whole drawn text is printed, which shows whether a label is
    // missing or merely worded differently.
    for (auto const& text : std::vector<std::string>{
             "My simulations",
             "Autosaves",
             "Featured",
             "Community",
             "My uploads",
             "Liked",
             "Server: " + _server().getAddress(),
             std::string("Not logged in"),
             std::string("3 simulations and 1 genomes visible to you"),
             std::string("1 simulators found"),
             std::string("In order to share simulations you need to log in."),
             std::string("Join the KIVO community")}) {
        EXPECT_TRUE(shows(text)) << text << "\n" << drawnText().describe();
    }

    clickText("Community");
    runFrame();
    EXPECT_EQ(CommunitySimulations, currentWorkspace());
    // Only the resource type is compared after this click; which workspace the genomes open with
    // is left open here.
    clickText("Genomes");
    runFrames(2);
    EXPECT_EQ(NetworkResourceType_Genome, currentWorkspace().resourceType);
    EXPECT_TRUE(shows("My genomes"));
    EXPECT_FALSE(shows("Autosaves")) << "genomes have no autosaves";

    // The same status line is read before and after the login: 3 simulations become 4 for ann,
    // while the genome count stays at 1.
    loginAs("ann");
    for (auto const& text : {"Logged in as ann", "4 simulations and 1 genomes visible to you"}) {
        EXPECT_TRUE(shows(text)) << text << "\n" << drawnText().describe();
    }
    EXPECT_FALSE(shows("In order to share simulations you need to log in."));
    EXPECT_FALSE(shows("Join the KIVO community")) << "the banner is only for users who are not logged in";
}

// A first start gives the browser the width of the documentation below it, too narrow for its columns.
TEST_F(BrowserWindowTests, aBrowserOpenedNarrowerThanItsColumnsWidensSoThatNoTextIsCut)
{
    // The window is resized between stop and start so that the new start already finds the narrow
    // width and has to widen the window itself.
    stopWindow();
    runFrame();
    ImGui::SetWindowSize("Browser", {537, static_cast<float>(WindowHeight)});
    startWindow();
    auto window = findWindow("Browser");
    ASSERT_TRUE(window);
    for (auto const& text : std::vector<std::string>{"Filter (case insensitive)", "Simulators", "Server: " + _server().getAddress(), "Not logged in"}) {
        auto rect = drawnText().find(text);
        ASSERT_TRUE(rect) << text << " is cut or missing; the frame drew:\n" << drawnText().describe();
        // The second corner of a text rectangle is the lower right one. A text is uncut on the
        // right if that corner does not pass the window's edge: a window at x = 10 with a width of
        // 800 allows texts up to 810.
        EXPECT_LE(rect->second.x, window->pos.x + window->size.x) << text;
    }
    for (auto const& rect : drawnText().findAll("Featured")) {
        EXPECT_LE(rect.second.x, window->pos.x + window->size.x);
    }
    EXPECT_EQ(2u, drawnText().findAll("Featured").size()) << "in the workspace list and as the title of the details";
    // Dear ImGui keeps the window across tests; the others expect the whole test screen.
    ImGui::SetWindowSize("Browser", {static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
}

TEST_F(BrowserWindowTests, filesOfTheLibraryFolderAreListedAndAnAutosaveInBothLocalWorkspaces)
{
    // Three is the sum of the two named saves and the autosave of prepareLibrary(); the autosave
    // counts here and in its own workspace.
    EXPECT_EQ(3u, resourceIds(LocalSimulations).size());
    ASSERT_EQ(1u, resourceIds(Autosaves).size());
    // The id of a local resource is its path. Two steps up from the file must give the library
    // folder, so an autosave lies exactly one folder below it.
    auto autosavePath = std::filesystem::path(resourceIds(Autosaves).front());
    EXPECT_EQ(_libraryFolder, autosavePath.parent_path().parent_path());
    auto localIds = resourceIds(LocalSimulations);
    EXPECT_NE(localIds.end(), std::ranges::find(localIds, autosavePath.string())) << "an autosave is also one of all simulations";
    auto const& first = *std::ranges::find_if(
        data()->getWorkspace(LocalSimulations).rawTOs, [](auto const& rawTO) { return rawTO->resourceName == "runs/first"; });
    EXPECT_EQ("the first run", first->description);
    EXPECT_EQ(Const::ProgramVersion, first->version);
    EXPECT_GT(first->contentSize, 0);

    clickText("Autosaves");
    runFrames(2);
    EXPECT_EQ(Autosaves, currentWorkspace());
    for (auto const& text : {"Activate autosave", "Autosave now", "Autosave is off", "Folder"}) {
        EXPECT_TRUE(shows(text)) << text;
    }

    // The save has to be finished before Refresh is clicked, because a scan of the folder can only
    // find a file that is already written.
    LocalLibraryController::get().saveSimulationToLibrary("third", std::nullopt, "");
    runFramesUntil([] { return !LocalLibraryController::get().isSaving(); });
    clickAndWait(RefreshIcon);
    // The count is awaited and not checked once, so the test also holds if the folder scan ends
    // later than the controller's busy state. Four is the three entries of the start plus "third".
    ASSERT_TRUE(runFramesUntil([&] { return resourceIds(LocalSimulations).size() == 4; })) << "Refresh rescans the library folder";
}

TEST_F(BrowserWindowTests, failedRefreshIsShownInTheStatusBarUntilARefreshSucceeds)
{
    // Each case breaks the server in its own way, refreshes, and checks both places where an error
    // can appear: the status bar and the list of shown error messages.
    struct FailureCase
    {
        std::string description;
        std::function<void()> breakServer;
        // True calls refresh(false) directly and expects no error message; false clicks the
        // Refresh button and expects one. The status bar tells about the failure in both cases.
        bool automatic;
        // Used by the cases that give no text of their own. Only the HTTP 503 case replaces it,
        // since there the server did answer and can be named with its status.
        std::string error = "Failed to retrieve browser data. Please try again.";
    };
    // The lambdas run later, inside the loop, so building the list breaks nothing yet. The body
    // "[]" of the 503 case is valid JSON for an empty list, which leaves the status as the sole
    // reason to fail; the malformed reply is JSON that stops in the middle.
    std::vector<FailureCase> const cases = {
        {"server unreachable", [] { NetworkService::get().setServerAddress("127.0.0.1:1"); }, false},
        {"HTTP 503",
         [this] { _server().setReply("/getversionedsimulationlist", {.status = 503, .body = "[]"}); },
         false,
         "Failed to retrieve browser data. The server " + _server().getAddress() + " answered with an error (HTTP status 503). Please try again."},
        {"malformed reply", [this] { _server().setReply("/getuserlist", {.body = "[{\"userName\": "}); }, false},
        {"automatic refresh against a stopped server", [] { NetworkService::get().setServerAddress("127.0.0.1:1"); }, true},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // The errors collect over the whole test, so they are cleared for each case; otherwise the
        // comparison below would also see those of the cases before.
        _environment._shownErrors.clear();
        testCase.breakServer();
        if (testCase.automatic) {
            BrowserController::get().refresh(false);
            ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
            runFrames(2);
        } else {
            clickAndWait(RefreshIcon);
        }

        EXPECT_TRUE(shows("Refresh failed: " + testCase.error)) << drawnText().describe();
        // Both places show the same error text and differ in the prefix: "Refresh failed: " in the
        // status bar and "Error: " in the message.
        auto expectedErrors = testCase.automatic ? std::vector<std::string>{} : std::vector<std::string>{"Error: " + testCase.error};
        EXPECT_EQ(expectedErrors, _environment._shownErrors);
        auto featured = resourceIds(FeaturedSimulations);
        // The order of the list is not part of this check, so the ids are sorted before they are
        // compared.
        std::ranges::sort(featured);
        EXPECT_EQ((std::vector<std::string>{"17", "21"}), featured) << "the last answer stays";
        clickText("My simulations");
        runFrame();
        EXPECT_EQ(LocalSimulations, currentWorkspace()) << "the browser stays usable";
        clickText("Featured");
        runFrame();

        // Address and replies are both restored, because some cases change the one and some the
        // other. The next case thus starts from a working server, and the successful refresh below
        // has to remove the message.
        NetworkService::get().setServerAddress(_server().getAddress());
        setServerReplies();
        clickAndWait(RefreshIcon);
        EXPECT_FALSE(shows("Refresh failed: " + testCase.error));
    }
}

TEST_F(BrowserWindowTests, slowServerCoversTheServerWorkspacesWhileTheLocalOnesStayUsable)
{
    // The delay keeps the request open while the test runs several frames and clicks; with an
    // immediate reply the busy state could be over before the first check.
    _server().setReply("/getversionedsimulationlist", {.body = resourceListReply(), .delayMs = 1500});
    // Drops the requests made before, so that the count below covers just this refresh.
    _server().clearRequests();
    clickText(RefreshIcon);
    runFrames(2);
    ASSERT_TRUE(BrowserController::get().isBusy());
    // This second click falls into the running refresh and must not send another request, which
    // the request count of 1 confirms afterwards.
    clickText(RefreshIcon);
    clickText("My simulations");
    runFrame();
    EXPECT_EQ(FeaturedSimulations, currentWorkspace()) << "the loading overlay takes the clicks";

    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
    EXPECT_EQ(1u, _server().getRequests("/getversionedsimulationlist").size()) << "Refresh is disabled while a refresh runs";
    runFrames(2);
    clickText("My simulations");
    runFrame();
    ASSERT_EQ(LocalSimulations, currentWorkspace());

    // The delayed reply is still set, so this refresh is slow too. This time it starts from a
    // local workspace, where the click on Autosaves has to get through.
    clickText(RefreshIcon);
    runFrames(2);
    ASSERT_TRUE(BrowserController::get().isBusy());
    clickText("Autosaves");
    runFrame();
    EXPECT_EQ(Autosaves, currentWorkspace()) << "local workspaces have no overlay";
    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
}

TEST_F(BrowserWindowTests, navigateToExpandsTheFoldersAboveTheResourceAndSelectsIt)
{
    // Resource 17 is named "Swarms/Fish/school". Both folders on its path have to be expanded,
    // while "Elsewhere" is not on the path and has to stay collapsed.
    data()->setCollapsedFolders(FeaturedSimulations, {{"Swarms"}, {"Swarms", "Fish"}, {"Elsewhere"}});
    // Leaves Featured first, so that the switch back to it can only come from navigateTo().
    clickText("Community");
    runFrame();

    BrowserWindow::get().navigateTo(NetworkResourceType_Simulation, WorkspaceType_Featured, "17");
    EXPECT_TRUE(BrowserController::get().isBusy()) << "navigating reloads the lists";
    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
    runFrames(2);
    EXPECT_EQ(FeaturedSimulations, currentWorkspace());
    EXPECT_EQ("17", selectedId());
    EXPECT_EQ((std::set<FolderPath>{{"Elsewhere"}}), data()->getWorkspace(FeaturedSimulations).collapsedFolders);
    EXPECT_FALSE(data()->isScrollToSelection()) << "the scroll request lives for one frame";

    // An unknown id must also clear the selection of "17" made before, so the expected result is
    // empty and not the old one.
    BrowserWindow::get().navigateTo(NetworkResourceType_Simulation, WorkspaceType_Featured, "no such id");
    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
    runFrames(2);
    EXPECT_EQ("", selectedId());

    auto autosave = resourceIds(Autosaves).front();
    BrowserWindow::get().navigateTo(NetworkResourceType_Simulation, WorkspaceType_Autosave, autosave);
    runFrames(2);
    EXPECT_EQ(autosave, selectedId()) << "a local resource is selected without waiting for the server";
}

TEST_F(BrowserWindowTests, settingsSurviveARestartAndStoredValuesOutOfRangeFallBack)
{
    switchToTableView();
    clickText("Community");
    runFrame();
    data()->setCollapsedFolders(FeaturedSimulations, {{"Swarms", "Fish"}});
    // Makes the refresh of the coming start fail, which allows a check of how a later start
    // reports it.
    NetworkService::get().setServerAddress("127.0.0.1:1");
    _environment._shownErrors.clear();

    restartWindow();
    EXPECT_FALSE(BrowserWindow::get().isGalleryView());
    EXPECT_EQ(CommunitySimulations, currentWorkspace());
    EXPECT_EQ((std::set<FolderPath>{{"Swarms", "Fish"}}), data()->getWorkspace(FeaturedSimulations).collapsedFolders);
    EXPECT_TRUE(_environment._shownErrors.empty()) << "only the first start reports a failed refresh at start";
    EXPECT_TRUE(shows(RefreshFailed)) << "but the status bar tells";
    // The default passed here is true, so the check also fails if the value was never stored.
    EXPECT_FALSE(GlobalSettings::get().getBool("windows.browser.first start", true));

    // One set of stored values and the workspace the window has to show after it. An empty
    // workspace stands for a setting that cannot be read as a number.
    struct StoredCase
    {
        std::string description;
        int resourceType;
        int serverWorkspaceType;
        std::optional<int> workspace;
        WorkspaceId expected;
    };
    // In the first case the stored resource type survives and just the workspace falls back to
    // Featured. In the second, 7 names no workspace and Featured is shown. In the third the value
    // is valid in itself but not for genomes, which have no autosaves, so the local genomes are
    // shown.
    std::vector<StoredCase> const cases = {
        {"server workspace out of range, no workspace", NetworkResourceType_Genome, 4, std::nullopt, {NetworkResourceType_Genome, WorkspaceType_Featured}},
        {"workspace out of range", NetworkResourceType_Simulation, 0, 7, FeaturedSimulations},
        {"genome autosaves", NetworkResourceType_Genome, 0, WorkspaceType_Autosave, LocalGenomes},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // The window stops before the values are written, so that nothing it stores while stopping
        // can replace them.
        stopWindow();
        auto& settings = GlobalSettings::get();
        settings.setInt("windows.browser.resource type", testCase.resourceType);
        settings.setInt("windows.browser.workspace type", testCase.serverWorkspaceType);
        if (testCase.workspace) {
            settings.setInt("windows.browser.workspace", *testCase.workspace);
        } else {
            // A value that is not a number reads as a missing one.
            settings.setString("windows.browser.workspace", "");
        }
        // The controller is shut down and initialized between writing the values and starting the
        // window, so the start works on the values just written and not on the state of the
        // previous case.
        BrowserController::get().shutdown();
        BrowserController::get().init();
        startWindow();
        EXPECT_EQ(testCase.expected, currentWorkspace());
    }
}

TEST_F(BrowserWindowTests, saveProposesTheSelectionAndTheTargetOfTheCurrentWorkspace)
{
    loginAs("ann");
    switchToTableView();
    using Target = SaveSimulationDialog::SaveTarget;
    // The name is compared by its start only, since a selected folder proposes just the folder
    // part and what follows the slash is not fixed here.
    struct SaveCase
    {
        std::string description;
        WorkspaceId workspace;
        std::function<NetworkResourceTreeTO()> select;
        std::string expectedNameStart;
        Target expectedTarget;
    };
    // Compares the whole path, so {"Drafts"} is not taken for {"Drafts", "Old"}. Without a match
    // the result is null, which the ASSERT in the loop turns into a failure of the case.
    auto folderNode = [](WorkspaceId const& id, FolderPath const& path) {
        auto const& treeTOs = data()->getWorkspace(id).treeTOs;
        auto found = std::ranges::find_if(treeTOs, [&](auto const& treeTO) { return !treeTO->isLeaf() && treeTO->getFolderNames() == path; });
        return found != treeTOs.end() ? *found : NetworkResourceTreeTO();
    };
    // isLeaf() is asked first because getLeaf() is meant for leaves; folders in the same list have
    // no resource behind them.
    auto leafNode = [](WorkspaceId const& id, std::string const& resourceId) {
        auto const& treeTOs = data()->getWorkspace(id).treeTOs;
        auto found = std::ranges::find_if(treeTOs, [&](auto const& treeTO) { return treeTO->isLeaf() && treeTO->getLeaf().rawTO->id == resourceId; });
        return found != treeTOs.end() ? *found : NetworkResourceTreeTO();
    };
    // A folder proposes its path with a closing slash, a resource its full name. My uploads and
    // Community propose themselves as the target; Featured proposes this computer, just like the
    // local workspace.
    std::vector<SaveCase> const cases = {
        {"folder in My uploads",
         PrivateSimulations,
         [&] {
             return folderNode(PrivateSimulations, {"Drafts", "Old"});
         },
         "Drafts/Old/",
         Target::SaveTarget_Private},
        {"resource in Community", CommunitySimulations, [&] { return leafNode(CommunitySimulations, "18"); }, "walker", Target::SaveTarget_Community},
        {"resource in Featured",
         FeaturedSimulations,
         [&] { return leafNode(FeaturedSimulations, "17"); },
         "Swarms/Fish/school",
         Target::SaveTarget_ThisComputer},
        {"folder on this computer", LocalSimulations, [&] { return folderNode(LocalSimulations, {"runs"}); }, "runs/", Target::SaveTarget_ThisComputer},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        data()->setCurrentWorkspace(testCase.workspace);
        // The node is looked up after the switch and selected at once, and one frame is run before
        // the click so that the toolbar has been drawn with this selection.
        auto node = testCase.select();
        ASSERT_TRUE(node);
        data()->setSelectedTreeTO(node);
        runFrame();
        clickText(SaveIcon);
        EXPECT_TRUE(SaveSimulationDialog::get().isOpen());
        EXPECT_TRUE(SaveSimulationDialog::get().getName().starts_with(testCase.expectedNameStart)) << SaveSimulationDialog::get().getName();
        EXPECT_EQ(testCase.expectedTarget, SaveSimulationDialog::get().getTarget());
    }

    // A name from the server is only a proposal: one that leads out of the library folder cannot be saved.
    _server().setReply("/getversionedsimulationlist", {.body = R"([{"id": "30", "userName": "eve", "simulationName": "../../outside",
        "timestamp": "2026-12-06 10:00:00", "likesByType": [], "numDownloads": 0, "workspace": 1, "type": 0, "version": "5.0.0",
        "description": "", "width": 100, "height": 50, "particles": 10, "contentSize": 2048}])"});
    // The new list replaces the old one only with a refresh, which must be done before leafNode()
    // can find id 30.
    refreshAndWait();
    data()->setCurrentWorkspace(FeaturedSimulations);
    data()->setSelectedTreeTO(leafNode(FeaturedSimulations, "30"));
    runFrame();
    clickText(SaveIcon);
    // The name is proposed unchanged; the refusal comes from computeOutcome(), which does not let
    // the dialog be confirmed with this name for this computer.
    EXPECT_EQ("../../outside", SaveSimulationDialog::get().getName());
    EXPECT_EQ(Target::SaveTarget_ThisComputer, SaveSimulationDialog::get().getTarget());
    EXPECT_FALSE(SaveSimulationDialog::get().computeOutcome().canConfirm);
}

TEST_F(BrowserWindowTests, openGenomeOpensTheChosenFileInANewTabOfTheGenomeEditor)
{
    auto genomeFolder = _environment._folder / "genomes elsewhere";
    std::filesystem::create_directories(genomeFolder);
    GenomeDesc genome;
    genome._name = "opened genome";
    ASSERT_TRUE(SerializerService::get().serializeGenomeToFile(genomeFolder / "opened.genome", genome));
    // Points the file dialog to the folder with the genome file. FileTransferController is
    // initialized again afterwards so that it takes up the changed setting.
    GlobalSettings::get().setString("dialogs.directory.reference path", genomeFolder.string() + "/");
    FileTransferController::get().init();

    // An ASSERT can leave the test at many places, so the reset sits in a destructor. The
    // callbacks set below refer to local variables of this test and must not stay behind for the
    // tests that follow.
    struct AreasReset
    {
        ~AreasReset() { TestGuiAreas::reset(); }
    } areasReset;
    std::vector<std::string> newTabs;
    // Counts the calls of the other way to open a genome, the one that may pick a tab that is
    // already open. It has to stay 0.
    int tabsThatMaySelectAnOpenOne = 0;
    auto& genomeEditor = TestGuiAreas::get().genomeEditor;
    genomeEditor.onOpenGenomeInNewTab = [&](GenomeDesc const& opened) { newTabs.emplace_back(opened._name); };
    genomeEditor.onOpenGenomeTab = [&](GenomeDesc const&, std::optional<int> const&) { ++tabsThatMaySelectAnOpenOne; };
    // The frames now process the file dialog and the delayed executions too; without them the
    // dialog opened by the button would not be drawn and could not be used.
    setContent([] {
        BrowserController::get().process();
        BrowserWindow::get().process();
        GenericFileDialog::get().process();
        DelayedExecutionController::get().process();
    });
    data()->setCurrentWorkspace(LocalGenomes);
    runFrames(2);

    // The same file twice: an equal genome that is open already is no reason to reuse its tab.
    for (int time = 1; time <= 2; ++time) {
        // The toolbar comes first; the folder bar below it shows the same icon.
        auto openButtons = drawnText().findAll(OpenIcon);
        ASSERT_FALSE(openButtons.empty()) << drawnText().describe();
        auto const& [buttonMin, buttonMax] = openButtons.front();
        // Clicks the middle of the button: corners (100, 10) and (120, 30) give the point (110,
        // 20).
        clickAt({(buttonMin.x + buttonMax.x) / 2, (buttonMin.y + buttonMax.y) / 2});
        runFrames(2);
        ASSERT_TRUE(shows("opened.genome")) << drawnText().describe();
        clickText("opened.genome");
        clickText("Open");
        runFrames(2);
        // The expected list holds the name once per pass: one entry after the first and two after
        // the second, so a reused tab would be noticed.
        EXPECT_EQ(std::vector<std::string>(time, "opened genome"), newTabs);
    }
    EXPECT_EQ(0, tabsThatMaySelectAnOpenOne);
}

TEST_F(BrowserWindowTests, saveWithoutASimulationIsReportedAndTheWindowGoesOn)
{
    // Takes away what Save needs, so the click has to end in one reported error and not in an
    // exception that stops the drawing.
    SimulationFacade::get()->closeSimulation();
    clickText(SaveIcon);
    runFrames(2);
    ASSERT_EQ(1u, _environment._shownErrors.size());
    EXPECT_TRUE(_environment._shownErrors.front().starts_with("Save: ")) << _environment._shownErrors.front();
    EXPECT_TRUE(shows("Featured")) << "the window is drawn in the next frames";
    // The facade is shared with the other tests, so a simulation is created again before this one
    // ends.
    SimulationFacade::get()->newSimulation(0, {100, 80}, SimulationParameters());
}

TEST_F(BrowserWindowTests, loginBannerHintAndAccountButtonFollowTheLogin)
{
    for (auto const& text : {"Join the KIVO community", "Log in or register"}) {
        EXPECT_TRUE(shows(text)) << text;
    }
    // The close button ends the banner's row at the window's right edge (the filter's clear button has the same glyph).
    auto invitation = drawnText().find("Join the KIVO community");
    auto window = findWindow("Browser");
    ASSERT_TRUE(invitation && window);
    // The button's glyph is not unique, so the click goes to a position: 32 pixels left of the
    // window's right edge, at half the height of the invitation. A window at x = 0 with a width of
    // 1000 gives x = 968.
    clickAt(ImVec2(window->pos.x + window->size.x - 32, (invitation->first.y + invitation->second.y) / 2));
    runFrames(2);
    EXPECT_FALSE(shows("Join the KIVO community"));

    clickText("My uploads");
    runFrames(2);
    for (auto const& text : {"Your uploads", "Log in to see the simulations and genomes you uploaded.", "Login or register", LogInButton}) {
        EXPECT_TRUE(shows(text)) << text;
    }

    loginAs("ann");
    EXPECT_FALSE(shows("Your uploads")) << "the login hint covers My uploads only while nobody is logged in";
    EXPECT_EQ(3u, resourceIds(PrivateSimulations).size());

    // The reply has to be set before "Log out" is clicked, as that click sends the request.
    _server().setReply("/logout", {.body = R"({"result": true})"});
    clickText(AnnAccountButton);
    // The entry "Log out" appears only after the account button was clicked, so frames have to run
    // before it can be found.
    runFrames(2);
    clickAndWait("Log out");
    EXPECT_FALSE(NetworkService::get().isLoggedIn());
    EXPECT_TRUE(shows(LogInButton));
    // My uploads is still the current workspace, so the hint that the login removed has to come
    // back.
    EXPECT_TRUE(shows("Your uploads"));
    EXPECT_FALSE(shows("Join the KIVO community")) << "a closed banner stays closed until the next start";
}

TEST_F(BrowserWindowTests, collapsingAllFoldersKeepsOnlyTheTopLevelRowsAndExpandingBringsThemBack)
{
    switchToTableView();
    clickText(CollapseAllIcon);
    runFrames(2);
    // Nested folders are collapsed as well and not just the top one: expanding "Swarms" alone
    // would still leave "Fish" closed.
    EXPECT_EQ((std::set<FolderPath>{{"Swarms"}, {"Swarms", "Fish"}}), data()->getWorkspace(FeaturedSimulations).collapsedFolders);
    EXPECT_TRUE(shows("Swarms"));
    EXPECT_FALSE(shows("school"));

    BrowserWindow::get().navigateTo(NetworkResourceType_Simulation, WorkspaceType_Featured, "17");
    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
    runFrames(2);
    EXPECT_TRUE(shows("school")) << "the selected resource is shown in its expanded folders";
}
