/*
 * Checks that the emoji pictures of the atlas really reach the screen and not merely that
 * something is drawn in their place. drawnEmojis() reads the draw data of the last frame to learn
 * where each emoji lies, and expectEmojiShown() then looks for the emoji's colour in the pixels of
 * that rectangle. The test does this for the reaction choice and then for the table drawn alone.
 * Because the rectangles belong to one frame, the content must not move between the two steps.
 */
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <imgui.h>

#include "Gui/Browser/BrowserTableWidget.h"
#include "Gui/Browser/BrowserWidgetHelper.h"

#include "BrowserWindowTest.h"

namespace
{
    // Emoji types are the numbers that hasEmoji() and getEmojiTexture() take. These two differ
    // clearly in colour, so a mix-up of pictures would fail the pixel tests.
    int constexpr HeartEmoji = 1;
    int constexpr ThumbsUpEmoji = 33;

    using ScreenRect = std::pair<ImVec2, ImVec2>;
    using PixelTest = std::function<bool(std::array<int, 3> const&)>;

    // The limits for green keep the two tests apart, below 110 here and above 150 in isYellow:
    // (220, 40, 40) passes only this one, (255, 200, 60) only the other.
    bool isRed(std::array<int, 3> const& rgb)
    {
        return rgb[0] > 180 && rgb[1] < 110 && rgb[2] < 110;
    }
    bool isYellow(std::array<int, 3> const& rgb)
    {
        return rgb[0] > 200 && rgb[1] > 150 && rgb[2] < 110;
    }

    class BundledEmojiAtlasTests : public BrowserWindowTest
    {
    protected:
        // Where the last frame drew each emoji of the atlas, by emoji type. Dear ImGui draws an image as one quad
        // (4 vertices, 6 indices) whose first vertex holds the upper left texture coordinates.
        static std::map<int, ScreenRect> drawnEmojis()
        {
            std::map<int, ScreenRect> result;
            // The emojis share one texture, so the heart's texture id stands for the whole atlas,
            // and commands with another texture can be skipped.
            auto atlasId = reinterpret_cast<ImTextureID>(data()->getEmojiTexture(HeartEmoji).textureId);
            auto drawData = ImGui::GetDrawData();
            for (int listIndex = 0; listIndex < drawData->CmdListsCount; ++listIndex) {
                auto const* list = drawData->CmdLists[listIndex];
                for (auto const& command : list->CmdBuffer) {
                    if (command.UserCallback || command.TextureId != atlasId) {
                        continue;
                    }
                    // Only complete groups of six indices are read: with an offset of 30 and 12
                    // elements the quads start at 30 and 36.
                    for (unsigned int index = command.IdxOffset; index + 6 <= command.IdxOffset + command.ElemCount; index += 6) {
                        // Starts with the corners swapped to the extremes, so that the first
                        // vertex sets both.
                        ImVec2 min(FLT_MAX, FLT_MAX);
                        ImVec2 max(-FLT_MAX, -FLT_MAX);
                        for (unsigned int corner = 0; corner < 6; ++corner) {
                            // Indices count from the command's own vertex offset; without adding
                            // it, vertices of another command could be read.
                            auto const& vertex = list->VtxBuffer[command.VtxOffset + list->IdxBuffer[index + corner]];
                            min = ImVec2(std::min(min.x, vertex.pos.x), std::min(min.y, vertex.pos.y));
                            max = ImVec2(std::max(max.x, vertex.pos.x), std::max(max.y, vertex.pos.y));
                        }
                        auto const& upperLeft = list->VtxBuffer[command.VtxOffset + list->IdxBuffer[index]].uv;
                        // Types are tried from 0 up to the first missing one, so the atlas must
                        // have no gaps. The coordinates are floats and are compared with a small
                        // tolerance.
                        for (int emojiType = 0; data()->hasEmoji(emojiType); ++emojiType) {
                            auto emoji = data()->getEmojiTexture(emojiType);
                            if (std::abs(emoji.uv0[0] - upperLeft.x) < 1e-4f && std::abs(emoji.uv0[1] - upperLeft.y) < 1e-4f) {
                                // If an emoji is drawn several times, the last place found
                                // replaces the earlier ones.
                                result[emojiType] = {min, max};
                            }
                        }
                    }
                }
            }
            return result;
        }

        // At least a quarter of the rectangle's pixels pass the test: the emoji's picture, not the background.
        static bool showsColor(PictureData const& picture, ScreenRect const& rect, PixelTest const& pixelTest)
        {
            int matching = 0;
            int total = 0;
            for (auto y = static_cast<int>(rect.first.y); y < static_cast<int>(rect.second.y); ++y) {
                for (auto x = static_cast<int>(rect.first.x); x < static_cast<int>(rect.second.x); ++x) {
                    ++total;
                    matching += pixelTest(pixelAt(picture, x, y)) ? 1 : 0;
                }
            }
            // Whole numbers avoid a division: of 400 pixels at least 100 have to match. An empty
            // rectangle counts as not shown.
            return total > 0 && matching * 4 >= total;
        }

        void expectEmojiShown(std::map<int, ScreenRect> const& emojis, int emojiType, PixelTest const& pixelTest, std::string const& where)
        {
            auto found = emojis.find(emojiType);
            ASSERT_TRUE(found != emojis.end()) << where << ": emoji " << emojiType << " not drawn in\n" << drawnText().describe();
            // The drawn picture may take some frames to appear in the window, so frames run until
            // the colour is found or the helper gives up; the check afterwards decides.
            auto picture = runFramesUntilWindowShows([&](PictureData const& shown) { return showsColor(shown, found->second, pixelTest); });
            EXPECT_TRUE(showsColor(picture, found->second, pixelTest)) << where << ": emoji " << emojiType << " drawn without its picture";
        }
    };
}

TEST_F(BundledEmojiAtlasTests, theReactionsOfAResourceAndTheReactionChoiceShowTheirEmojiPictures)
{
    // Together the two checks fix the range of types at 0 to 48, which is also where the search
    // loop in drawnEmojis() ends.
    ASSERT_TRUE(data()->hasEmoji(48)) << "the atlas beside the executable holds every emoji the reaction choice offers";
    ASSERT_FALSE(data()->hasEmoji(49));

    // The reaction choice opens with the heart and the thumbs up first.
    data()->setReactionPopupTreeTO(BrowserWidgetHelper::createLeafTreeTO(data()->findRawTOById("17")));
    // The resource is set before the popup is requested, so the popup knows what the reaction is
    // for when it opens.
    data()->setReactionPopupRequested(true);
    runFrames(2);
    ASSERT_TRUE(shows("Choose a reaction"));
    auto offered = drawnEmojis();
    expectEmojiShown(offered, HeartEmoji, isRed, "reaction choice");
    expectEmojiShown(offered, ThumbsUpEmoji, isYellow, "reaction choice");

    // "school" holds two hearts: the table shows the heart's picture after the count. The table is drawn alone,
    // so that its reactions column lies on the small test screen.
    auto table = _BrowserTableWidget::create(data());
    // The lambda holds its own copy of the table handle, because it is called again in each later
    // frame.
    setContent([table] {
        BrowserController::get().process();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({WindowWidth, WindowHeight});
        ImGui::Begin("Table", nullptr, ImGuiWindowFlags_NoDecoration);
        table->process();
        ImGui::End();
    });
    runFrames(3);
    ASSERT_TRUE(shows("school")) << drawnText().describe();
    // The rectangles are read anew, since those of the reaction choice belong to a layout that is
    // no longer drawn.
    expectEmojiShown(drawnEmojis(), HeartEmoji, isRed, "table");
}
