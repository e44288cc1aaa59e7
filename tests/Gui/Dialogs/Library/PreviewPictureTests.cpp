/*
 * Checks how preview pictures are made from creatures or from bytes, and when the preview shows
 * them. The tests create or decode a picture, let a window draw it for two frames and look for its
 * caption, which serves as the sign that a picture is shown. The encoded bytes are compared
 * separately, because they can be kept even when nothing can be drawn. Cases without a picture
 * expect an empty result, with a log message where the picture could not be decoded or the view is
 * not set up.
 */
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Base/LoggingService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/PreviewPictureService.h"
#include "Gui/Dialogs/Library/PreviewPictureData.h"
#include "GuiTestHarness.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    class PreviewPictureTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            SimulationFacade::get()->newSimulation(0, {64, 32}, SimulationParameters());
        }
        void TearDown() override
        {
            // Has to come before the next frame: a test may have set content that refers to its
            // own local variables, which no longer exist here. The empty frame then runs before
            // the preview is cleared and the simulation is closed.
            setContent({});
            runFrame();
            _preview.clear();
            SimulationFacade::get()->closeSimulation();
            GuiTest::TearDown();
        }

        void showPreview(std::optional<std::string> const& caption)
        {
            // The caption is captured by value because the content runs in later frames, after
            // this method has returned.
            setContent([this, caption] {
                ImGui::SetNextWindowPos({10, 10});
                ImGui::SetNextWindowSize({500, 400});
                ImGui::Begin("Preview");
                _preview.process(450, caption);
                ImGui::End();
            });
            runFrames(2);
        }

        // A creature of two cells and one of a single cell.
        static std::vector<PreviewDesc> creatures()
        {
            PreviewDesc pair{.cells = {{.pos = {-1, 0}, .color = 3}, {.pos = {1, 0}, .color = 3}}, .connections = {{.pos1 = {-1, 0}, .pos2 = {1, 0}}}};
            PreviewDesc single{.cells = {{.pos = {0, 0}, .color = 0}}};
            return {pair, single};
        }

        PreviewPictureData _preview;
    };
}

TEST_F(PreviewPictureTest, creaturesBecomeA600By400JpegThatTheDialogShowsWithItsCaption)
{
    std::optional<std::string> encoded;
    setContent([&] { encoded = PreviewPictureService::get().createFromDescs(creatures()); });
    runFrame();
    ASSERT_TRUE(encoded);
    ASSERT_GT(encoded->size(), 2u);
    // A JPEG stream starts with the bytes FF D8.
    EXPECT_EQ('\xff', (*encoded)[0]);
    EXPECT_EQ('\xd8', (*encoded)[1]) << "a JPEG";
    auto texture = RenderingFacade::get()->loadTextureFromMemory(*encoded);
    EXPECT_EQ(600, texture.width);
    EXPECT_EQ(400, texture.height);
    // The texture was loaded by this test only to read its size, so the test releases it too.
    RenderingFacade::get()->deleteTextureData(texture);

    _preview.decode(*encoded);
    showPreview("Current genome");
    EXPECT_TRUE(drawnText().contains("Current genome"));
    EXPECT_EQ(*encoded, _preview.getEncoded());

    _preview.decode(*encoded);
    showPreview(std::nullopt);
    EXPECT_FALSE(drawnText().contains("Current genome")) << "no caption asked for";
}

TEST_F(PreviewPictureTest, aGenomesCreaturesAreDrawnLiveAndHandedOnAsJpegUnlessNoneHasCells)
{
    auto withEmpty = creatures();
    // A creature without cells at the front shows that it does not keep the others from being
    // drawn.
    withEmpty.insert(withEmpty.begin(), PreviewDesc());
    _preview.createFromDescs(withEmpty);
    auto const& encoded = _preview.getEncoded();
    ASSERT_GT(encoded.size(), 2u);
    EXPECT_EQ("\xff\xd8", encoded.substr(0, 2)) << "a JPEG of the creatures";
    showPreview("Current genome");
    EXPECT_TRUE(drawnText().contains("Current genome"));

    // The list is not empty, but none of its creatures has a cell. The picture from before must go
    // as well, along with its caption.
    _preview.createFromDescs({PreviewDesc(), PreviewDesc()});
    EXPECT_TRUE(_preview.getEncoded().empty());
    showPreview("Current genome");
    EXPECT_FALSE(drawnText().contains("Current genome")) << "nothing to draw";
}

TEST_F(PreviewPictureTest, nothingToDrawGivesNoPicture)
{
    // Starts with a value, so that an empty result can only come from the call.
    std::optional<std::string> fromNothing = "unset";
    setContent([&] { fromNothing = PreviewPictureService::get().createFromDescs({}); });
    runFrame();
    EXPECT_EQ(std::nullopt, fromNothing);
}

TEST_F(PreviewPictureTest, bytesThatAreNoPictureAreKeptButNotShown)
{
    // The bytes are handed back unchanged although they cannot be decoded; only the drawing and
    // the caption are left out, and the failure is logged.
    _preview.decode("not a picture");
    showPreview("Saved picture");
    EXPECT_FALSE(drawnText().contains("Saved picture"));
    EXPECT_EQ("not a picture", _preview.getEncoded());
    EXPECT_NE(std::string::npos, LoggingService::get()->getMessagesAsText().find("preview picture could not be decoded"));

    _preview.decode("");
    showPreview("Saved picture");
    EXPECT_FALSE(drawnText().contains("Saved picture"));
}

TEST_F(PreviewPictureTest, viewPictureBeforeTheViewIsSetUpFailsWithoutCrashing)
{
    EXPECT_EQ(std::nullopt, PreviewPictureService::get().createFromCurrentView());
    EXPECT_NE(
        std::string::npos, LoggingService::get()->getMessagesAsText().find("preview picture could not be created: The simulation view is not set up yet."))
        << LoggingService::get()->getMessagesAsText();
    // The same failure through the preview's data ends in empty bytes instead of an empty
    // optional.
    _preview.createFromCurrentView();
    EXPECT_TRUE(_preview.getEncoded().empty());
}
