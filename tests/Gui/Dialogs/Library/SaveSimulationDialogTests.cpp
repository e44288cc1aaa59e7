/*
 * Checks the dialog that saves a simulation or genome to the library or another location, or
 * uploads it. The tests open it with a preset name and target, then either ask for the computed
 * outcome directly or click through the drawn dialog and look at the library folder or the
 * requests received by a test server. Saves and uploads finish in later frames, so the tests wait
 * for a condition instead of a fixed number of frames. The shared test areas stand in for the
 * genome editor and the browser, and tests that change them reset them at the end.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Base/PictureService.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "LibraryTestSupport.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"
#include "TestGuiAreas.h"
#include "TestServer/TestServer.h"
#include "TestServerLogin.h"

namespace
{
    // The bytes before the words belong to the button labels. The word "Save" alone would also fit
    // the title "Save simulation".
    auto const SaveLabel = "\xef\x83\x87  Save";
    auto const ReplaceLabel = "\xef\x83\x87  Replace";
    auto const UploadPrivatelyLabel = "\xef\x80\xa3  Upload privately";

    class SaveSimulationDialogTests : public LibraryTest
    {
    protected:
        void SetUp() override
        {
            LibraryTest::SetUp();
            // The network service must know the test server's address before a test logs in or
            // uploads.
            NetworkService::get().init();
            NetworkService::get().setServerAddress(server.getAddress());
            LocalLibraryController::get().init();
            NetworkTransferController::get().init();
            static_cast<MainLoopEntity&>(dialog).init();
            // The two controllers run before the dialogs, so progress they make in a frame is
            // there when the dialogs are processed. The login dialog takes part because an upload
            // without a login leads to it.
            setLibraryContent([this] {
                LocalLibraryController::get().process();
                NetworkTransferController::get().process();
                static_cast<MainLoopEntity&>(dialog).process();
                static_cast<MainLoopEntity&>(LoginDialog::get()).process();
            });
            runFrame();
        }

        void TearDown() override
        {
            // The network service is shared by the tests, so a login left behind would change what
            // the next test sees.
            NetworkService::get().logout();
            LibraryTest::TearDown();
        }

        // A creature of the given number of cells in a row.
        static PreviewDesc creatureOfCells(int numCells)
        {
            PreviewDesc result;
            for (int index = 0; index < numCells; ++index) {
                result.cells.push_back({.pos = {static_cast<float>(index), 0}, .color = 2});
                // Connects each cell with the one before it, so n cells get n - 1 connections:
                // three cells are joined as 0-1 and 1-2, and a single cell has none.
                if (index > 0) {
                    result.connections.push_back({.pos1 = {static_cast<float>(index - 1), 0}, .pos2 = {static_cast<float>(index), 0}});
                }
            }
            return result;
        }

        // The preview area above its caption, as the screen shows it.
        std::vector<std::array<int, 3>> previewPixels(PictureData const& picture) const
        {
            auto caption = drawnText().find("Current genome");
            EXPECT_TRUE(caption.has_value()) << drawnText().describe();
            std::vector<std::array<int, 3>> result;
            // Without the caption there is no anchor for the area. The empty result counts as
            // showing no cell.
            if (!caption) {
                return result;
            }
            // The area is 380 pixels wide and 200 high, starts at the caption's left edge and ends
            // 10 pixels above it. Reading every second pixel in both directions gives 190 * 100 =
            // 19000 samples, always in the same order, so two results can be compared directly.
            auto left = static_cast<int>(caption->first.x);
            auto bottom = static_cast<int>(caption->first.y) - 10;
            for (int y = bottom - 200; y < bottom; y += 2) {
                for (int x = left; x < left + 380; x += 2) {
                    result.push_back(pixelAt(picture, x, y));
                }
            }
            return result;
        }

        static bool showsACell(std::vector<std::array<int, 3>> const& pixels)
        {
            // A pixel counts as part of a cell when its three channels add up to more than 200:
            // (70, 70, 70) gives 210 and counts, (60, 60, 60) gives 180 and is taken as
            // background.
            return std::any_of(pixels.begin(), pixels.end(), [](auto const& pixel) { return pixel[0] + pixel[1] + pixel[2] > 200; });
        }

        TestServer server;
        SaveSimulationDialog& dialog = SaveSimulationDialog::get();
    };
}

TEST_F(SaveSimulationDialogTests, aGenomeShowsItsCreaturesDrawnLiveAndWithoutCellsNothing)
{
    // A reference into the shared test area, so each assignment below changes what the genome
    // editor offers at the next opening.
    auto& creatures = TestGuiAreas::get().genomeEditor.currentPreviewDescs;
    creatures = {creatureOfCells(1)};
    // The first argument selects what is saved: 1 leads to "Save genome", 0 in the other tests to
    // "Save simulation".
    dialog.open(1, std::nullopt, "seeds/small", SaveSimulationDialog::SaveTarget_ThisComputer);
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Save genome")) << drawnText().describe();
    auto small = previewPixels(runFramesUntilWindowShows([this](PictureData const& picture) { return showsACell(previewPixels(picture)); }));
    ASSERT_TRUE(showsACell(small)) << "the creature is drawn";
    clickText("Cancel");
    runFrames(3);

    creatures = {creatureOfCells(7)};
    dialog.open(1, std::nullopt, "seeds/grown", SaveSimulationDialog::SaveTarget_ThisComputer);
    runFrames(2);
    auto grown = previewPixels(runFramesUntilWindowShows([&](PictureData const& picture) {
        auto pixels = previewPixels(picture);
        // Waiting for a visible cell alone could end on a frame that still shows the first
        // creature, so the pixels must differ from the first picture too.
        return showsACell(pixels) && pixels != small;
    }));
    EXPECT_NE(small, grown) << "the grown creature is drawn from its cells";
    EXPECT_TRUE(showsACell(grown));
    clickText("Cancel");
    runFrames(3);

    // Two creatures without cells rather than an empty list: what counts is whether there is a
    // cell to draw.
    creatures = {PreviewDesc(), PreviewDesc()};
    dialog.open(1, std::nullopt, "seeds/empty", SaveSimulationDialog::SaveTarget_ThisComputer);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Save genome"));
    EXPECT_FALSE(drawnText().contains("Current genome")) << "creatures without cells leave the picture empty";
    clickText("Cancel");
    runFrames(3);
    // The test area outlives this test, so the creatures are removed for the tests that follow.
    TestGuiAreas::reset();
}

TEST_F(SaveSimulationDialogTests, savingToThisComputerWritesTheLibraryFileAndThenOffersToReplaceIt)
{
    dialog.open(0, std::nullopt, "runs/first", SaveSimulationDialog::SaveTarget_ThisComputer);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Save simulation"));
    EXPECT_TRUE(dialog.computeOutcome().canConfirm);
    EXPECT_FALSE(dialog.computeOutcome().replacesFile);
    clickText(SaveLabel);
    // Both conditions are needed: the file is written by the controller, while the dialog closes
    // on its own some frames later.
    runFramesUntil([] { return !LocalLibraryController::get().isSaving() && !SaveSimulationDialog::get().isOpen(); }, "the library save");
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "runs" / "first.sim"));

    // Waits until the library lists the new file, so that the dialog is opened again with the file
    // known.
    runFramesUntil([] { return !LocalLibraryController::get().getLibraryEntries().simulations.empty(); }, "the scan");
    dialog.open(0, std::nullopt, "runs/first", SaveSimulationDialog::SaveTarget_ThisComputer);
    runFrames(2);
    auto outcome = dialog.computeOutcome();
    EXPECT_TRUE(outcome.replacesFile);
    ASSERT_TRUE(outcome.message.has_value());
    // Only the beginning is compared, because the rest contains the time of the save and differs
    // from run to run.
    EXPECT_TRUE(outcome.message->starts_with("The file already exists (saved ")) << *outcome.message;
    EXPECT_TRUE(drawnText().contains(ReplaceLabel));
    clickText("Cancel");
    runFrames(3);
}

TEST_F(SaveSimulationDialogTests, namesTheLibraryRejectsDisableSaving)
{
    struct Case
    {
        std::string preset;
        std::optional<std::string> message;
    };
    // A preset that ends in a slash names a folder but no file. It blocks saving without a
    // message, unlike the two names that break a rule.
    for (auto const& [preset, message] : std::vector<Case>{
             {"runs/", std::nullopt},
             {"world.genome", "The name of a simulation must not end with .genome"},
             {"what?", "A name must not contain < > : \" \\ | ? * and must not begin or end with a dot or a space"},
         }) {
        // The dialog is opened again for each row without closing it, and the outcome is read
        // before a frame is drawn. It must therefore follow from the preset itself.
        dialog.open(0, std::nullopt, preset, SaveSimulationDialog::SaveTarget_ThisComputer);
        auto outcome = dialog.computeOutcome();
        EXPECT_FALSE(outcome.canConfirm) << preset;
        EXPECT_EQ(message, outcome.message) << preset;
    }
    // Only now is the dialog drawn, which the click on Cancel needs.
    runFrames(2);
    clickText("Cancel");
    runFrames(3);
}

TEST_F(SaveSimulationDialogTests, uploadsReachTheServerInTheWorkspaceOfTheirTarget)
{
    loginAtTestServer(server);
    server.setReply("/uploadsimulation", {.body = R"({"result": true, "simId": "id-9"})"});
    struct Case
    {
        SaveSimulationDialog::SaveTarget target;
        std::string label;
        std::string workspace;
        std::string confirmation;
    };
    // The target decides the workspace number sent in the request, "2" for private and "0" for the
    // community, as well as the wording of the confirmation.
    for (auto const& [target, label, workspace, confirmation] : std::vector<Case>{
             {SaveSimulationDialog::SaveTarget_Private, UploadPrivatelyLabel, "2", "\"ann/world\" is now in My uploads. Only you can see it."},
             {SaveSimulationDialog::SaveTarget_Community,
              "\xef\x82\x93  Share with the community",
              "0",
              "\"ann/world\" is now visible in the Community workspace. It has also been posted on the KIVO Discord."},
         }) {
        // Forgets the upload of the previous row, so that exactly one request is expected in each
        // round.
        server.clearRequests();
        dialog.open(0, std::nullopt, "ann/world", target);
        runFrames(2);
        clickText(label);
        runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the upload confirmation");
        auto uploads = server.getRequests("/uploadsimulation");
        ASSERT_EQ(1, uploads.size());
        // Looks up a part of the upload by name. A missing part gives an empty string, which then
        // fails the comparison with the expected value.
        auto field = [&](std::string const& name) {
            for (auto const& part : uploads.front().parts) {
                if (part.name == name) {
                    return part.content;
                }
            }
            return std::string();
        };
        EXPECT_EQ("ann/world", field("simName"));
        EXPECT_EQ(workspace, field("workspace"));
        EXPECT_EQ(confirmation, GenericMessageDialog::get().getMessage());
        runFrames(2);
        // The confirmation has to be closed before the next row, or the wait for it would end at
        // once on the old message.
        clickText("OK");
        runFrames(3);
    }
}

TEST_F(SaveSimulationDialogTests, anUploadWithoutLoginOpensTheLoginDialogAndOtherLocationOpensTheFileDialog)
{
    // Here the target is the second argument and the last one is empty, the other way round from
    // the tests above. Without a login the save dialog does not open at all; the login dialog
    // takes its place.
    dialog.open(0, SaveSimulationDialog::SaveTarget_Community, "", std::nullopt);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_TRUE(LoginDialog::get().isOpen());
    runFrames(2);
    // Closes the login dialog, so that it is out of the way for the second half.
    clickText("Cancel");
    runFrames(3);

    dialog.open(0, SaveSimulationDialog::SaveTarget_OtherLocation, "", std::nullopt);
    runFrames(2);
    clickText("\xef\x83\x87  Save...");
    runFrames(4);
    EXPECT_FALSE(dialog.isOpen());
    // The text "File name" is the sign that the file dialog has replaced the save dialog.
    EXPECT_TRUE(drawnText().contains("File name")) << drawnText().describe();
    clickText("Cancel");
    runFrames(2);
}

TEST_F(SaveSimulationDialogTests, anExistingUploadOfTheTargetsWorkspaceIsTheOneReplaced)
{
    loginAtTestServer(server);
    auto upload = [](std::string const& id, std::string const& timestamp, WorkspaceType workspace) {
        auto result = std::make_shared<_NetworkResourceRawTO>();
        result->id = id;
        result->timestamp = timestamp;
        result->workspaceType = workspace;
        result->resourceName = "ann/world";
        return result;
    };
    // Offers one upload in each workspace under the same name, the community one first. Taking
    // simply the first match would therefore fail the private row. Other names have no uploads.
    TestGuiAreas::get().browser.ownResources = [&](int, std::string const& name) {
        return name == "ann/world"
            ? std::vector<
                NetworkResourceRawTO>{upload("public", "2026-01-02 10:00", WorkspaceType_Community), upload("private", "2025-05-06 10:00", WorkspaceType_Private)}
            : std::vector<NetworkResourceRawTO>{};
    };
    struct Case
    {
        SaveSimulationDialog::SaveTarget target;
        std::string id;
        bool shared;
        std::string message;
    };
    // The differing dates show which upload was chosen; the message takes the day from the
    // timestamp and leaves out the time.
    for (auto const& [target, id, shared, message] : std::vector<Case>{
             {SaveSimulationDialog::SaveTarget_Private, "private", false, "Replaces your upload of 2025-05-06 and keeps its reactions"},
             {SaveSimulationDialog::SaveTarget_Community, "public", true, "Replaces your upload of 2026-01-02 and keeps its reactions"},
         }) {
        dialog.open(0, std::nullopt, "ann/world", target);
        auto outcome = dialog.computeOutcome();
        EXPECT_EQ(std::optional<std::string>(id), outcome.existingUploadId);
        EXPECT_EQ(shared, outcome.existingUploadShared);
        EXPECT_EQ(std::optional<std::string>(message), outcome.message);
    }
    // Now only a private upload exists while the target is the community. It is still the one
    // replaced, and the message says that it stays in My uploads with its visibility.
    TestGuiAreas::get().browser.ownResources = [&](int, std::string const&) {
        return std::vector<NetworkResourceRawTO>{upload("private", "2025-05-06 10:00", WorkspaceType_Private)};
    };
    dialog.open(0, std::nullopt, "ann/world", SaveSimulationDialog::SaveTarget_Community);
    EXPECT_EQ(
        std::optional<std::string>("Replaces your upload of 2025-05-06 in My uploads, which keeps its visibility and reactions"),
        dialog.computeOutcome().message);
    TestGuiAreas::reset();
    runFrames(2);
    clickText("Cancel");
    runFrames(3);
}

TEST_F(SaveSimulationDialogTests, sharingShowsThePictureStoredBesideTheFileAndUploadsIt)
{
    loginAtTestServer(server);
    server.setReply("/uploadsimulation", {.body = R"({"result": true, "simId": "id-9"})"});
    auto path = libraryFolder / "runs" / "first.sim";
    std::filesystem::create_directories(path.parent_path());
    // Sharing starts from a file in the library, so a simulation is written there first, still
    // without a picture.
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(path, SimulationDesc()));
    dialog.openToShare(0, path, "runs/first", "");
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Share simulation"));
    EXPECT_FALSE(drawnText().contains("Saved picture")) << "no picture, no caption";
    clickText("Cancel");
    runFrames(3);

    // Builds a plain dark red picture: 600 * 400 pixels with three bytes each make 720000 bytes,
    // and the loop sets the first byte of each pixel, at index 0, 3, 6 and so on.
    PictureData red{{600, 400}, {}};
    red.pixels.assign(600 * 400 * 3, 0);
    for (size_t index = 0; index < red.pixels.size(); index += 3) {
        red.pixels[index] = 200;
    }
    auto picture = PictureService::get().createUploadPreview(red);
    ASSERT_TRUE(LocalLibraryService::get().savePicture(path, picture));
    // The dialog is opened anew after the picture has been stored, so that it can pick it up.
    dialog.openToShare(0, path, "runs/first", "");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Saved picture")) << drawnText().describe();

    clickText("\xef\x82\x93  Share with the community");
    runFramesUntil([&] { return !server.getRequests("/uploadsimulation").empty(); }, "the upload");
    auto uploads = server.getRequests("/uploadsimulation");
    std::string uploadedPicture;
    for (auto const& part : uploads.front().parts) {
        if (part.name == "picture") {
            uploadedPicture = part.content;
        }
    }
    // Compared with == inside EXPECT_TRUE, which keeps the binary data out of the output when the
    // test fails.
    EXPECT_TRUE(picture == uploadedPicture) << "the stored picture is uploaded unchanged";
    // The request reaches the server before the client has handled the reply, so the test also
    // waits for the confirmation and closes it.
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the upload confirmation");
    runFrames(2);
    clickText("OK");
    runFrames(3);
}
