/*
 * Runs the gallery in real frames and checks its tile layout, paging, order, and its selection by
 * mouse and keyboard. Tests put records straight into the shared browser data, while picture
 * requests go to the test server and downloads are recorded by the environment. In a frame the
 * gallery is drawn first, then the picture cache and the controller do their work, so the effect
 * of a new list or a click is looked for after further frames.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Gui/Browser/BrowserGalleryWidget.h"
#include "Gui/Browser/BrowserWidgetHelper.h"

#include "BrowserServerTest.h"
#include "BrowserTestResources.h"
#include "FakeRenderingFacade.h"
#include "GuiTestHarness.h"

namespace
{
    WorkspaceId const PublicSimulations{NetworkResourceType_Simulation, WorkspaceType_Community};

    // The gallery in a window of its own, over the browser data and a picture cache fed by the test server.
    class BrowserGalleryTest : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            // Four zero bytes are a reply with an entry count of 0, so the server has no picture
            // for any id. The string is built with an explicit length because a literal would end
            // at its first zero byte.
            _environment.setUp([this] { _environment._server.setReply("/getsimulationpictures", {.body = std::string(4, '\0')}); });
            _pictureCache = _BrowserPictureCache::create();
            _gallery = _BrowserGalleryWidget::create(data(), _pictureCache);
            data()->setCurrentWorkspace(PublicSimulations);
            // This runs in every frame and reaches the gallery and the cache through the fixture,
            // so no frame may be drawn once TearDown has reset them.
            setContent([this] {
                ImGui::SetNextWindowPos(ImVec2(20, 20));
                ImGui::SetNextWindowSize(ImVec2(700, 560));
                ImGui::Begin("Gallery test");
                _gallery->process();
                _gallery->processPagination();
                ImGui::End();
                // Comes after the gallery, so pictures asked for while drawing can be handled in
                // the same frame.
                _pictureCache->process();
                BrowserController::get().process();
            });
        }
        void TearDown() override
        {
            // The gallery goes before the cache it was created with, and both go before the
            // environment whose server and data they use.
            _gallery.reset();
            _pictureCache.reset();
            _environment.tearDown();
            GuiTest::TearDown();
        }

        static BrowserData const& data() { return BrowserController::get().getBrowserData(); }

        static std::vector<NetworkResourceRawTO> makeResources(int count)
        {
            std::vector<NetworkResourceRawTO> result;
            for (int i = 0; i < count; ++i) {
                result.emplace_back(makeResource(std::to_string(i), "sim" + std::to_string(i)));
            }
            return result;
        }

        // An empty string stands for no selection. The selected entry is taken to be a resource,
        // as its leaf is read without a check.
        std::string selectedId() const
        {
            auto const& selected = data()->getSelectedTreeTO();
            return selected ? selected->getLeaf().rawTO->id : "";
        }

        BrowserServerEnvironment _environment;
        BrowserPictureCache _pictureCache;
        BrowserGalleryWidget _gallery;
    };
}

TEST_F(BrowserGalleryTest, tileLayoutStaysCloseTo190Pixels)
{
    struct LayoutCase
    {
        float availableWidth;
        int columns;
        float tileWidth;
        std::vector<float> offsets;
    };
    // Tiles share the width with gaps of 8 pixels, and the number of columns is the one that
    // brings them closest to 190. For 280, one tile would be 90 off, while two are (280 - 8) / 2 =
    // 136 wide, 54 off; the second then starts at 136 + 8 = 144. For 200, a single tile is just 10
    // off. A width of 50 still gets one column.
    std::vector<LayoutCase> const cases = {
        {200, 1, 200, {0}},
        {280, 2, 136, {0, 144}},
        {390, 2, 191, {0, 199}},
        {50, 1, 50, {0}},
    };
    for (auto const& testCase : cases) {
        auto layout = _BrowserGalleryWidget::calcTileLayout(testCase.availableWidth);
        EXPECT_EQ(testCase.columns, layout.columns) << testCase.availableWidth;
        EXPECT_FLOAT_EQ(testCase.tileWidth, layout.tileWidth) << testCase.availableWidth;
        EXPECT_EQ(testCase.offsets, layout.columnOffsets) << testCase.availableWidth;
    }
}

TEST_F(BrowserGalleryTest, pagesOfHundredTilesWithPicturesForTheShownPageOnly)
{
    runFrames(2);
    // An empty list has to read 0 - 0, not 1 - 0.
    EXPECT_TRUE(drawnText().contains("0 - 0 of 0")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Nothing here yet"));

    data()->setRawTOs(PublicSimulations, makeResources(250));
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("1 - 100 of 250")) << drawnText().describe();
    // Joins the ids of all picture requests so far; the field "32,33" adds 32 and 33. An id
    // requested twice would appear twice.
    auto requestedIds = [&] {
        std::vector<int> result;
        for (auto const& request : _environment._server.getRequests("/getsimulationpictures")) {
            std::stringstream stream(request.fields.find("simIds")->second);
            for (std::string id; std::getline(stream, id, ',');) {
                result.emplace_back(std::stoi(id));
            }
        }
        return result;
    };
    // Requests arrive over several frames, so this waits for 100 ids but gives up after 500
    // frames.
    for (int frame = 0; frame < 500 && requestedIds().size() < 100; ++frame) {
        runFrame();
    }
    // Further frames give surplus requests, such as those for the second page, a chance to show up
    // before the count is taken.
    runFrames(20);
    auto firstPageIds = requestedIds();
    EXPECT_EQ(4u, _environment._server.getRequests("/getsimulationpictures").size()) << "batches of 32, 32, 32 and 4";
    ASSERT_EQ(100u, firstPageIds.size());
    // Ids start at 0, so the first page of 100 ends with id 99.
    EXPECT_EQ(99, *std::max_element(firstPageIds.begin(), firstPageIds.end())) << "pictures only for the shown page";

    clickText("\xef\x84\x85");
    runFrame();
    EXPECT_TRUE(drawnText().contains("101 - 200 of 250")) << drawnText().describe();
    clickText("\xef\x84\x81");
    runFrame();
    EXPECT_TRUE(drawnText().contains("201 - 250 of 250"));
    clickText("\xef\x84\x85");
    runFrame();
    EXPECT_TRUE(drawnText().contains("201 - 250 of 250")) << "no page after the last";

    // With 101 records there are two pages, so the third page still open from before no longer
    // exists and the second, with its single tile, is shown.
    data()->setRawTOs(PublicSimulations, makeResources(101));
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("101 - 101 of 101")) << "a page beyond the end is clamped";
}

TEST_F(BrowserGalleryTest, tilesAreOrderedByReactionsAndOpenedByDoubleClick)
{
    auto resources = makeResources(3);
    // The counts 1, 3 and 2 for the same emoji must give the order sim1, sim2, sim0.
    resources[0]->numLikesByEmojiType = {{1, 1}};
    resources[1]->numLikesByEmojiType = {{1, 3}};
    resources[2]->numLikesByEmojiType = {{1, 2}};
    data()->setRawTOs(PublicSimulations, resources);
    runFrames(2);
    auto x = [&](std::string const& name) { return drawnText().find(name)->first.x; };
    ASSERT_TRUE(drawnText().contains("sim0")) << drawnText().describe();
    // Comparing x alone works because the window is wide enough for the three tiles to stand in
    // one row.
    EXPECT_LT(x("sim1"), x("sim2"));
    EXPECT_LT(x("sim2"), x("sim0"));

    auto name = *findTextCenter("sim2");
    clickAt(name);
    EXPECT_EQ("2", selectedId());
    clickAt(name);
    clickAt(name);
    // The first click just selects; all three clicks together must lead to exactly one download.
    ASSERT_EQ(1u, _environment._downloads.size()) << "a double click downloads the server resource";
    EXPECT_EQ("2", _environment._downloads[0].resourceId);
}

TEST_F(BrowserGalleryTest, aStoredSortingOutsideTheOfferedOnesIsMovedToTheNearestOne)
{
    struct Case
    {
        int stored;
        std::string shown;
    };
    data()->setRawTOs(PublicSimulations, makeResources(2));
    // Values outside the range go to its nearer end: -3 to the first sorting and 7 to the last,
    // while 1 is valid and stays.
    for (auto const& [stored, shown] : std::vector<Case>{{-3, "Most reactions"}, {1, "Newest"}, {7, "Most downloads"}}) {
        GlobalSettings::get().setInt("windows.browser.gallery sorting", stored);
        // The fixture's gallery was created before the setting was stored, so each case needs a
        // new one.
        auto gallery = _BrowserGalleryWidget::create(data(), _pictureCache);
        setContent([&gallery] {
            ImGui::SetNextWindowPos(ImVec2(20, 20));
            ImGui::SetNextWindowSize(ImVec2(700, 560));
            ImGui::Begin("Gallery test");
            gallery->processSortingSwitcher();
            gallery->process();
            ImGui::End();
        });
        runFrames(2);
        EXPECT_TRUE(drawnText().contains(shown)) << stored << "\n" << drawnText().describe();
        EXPECT_TRUE(drawnText().contains("sim1")) << stored;
        // The content refers to the local gallery by reference and has to be dropped before that
        // gallery ends with this round of the loop.
        setContent({});
    }
    // The settings are shared by the whole process; without this, later tests would start with the
    // sorting the last case left behind.
    GlobalSettings::get().setInt("windows.browser.gallery sorting", 0);
}

TEST_F(BrowserGalleryTest, arrowKeysMoveTheSelectionWithinThePage)
{
    data()->setRawTOs(PublicSimulations, makeResources(3));
    runFrames(2);
    clickAt(ImVec2(600, 500));
    EXPECT_EQ("", selectedId()) << "a click beside the tiles clears the selection";

    pressKey(GLFW_KEY_RIGHT);
    runFrame();
    EXPECT_EQ("0", selectedId()) << "without a selection any arrow selects the first tile";
    pressKey(GLFW_KEY_RIGHT);
    pressKey(GLFW_KEY_RIGHT);
    runFrame();
    EXPECT_EQ("2", selectedId());
    // The selection stops at the end and does not wrap round to the first tile.
    pressKey(GLFW_KEY_RIGHT);
    runFrame();
    EXPECT_EQ("2", selectedId()) << "the last tile stays selected";
    pressKey(GLFW_KEY_LEFT);
    runFrame();
    EXPECT_EQ("1", selectedId());

    // Enter opens the selected tile just as a double click does, here by downloading resource 1.
    pressKey(GLFW_KEY_ENTER);
    runFrame();
    ASSERT_EQ(1u, _environment._downloads.size());
    EXPECT_EQ("1", _environment._downloads[0].resourceId);
}
