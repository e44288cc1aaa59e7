/*
 * Checks what the browser's details panel draws for the current selection, be it a server upload,
 * a local file, an autosave, a folder or a whole workspace. The fixture gives the test server
 * fixed replies; a test then brings in records by a login and refresh, by files written to the
 * library folder and listed, or directly, selects something and searches the drawn text. The order
 * matters: records must be refreshed or listed before they can be selected, and local ones are
 * selected by their full path. Several expected texts are written without blanks, such as
 * "byann,2024-05-0112:34".
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "BrowserServerReplies.h"
#include "BrowserViewTest.h"

namespace
{
    WorkspaceId const CommunitySimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const PrivateSimulations{NetworkResourceType_Simulation, WorkspaceType_Private};
    WorkspaceId const LocalSimulations{NetworkResourceType_Simulation, WorkspaceType_Local};
    WorkspaceId const LocalGenomes{NetworkResourceType_Genome, WorkspaceType_Local};

    // The server environment, library folder, selection helpers and drawn text come from the base
    // fixture; this class adds the fixed replies and the checks that several tests share.
    class BrowserDetailsTest : public BrowserViewTest
    {
    protected:
        void setServerReplies() override
        {
            auto& server = _environment._server;
            server.setReply("/getversionedsimulationlist", {.body = ViewResourceListReply});
            server.setReply("/getuserlist", {.body = ViewUserListReply});
            server.setReply("/getlikedsimulationsanonymously", {.body = "[]"});
            // Gives the logged-in user one reaction, type 3 on resource 17, which the test of the
            // reaction chips counts on.
            server.setReply("/getlikedsimulations", {.body = R"([{"id": "17", "likeType": 3}])"});
            server.setReply("/getactivesimulatorcount", {.body = R"({"activeSimulators": 1, "lastDaySimulators": 2})"});
        }

        // Searches the whole drawn text and not the buttons alone, so a label in the hidden list
        // must not occur in any other text of the view either. The checks don't stop at the first
        // miss, so one run reports all wrong labels.
        void expectButtons(std::vector<std::string> const& shown, std::vector<std::string> const& hidden, std::string const& what)
        {
            for (auto const& label : shown) {
                EXPECT_TRUE(drawnText().contains(label)) << what << ": " << label << " missing in " << drawnText().describe();
            }
            for (auto const& label : hidden) {
                EXPECT_FALSE(drawnText().contains(label)) << what << ": " << label << " shown";
            }
        }

        void expectTooltip(std::string const& label, std::string const& tooltip)
        {
            hoverText(label);
            // A tooltip may need some time under a resting pointer, so frames are run until it
            // shows up instead of a fixed number.
            EXPECT_TRUE(runFramesUntil([&] { return drawnText().contains(tooltip); })) << label << ": " << drawnText().describe();
            // Moves the pointer away and draws two more frames, so that the words of this tooltip
            // are gone from the drawn text before the next check.
            moveMouse({1000, 600});
            runFrames(2);
        }

        // Puts a record straight into the browser data without writing a genome file. The list is
        // replaced, so a second call leaves just the newer genome. The id is the file path, for
        // "good" the library folder plus "good.genome", and the selection finds the record by it.
        void addLocalGenome(std::string const& name)
        {
            auto rawTO = std::make_shared<_NetworkResourceRawTO>();
            rawTO->id = (_libraryFolder / (name + ".genome")).string();
            rawTO->resourceName = name;
            rawTO->workspaceType = WorkspaceType_Local;
            rawTO->resourceType = NetworkResourceType_Genome;
            data()->setRawTOs(LocalGenomes, {rawTO});
            selectResource(LocalGenomes, rawTO->id);
        }
    };
}

TEST_F(BrowserDetailsTest, buttonsFollowOwnershipLoginAndPlace)
{
    refreshAndWait();
    // Resource 17 is ann's upload, but being the owner's is not enough: without a login the
    // buttons that change it stay hidden.
    selectResource(CommunitySimulations, "17");
    expectButtons({"Open"}, {"Edit", "Replace", "Share", "Delete", "Visibility"}, "own upload while nobody is logged in");

    loginAs("ann");
    refreshAndWait();
    selectResource(CommunitySimulations, "18");
    expectButtons({"Open"}, {"Edit", "Replace", "Share", "Delete", "Visibility"}, "another user's upload");

    selectResource(PrivateSimulations, "19");
    // An upload offers Visibility with its two choices and no Share; the local simulation below
    // has it the other way round.
    expectButtons({"Open", "Edit", "Replace", "Delete", "Visibility", "Community", "Onlyme"}, {"Share"}, "own upload");
    expectTooltip("Replace", "Replace the content of this upload with the current simulation.");
    expectTooltip("Edit", "Change name or description");

    writeLibrarySimulation("runs/first");
    // The new file is unknown to the browser data until the library is listed, so this has to come
    // before the selection.
    listLocalFiles();
    selectResource(LocalSimulations, (_libraryFolder / "runs" / "first.sim").string());
    expectButtons({"Open", "Edit", "Replace", "Share", "Delete"}, {"Visibility", "Reactions"}, "local simulation");
    expectTooltip("Replace", "Replace the content of this simulation with the current simulation.");
    expectTooltip("Share", "Upload this simulation. You choose who can see it.");

    // The colon in the name is what sets this record apart from "good" below, and Replace is the
    // one button that depends on it.
    addLocalGenome("bad:name");
    expectButtons({"Open", "Edit", "Share", "Delete"}, {"Replace"}, "local genome whose name the library refuses");
    addLocalGenome("good");
    expectButtons({"Open", "Edit", "Replace", "Share", "Delete"}, {}, "local genome");
    expectTooltip("Replace", "Replace the content of this genome with the genome of the genome editor.");
}

TEST_F(BrowserDetailsTest, buttonsWrapIntoRowsWithThePanelWidth)
{
    writeLibrarySimulation("first");
    listLocalFiles();
    selectResource(LocalSimulations, (_libraryFolder / "first.sim").string());
    // Counts the button rows as the distinct tops of the five labels. Rounding keeps labels of one
    // row together when their positions differ by a fraction: tops of 100, 100.2 and 130 give the
    // set {100, 130}, so two rows. A missing label is reported and left out of the count.
    auto rowsOf = [&] {
        std::set<float> tops;
        for (auto label : {"Open", "Edit", "Replace", "Share", "Delete"}) {
            auto rect = drawnText().find(label);
            EXPECT_TRUE(rect) << label;
            if (rect) {
                tops.insert(std::round(rect->first.y));
            }
        }
        return tops.size();
    };
    EXPECT_LE(rowsOf(), 2u);
    // Remembers where the text below the buttons starts, to compare it once the panel has been
    // narrow and wide again.
    auto wideSizeTop = drawnText().find("Filesize")->first.y;

    _panelWidth = 120;
    runFrames(3);
    EXPECT_EQ(5u, rowsOf()) << "narrower than two buttons: one per row";
    auto nameRect = drawnText().find("first");
    ASSERT_TRUE(nameRect);

    _panelWidth = 340;
    runFrames(3);
    EXPECT_LE(rowsOf(), 2u);
    // The text is back at its first height, so the extra rows of the narrow panel left no gap
    // behind.
    EXPECT_FLOAT_EQ(wideSizeTop, drawnText().find("Filesize")->first.y);
}

TEST_F(BrowserDetailsTest, serverResourceShowsItsPropertiesDateLineAndReactions)
{
    loginAs("ann");
    refreshAndWait();
    selectResource(CommunitySimulations, "17");
    // Folder and name are looked for separately, as "Swarms/" and "fish". The loop goes on after a
    // miss, so all missing properties are reported together.
    for (auto text :
         {"Swarms/",
          "fish",
          "byann,2024-05-0112:34",
          "Aschool",
          "Downloads",
          "1,234",
          "Worldsize",
          "300x200",
          "Objects",
          "1,234K",
          "Filesize",
          "512KB",
          "Version",
          "5.0.0",
          "Reactions"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text << " in " << drawnText().describe();
    }
    // The date line expected above would also be found if seconds followed it, so their absence
    // needs a check of its own.
    EXPECT_FALSE(drawnText().contains("12:34:56")) << "the time is shown to the minute";

    // Chips of the two reactions (2 x heart, 1 x emoji 3, Ann's own) and the add chip.
    hoverText("\xef\x81\xa7");
    EXPECT_TRUE(runFramesUntil([&] { return drawnText().contains("Choose a reaction"); }));
    clickText("\xef\x81\xa7");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("More")) << "the add chip opens the reaction popup";
    // Stops the test here if no popup is open, because the next line dereferences the pointer.
    ASSERT_NE(nullptr, data()->getReactionPopupTreeTO());
    EXPECT_EQ("17", data()->getReactionPopupTreeTO()->getLeaf().rawTO->id);
}

TEST_F(BrowserDetailsTest, localSimulationShowsWhatItsFileHeadAndTheUploadsTell)
{
    // The second argument is the description, which the panel shows as "mynotes". The folder and
    // name equal those of an upload of ann's, which matters after the login.
    writeLibrarySimulation("Swarms/draft", "my notes");
    listLocalFiles();
    selectResource(LocalSimulations, (_libraryFolder / "Swarms" / "draft.sim").string());
    for (auto text : {"Swarms/", "draft", "Saved", "mynotes", "Timestep", "1,234,567", "Worldsize", "300x200", "Onlyonthiscomputer"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text << " in " << drawnText().describe();
    }

    loginAs("ann");
    refreshAndWait();
    // The file is not selected a second time: going back to its workspace is enough to bring its
    // details up again, now with the upload found by the refresh.
    data()->setCurrentWorkspace(LocalSimulations);
    runFrames(2);
    // Both forms are accepted, with and without the user name in front of the path.
    EXPECT_TRUE(drawnText().contains("Uploadedonlyforyouasann/Swarms/draft") || drawnText().contains("UploadedonlyforyouasSwarms/draft"))
        << drawnText().describe();
}

TEST_F(BrowserDetailsTest, unreadableSimulationFileShowsNoTimeStepAndIsNotReadAgain)
{
    auto path = writeLibrarySimulation("broken");
    // The temporary stream is closed at the end of this statement, so the broken content is on
    // disk before the library is listed.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a simulation";
    listLocalFiles();
    selectResource(LocalSimulations, path.string());
    // Shows that the details are drawn at all; otherwise an empty panel would pass the check for
    // the missing time step.
    EXPECT_TRUE(drawnText().contains("Filesize"));
    EXPECT_FALSE(drawnText().contains("Timestep"));

    // Fixing the file without the library noticing keeps the cached failure.
    writeLibrarySimulation("broken");
    runFrames(2);
    EXPECT_FALSE(drawnText().contains("Timestep"));
}

TEST_F(BrowserDetailsTest, autosavesTellWhenTheyAreSavedAgainOrDeleted)
{
    auto& library = LocalLibraryController::get();
    // Mode 0 together with the number below limits the autosaves to 10 files, while mode 1, set at
    // the end, keeps an unlimited number.
    library.setSaveMode(0);
    library.setNumberOfAutosaveFiles(10);
    auto autosaveFolder = library.getAutosaveFolderPath();
    std::filesystem::create_directories(autosaveFolder);
    // Files are written by a name relative to the library folder, so the autosave folder is
    // converted first. An empty result means no prefix, which avoids a name with a leading slash.
    auto relativeFolder = LocalLibraryService::get().tryGetRelativeFolder(_libraryFolder, autosaveFolder).value_or("");
    auto savepoint = writeLibrarySimulation(relativeFolder.empty() ? "save_000001" : relativeFolder + "/save_000001");
    writeLibrarySimulation("elsewhere/save_000002");
    listLocalFiles(WorkspaceType_Autosave);

    selectResource({NetworkResourceType_Simulation, WorkspaceType_Autosave}, savepoint.string());
    EXPECT_TRUE(drawnText().contains("Autosaved")) << drawnText().describe();
    EXPECT_TRUE(showsText("Deleted when 10 newer autosaves exist in its folder")) << drawnText().describe();

    selectResource({NetworkResourceType_Simulation, WorkspaceType_Autosave}, (_libraryFolder / "elsewhere" / "save_000002.sim").string());
    EXPECT_TRUE(drawnText().contains("Autosaved"));
    EXPECT_FALSE(drawnText().contains("Deletedwhen")) << "not in the current autosave folder";

    library.setSaveMode(1);
    // Selects the same file that announced its deletion above, so the save mode is the only
    // difference.
    selectResource({NetworkResourceType_Simulation, WorkspaceType_Autosave}, savepoint.string());
    EXPECT_FALSE(drawnText().contains("Deletedwhen")) << "unlimited save files";
}

TEST_F(BrowserDetailsTest, workspaceDetailsShowCountsAndTheStorageOfTheUploads)
{
    refreshAndWait();
    data()->setCurrentWorkspace(PrivateSimulations);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Myuploads"));
    EXPECT_TRUE(drawnText().contains("Everythingyouhaveuploaded."));
    EXPECT_FALSE(drawnText().contains("Simulations")) << "nothing to count while nobody is logged in";

    loginAs("ann");
    refreshAndWait();
    data()->setCurrentWorkspace(PrivateSimulations);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Simulations"));
    // Used and free add up to the whole storage: 1.5 MB + 8.5 MB = 10 MB.
    EXPECT_TRUE(drawnText().contains("1.5MBused,8.5MBfree")) << drawnText().describe();

    data()->setCurrentWorkspace(CommunitySimulations);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Community"));
    EXPECT_TRUE(drawnText().contains("Size")) << "other workspaces show their size";
    EXPECT_FALSE(drawnText().contains("Storage"));
}

TEST_F(BrowserDetailsTest, folderShowsItsCountsAndOnlyOwnFoldersGetButtons)
{
    loginAs("ann");
    refreshAndWait();
    selectFolder(PrivateSimulations, {"Swarms"});
    for (auto text : {"Swarms", "Simulations", "3", "Reactions", "Rename", "Delete"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text << " in " << drawnText().describe();
    }
    hoverText("\xef\x87\xa0");
    EXPECT_TRUE(runFramesUntil([&] { return drawnText().contains("Changevisibility:Community"); }));

    selectFolder({NetworkResourceType_Simulation, WorkspaceType_Featured}, {"Swarms"});
    EXPECT_TRUE(drawnText().contains("Rename"));
    EXPECT_FALSE(drawnText().contains("\xef\x87\xa0")) << "featured folders keep their visibility";

    writeLibrarySimulation("runs/first");
    listLocalFiles();
    // The fixture sets no reply for the logout, so it is added here before the call.
    _environment._server.setReply("/logout", {.body = R"({"result": true})"});
    NetworkService::get().logout();
    selectFolder(LocalSimulations, {"runs"});
    // Local folders keep their buttons after the logout, unlike uploads, which need their owner
    // logged in.
    EXPECT_TRUE(drawnText().contains("Rename"));
    EXPECT_TRUE(drawnText().contains("Delete"));
    EXPECT_FALSE(drawnText().contains("Reactions"));
}
