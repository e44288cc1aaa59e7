/*
 * Draws single browser widgets in a bare window and checks what a click does to the resource, the
 * browser data and the test server. Each test passes its drawing code to drawInWindow, which
 * installs it as frame content and lets the controller work after it. The mouse helpers then act
 * on the texts found in the last frame, and the effects are read from the drawn text, the server's
 * requests or the environment's records.
 */
#include <imgui.h>

#include "Gui/Browser/BrowserWidgetHelper.h"

#include "BrowserServerTest.h"
#include "BrowserTestResources.h"
#include "GuiTestHarness.h"

namespace
{
    auto constexpr HeartIcon = "\xef\x80\x84";

    // Browser widgets drawn in real frames, over the controller and the persister talking to the test server.
    class BrowserWidgetTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            _environment.setUp([this] { _environment._server.setReply("/togglelikesimulationanonymously", {.body = R"({"result": true})"}); });
        }
        void TearDown() override
        {
            _environment.tearDown();
            GuiTest::TearDown();
        }

        static BrowserData const& data() { return BrowserController::get().getBrowserData(); }

        // The content stays installed after this returns. The tests capture locals by reference,
        // so these must be declared before the call and outlive the last frame that is run.
        void drawInWindow(std::function<void()> const& content)
        {
            setContent([content] {
                ImGui::SetNextWindowPos(ImVec2(50, 50));
                ImGui::SetNextWindowSize(ImVec2(500, 400));
                ImGui::Begin("Browser widgets");
                content();
                ImGui::End();
                // Processed after the widgets, so a reaction given in this frame is already known
                // to the controller here.
                BrowserController::get().process();
            });
            runFrames(2);
        }

        // Bounded by 500 frames, not by time, and the condition is first checked after one frame.
        bool runFramesUntil(std::function<bool()> const& condition)
        {
            for (int frame = 0; frame < 500; ++frame) {
                runFrame();
                if (condition()) {
                    return true;
                }
            }
            return false;
        }

        BrowserServerEnvironment _environment;
    };
}

TEST_F(BrowserWidgetTest, heartButtonGivesAndTakesBackTheReactionOnTheServer)
{
    auto resource = makeResource("17", "fish");
    drawInWindow([&] { BrowserWidgetHelper::processHeartButton(data(), resource, true); });
    auto heartWithCount = [](int count) { return std::string(HeartIcon) + " " + std::to_string(count); };
    ASSERT_TRUE(drawnText().contains(heartWithCount(0))) << drawnText().describe();

    // The tooltip needs the mouse to rest on the button, hence the extra frames before its text is
    // read.
    hoverText(heartWithCount(0));
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Click: give a heart, no account needed")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Right click: choose another reaction"));

    clickText(heartWithCount(0));
    // The request reaches the server outside the frame's own flow, so the test waits for its
    // arrival; the two frames after that let the button show the new count.
    ASSERT_TRUE(runFramesUntil([&] { return !_environment._server.getRequests("/togglelikesimulationanonymously").empty(); }));
    runFrames(2);
    // The widget works on the same shared resource object, so its count can be read here directly.
    EXPECT_EQ(1, resource->getTotalReactions());
    EXPECT_TRUE(drawnText().contains(heartWithCount(1))) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Click: take back your reaction")) << drawnText().describe();
    auto request = _environment._server.getRequests("/togglelikesimulationanonymously").front();
    EXPECT_EQ("17", request.fields.find("simId")->second);
    EXPECT_EQ("1", request.fields.find("likeType")->second);
}

TEST_F(BrowserWidgetTest, rightClickOnThePictureHeartAsksForTheReactionPopup)
{
    auto resource = makeResource("17", "fish");
    // Four reactions of type 3 and none of another type make a total of 4, which is the number
    // drawn beside the heart.
    resource->numLikesByEmojiType = {{3, 4}};
    drawInWindow([&] {
        auto pictureStart = ImGui::GetCursorScreenPos();
        BrowserWidgetHelper::processPreviewPicture(nullptr, 300);
        // The heart is placed relative to the picture's start, taken before drawing because the
        // picture moves the cursor on. The point passed lies 300 to the right, the picture's full
        // width, and 200 down.
        BrowserWidgetHelper::processPictureHeart(data(), resource, ImVec2(pictureStart.x + 300, pictureStart.y + 200));
    });
    EXPECT_TRUE(drawnText().contains("loading..."));
    auto heart = drawnText().find(" 4");
    // Has to hold before findTextCenter is dereferenced below, since a text that is not drawn has
    // no center.
    ASSERT_TRUE(heart) << drawnText().describe();

    moveMouse(*findTextCenter(" 4"));
    runFrame();
    // Press and release fall into separate frames, so ImGui sees the button held down for one
    // frame and then let go.
    setMouseButton(ImGuiMouseButton_Right, true);
    runFrame();
    setMouseButton(ImGuiMouseButton_Right, false);
    runFrame();

    EXPECT_TRUE(data()->isReactionPopupRequested());
    ASSERT_NE(nullptr, data()->getReactionPopupTreeTO());
    EXPECT_EQ("17", data()->getReactionPopupTreeTO()->getLeaf().rawTO->id);
    EXPECT_EQ(4, resource->getTotalReactions()) << "a right click gives no reaction";
}

// The autosave's id is a file path and gets an open button; the private upload's id is a server id
// and gets a download button, although both are simulations drawn by the same function.
TEST_F(BrowserWidgetTest, openButtonForLocalFilesAndDownloadButtonForServerResources)
{
    auto autosave = BrowserWidgetHelper::createLeafTreeTO(makeResource((_environment._folder / "a.sim").string(), "a", WorkspaceType_Autosave));
    auto upload = BrowserWidgetHelper::createLeafTreeTO(makeResource("19", "draft", WorkspaceType_Private));
    BrowserPicture const noPicture;
    drawInWindow([&] {
        // Each button has its own ID scope, because two buttons with equal labels in one window
        // would otherwise share an ImGui ID and clash.
        ImGui::PushID(1);
        BrowserWidgetHelper::processOpenOrDownloadButton(data(), autosave);
        ImGui::PopID();
        ImGui::PushID(2);
        BrowserWidgetHelper::processOpenOrDownloadButton(data(), upload);
        ImGui::PopID();
        // A picture object without content reads "no preview", whereas the null pointer in the
        // test above reads "loading...".
        BrowserWidgetHelper::processPreviewPicture(&noPicture, 240);
    });
    EXPECT_TRUE(drawnText().contains("no preview"));

    clickText("\xef\x81\xbc");
    EXPECT_TRUE(drawnText().contains("Open")) << drawnText().describe();
    EXPECT_EQ((std::vector<std::filesystem::path>{_environment._folder / "a.sim"}), _environment._openedSimulations);

    clickText("\xef\x80\x99");
    EXPECT_TRUE(drawnText().contains("Download")) << drawnText().describe();
    // Stops the test if there is not exactly one download, so the access to element 0 below stays
    // within the list.
    ASSERT_EQ(1u, _environment._downloads.size());
    EXPECT_EQ("19", _environment._downloads[0].resourceId);
}
