/*
 * Draws small creature descriptions through the preview view and checks the result by its geometry
 * or its texts. Shapes go into a private draw list, whose vertices are filtered by colour and
 * reduced to a bounding box and a count. Texts go to the foreground draw list, where the harness
 * can read them. Both ways run one real frame with the drawing code as its content and remove that
 * content afterwards. Expected pixel positions follow from the fixed viewport, and colours tell
 * the drawn parts apart, so a test must use cells whose colour differs from the part it measures.
 */
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Preview/PreviewDescView.h"

#include "GuiTestHarness.h"

namespace
{
    // Map of the viewports below: world position p lands at 300 + p * zoom pixels.
    ImVec2 const ViewPos = {100, 100};
    ImVec2 const ViewSize = {400, 400};

    // The box starts inverted, so the first vertex sets both corners. With a count of 0 the width
    // and height are huge negative numbers, so a test that relies on them should know that
    // something was drawn.
    struct VertexBox
    {
        ImVec2 min = {FLT_MAX, FLT_MAX};
        ImVec2 max = {-FLT_MAX, -FLT_MAX};
        int count = 0;

        float width() const { return max.x - min.x; }
        float height() const { return max.y - min.y; }
    };

    ImU32 rgb(int r, int g, int b)
    {
        // Alpha is left at 0 because the comparison in verticesOf masks it out.
        return IM_COL32(r, g, b, 0);
    }

    PreviewViewport viewportAt(float zoom)
    {
        PreviewViewport result;
        result.setZoom(zoom);
        result.setViewPos(ViewPos);
        result.setViewSize(ViewSize);
        return result;
    }

    // Dimmed cells are dark grey whatever their palette colour, so they do not mix with the grey
    // of connections or with palette colours.
    CellPreviewDesc dimmedCell(RealVector2D const& pos)
    {
        return {.pos = pos, .isDimmed = true};
    }

    class PreviewDescViewTest : public GuiTest
    {
    protected:
        // The cells' colours come from the current simulation's parameters.
        void SetUp() override
        {
            GuiTest::SetUp();
            SimulationFacade::get()->newSimulation(0, {64, 32}, SimulationParameters());
        }

        // Draws into a draw list of its own within a real frame, so that its vertices can be looked at.
        void drawIntoList(std::function<void(ImDrawList*)> const& draw)
        {
            setContent([&] {
                // A list created by hand lacks the setup that Dear ImGui gives its window lists:
                // it needs the shared data, a reset, a clip rectangle and the font texture before
                // anything is drawn into it.
                _list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
                _list->_ResetForNewFrame();
                _list->PushClipRectFullScreen();
                _list->PushTextureID(ImGui::GetIO().Fonts->TexID);
                draw(_list.get());
            });
            runFrame();
            // The content holds references to this call's arguments, so it must not outlive the
            // call.
            setContent({});
        }

        // Drawn over the frame, so that the harness sees its texts.
        void drawOnScreen(std::function<void(ImDrawList*)> const& draw)
        {
            setContent([&] { draw(ImGui::GetForegroundDrawList()); });
            runFrame();
            setContent({});
        }

        // Vertices of one colour, whatever their alpha (anti-aliased fringes fade out).
        VertexBox verticesOf(std::function<bool(ImU32)> const& matchesColor) const
        {
            VertexBox result;
            for (auto const& vertex : _list->VtxBuffer) {
                if (!matchesColor(vertex.col)) {
                    continue;
                }
                result.min = {std::min(result.min.x, vertex.pos.x), std::min(result.min.y, vertex.pos.y)};
                result.max = {std::max(result.max.x, vertex.pos.x), std::max(result.max.y, vertex.pos.y)};
                ++result.count;
            }
            return result;
        }
        VertexBox verticesOf(ImU32 color) const
        {
            // Only the lower three bytes are compared; the top byte holds the alpha, which falls
            // to 0 at the outer edge of anti-aliased shapes.
            return verticesOf([color](ImU32 vertexColor) { return (vertexColor & 0x00ffffff) == (color & 0x00ffffff); });
        }
        VertexBox allVertices() const
        {
            return verticesOf([](ImU32) { return true; });
        }

        // The view keeps state between draws, such as the radius of the front circle. Each test
        // gets a new fixture and so a new view.
        PreviewDescView _view = _PreviewDescView::create();
        // Outlives the frame so that its vertices can be read, and is replaced by the next
        // drawIntoList. Results to be compared must be taken as VertexBox values before that.
        std::unique_ptr<ImDrawList> _list;
    };
}

TEST_F(PreviewDescViewTest, cellRadiusHighlightAndConnectionsFollowTheZoom)
{
    // The radii and lengths expected below are in pixels and hold only at a style scale of 1.
    ASSERT_FLOAT_EQ(1.0f, GuiStyleService::get().scale(1.0f));
    struct Case
    {
        float zoom;
        uint8_t highlight;
        float radius;
        bool connectionDrawn;
    };
    // At zoom 8 or less cells are large blobs and highlights and connections are left out.
    std::vector<Case> const cases = {
        {8, 0, 4, false},
        {8, 255, 4, false},
        {8.5f, 0, 1.275f, true},
        {20, 0, 3, true},
        {20, 255, 4.5f, true},
        {4, 0, 2, false},
        {2, 0, 1, false},
    };
    for (auto const& testCase : cases) {
        auto cell = dimmedCell({0, 0});
        cell.highlight = testCase.highlight;
        drawIntoList([&](ImDrawList* list) { _view->draw(list, {.cells = {cell}}, viewportAt(testCase.zoom), {}); });
        auto box = allVertices();
        // The tolerance leaves room for the anti-aliased fringe, which makes the drawn circle
        // slightly wider than its diameter.
        EXPECT_NEAR(2 * testCase.radius, box.width(), 1.5f) << "zoom " << testCase.zoom << ", highlight " << int(testCase.highlight);
        EXPECT_NEAR(300, (box.min.x + box.max.x) / 2, 0.5f);

        PreviewDesc pair{.cells = {dimmedCell({-1, 0}), dimmedCell({1, 0})}, .connections = {{.pos1 = {-1, 0}, .pos2 = {1, 0}}}};
        drawIntoList([&](ImDrawList* list) { _view->draw(list, pair, viewportAt(testCase.zoom), {}); });
        // The two dimmed cells are (38, 38, 38), so vertices of this lighter grey can only come
        // from the connection.
        EXPECT_EQ(testCase.connectionDrawn, verticesOf(rgb(128, 128, 128)).count > 0) << "zoom " << testCase.zoom;
    }
}

TEST_F(PreviewDescViewTest, cellsTakeTheirPaletteColourMoreSaturatedAndDimmedCellsDarkGrey)
{
    // The third cell has the palette index of the first but is dimmed, which shows that dimming
    // replaces the palette colour.
    PreviewDesc desc{.cells = {{.pos = {-2, 0}, .color = 3}, {.pos = {2, 0}, .color = 7}, {.pos = {0, 2}, .color = 3, .isDimmed = true}}};
    drawIntoList([&](ImDrawList* list) { _view->draw(list, desc, viewportAt(4), {}); });
    // The saturation of (255, 32, 32) is 1 - 32 / 255, about 0.87. Times 1.2 it exceeds 1 and is
    // capped there, which takes the two weaker channels to 0.
    EXPECT_GT(verticesOf(rgb(255, 0, 0)).count, 0) << "palette red (255, 32, 32) with 1.2 times its saturation";
    EXPECT_GT(verticesOf(rgb(0, 255, 0)).count, 0) << "palette green (32, 255, 32) with 1.2 times its saturation";
    auto dimmed = verticesOf(rgb(38, 38, 38));
    ASSERT_GT(dimmed.count, 0);
    // World y = 2 at zoom 4 lies 8 pixels below the centre at 300, so the grey vertices belong to
    // the third cell.
    EXPECT_NEAR(308, (dimmed.min.y + dimmed.max.y) / 2, 0.5f);
}

TEST_F(PreviewDescViewTest, arrowheadsPointAtTheirEndAndGrowUpToTheirFullSize)
{
    // From (-2, 0) to (2, 0) at zoom 40: the line runs from x = 226 to 374, an arrowhead's arms are 5 pixels
    // long in each axis at full size.
    auto measure = [&](float arrowAtPos1, float arrowAtPos2) {
        PreviewDesc desc{.connections = {{.pos1 = {-2, 0}, .pos2 = {2, 0}, .arrowAtPos1 = arrowAtPos1, .arrowAtPos2 = arrowAtPos2}}};
        drawIntoList([&](ImDrawList* list) { _view->draw(list, desc, viewportAt(40), {}); });
        return verticesOf(rgb(128, 128, 128));
    };
    // The bare line is the baseline: subtracting its height removes the line thickness and fringe
    // and leaves what the arms add.
    auto none = measure(0, 0);
    auto full = measure(0, 1);
    // One arm goes 5 pixels up and the other 5 down, so a full arrowhead adds 10 to the height and
    // one of half size adds 5.
    EXPECT_NEAR(10, full.height() - none.height(), 1);
    EXPECT_NEAR(5, measure(0, 0.5f).height() - none.height(), 1);
    EXPECT_FLOAT_EQ(full.height(), measure(0, 3).height()) << "sizes above 1 count as 1";
    EXPECT_FLOAT_EQ(measure(0, 0.5f).height(), measure(0, -0.5f).height()) << "a negative size counts by its magnitude";
    // Arms pointing outwards would widen the line by 5 pixels; their anti-aliased edges add about one.
    EXPECT_NEAR(none.min.x, full.min.x, 1.5f);
    EXPECT_NEAR(none.max.x, full.max.x, 1.5f) << "the arms at the second end point back along the line";

    auto atFirstEnd = measure(1, 0);
    EXPECT_NEAR(10, atFirstEnd.height() - none.height(), 1);
    EXPECT_NEAR(none.min.x, atFirstEnd.min.x, 1.5f) << "the arms at the first end point back along the line";
    EXPECT_NEAR(none.max.x, atFirstEnd.max.x, 1.5f);
}

TEST_F(PreviewDescViewTest, labelsNumberTagsAndTheSelectionRingAppearOnlyWhenZoomedInFarEnough)
{
    // The id, node index, cell type and number have different values, so a text found on screen
    // shows which of them was drawn.
    PreviewDesc desc{.cells = {{.id = 5, .pos = {0, 0}, .nodeIndex = 7, .cellType = 2, .number = 42}}};
    struct Case
    {
        float zoom;
        int labelMode;
        bool showNumbers;
        std::string shown;
        std::string hidden;
    };
    // Labels need a zoom above 32 and number tags one above 16; the limits themselves still hide
    // them. Label mode 2 shows the cell type, 1 the node index and 0 no label.
    std::vector<Case> const cases = {
        {32, 2, false, "", "Sensor"},
        {33, 2, false, "Sensor", "7"},
        {33, 1, false, "7", "Sensor"},
        {40, 0, false, "", "Sensor"},
        {16, 0, true, "", "42"},
        {17, 0, true, "42", "Sensor"},
        {40, 0, false, "", "42"},
    };
    for (auto const& testCase : cases) {
        PreviewDescViewParameters parameters{.labelMode = testCase.labelMode, .selectedCellId = 5};
        parameters.showNumbers = testCase.showNumbers;
        drawOnScreen([&](ImDrawList* list) { _view->draw(list, desc, viewportAt(testCase.zoom), parameters); });
        // An empty text means that the case only checks what must be absent.
        if (!testCase.shown.empty()) {
            EXPECT_TRUE(drawnText().contains(testCase.shown)) << "zoom " << testCase.zoom << ": " << drawnText().describe();
        }
        EXPECT_FALSE(drawnText().contains(testCase.hidden)) << "zoom " << testCase.zoom << ": " << drawnText().describe();
    }

    // The ring has no text, so it is looked for by its white vertices instead. It shares the limit
    // of the number tags: absent at 16, drawn at 17.
    auto ringVertices = [&](float zoom) {
        PreviewDescViewParameters parameters{.selectedCellId = 5};
        drawIntoList([&](ImDrawList* list) { _view->draw(list, desc, viewportAt(zoom), parameters); });
        return verticesOf(rgb(255, 255, 255)).count;
    };
    EXPECT_EQ(0, ringVertices(16));
    EXPECT_GT(ringVertices(17), 0);
}

TEST_F(PreviewDescViewTest, frontCircleKeepsItsRadiusWhileTheCreatureChangesLittle)
{
    PreviewDescViewParameters parameters{.showFront = true};
    // The label sits on top of the circle, so its y coordinate stands in for the radius. A missing
    // label is reported with EXPECT and returns 0, because ASSERT cannot be used in a lambda that
    // returns a value.
    auto frontLabelTop = [&](float cellX) {
        PreviewDesc desc{.cells = {dimmedCell({cellX, 0})}};
        drawOnScreen([&](ImDrawList* list) { _view->draw(list, desc, viewportAt(10), parameters); });
        auto label = drawnText().find("Front");
        EXPECT_TRUE(label) << drawnText().describe();
        return label ? label->first.y : 0.0f;
    };
    // Radius 1.25 x (1 + 4) = 6.25 units; 62.5 pixels at zoom 10.
    auto first = frontLabelTop(4);
    // Recomputed, the radius would be 1.25 x 5.3 = 6.625 units here and 6 units for 3.8. Both are
    // near enough to the 6.25 kept from the first draw, so the label must not move. The order of
    // these calls matters.
    EXPECT_FLOAT_EQ(first, frontLabelTop(4.3f));
    EXPECT_FLOAT_EQ(first, frontLabelTop(3.8f));
    // 1.25 x (1 + 8) = 11.25 units is far outside: the circle grows by 50 pixels and the label moves up with it.
    EXPECT_NEAR(first - 50, frontLabelTop(8), 0.01f);

    // A new view has no earlier radius to hold on to. The cell at the origin would give 1.25 x 1,
    // but the lower limit gives 3.75 units, which is 25 pixels less than 6.25 at zoom 10.
    auto fresh = _PreviewDescView::create();
    PreviewDesc small{.cells = {dimmedCell({0, 0})}};
    drawOnScreen([&](ImDrawList* list) { fresh->draw(list, small, viewportAt(10), parameters); });
    auto label = drawnText().find("Front");
    ASSERT_TRUE(label);
    EXPECT_NEAR(first + 25, label->first.y, 0.01f) << "the smallest circle is 1.25 x 3 units";
}

TEST_F(PreviewDescViewTest, listShowsAllCreaturesAtTheZoomOfTheLargestWhichComesFirst)
{
    // Each creature has its own palette colour, so its position in the list can be read from the
    // vertices although the input order differs from the drawn one.
    PreviewDesc small{.cells = {{.pos = {0, 0}, .color = 0}}};
    PreviewDesc large{.cells = {{.pos = {-10, 0}, .color = 3}, {.pos = {10, 0}, .color = 3}}};
    PreviewDesc tall{.cells = {{.pos = {0, 5}, .color = 7}}};
    drawIntoList([&](ImDrawList* list) { _view->drawList(list, {small, large, tall}, {100, 100}, {600, 400}); });

    // Slots of 300 x 200 (two columns, the third slot centred below); the large creature's extent of 22 x 6
    // units fits 290 x 190 pixels at zoom 290 / 22, the tall one (6 x 7) comes next, the small one (6 x 6) last.
    auto zoom = 290.0f / 22;
    // Cells in the list are drawn 1.8 times as large as the 0.15 units of a zoomed-in single
    // preview.
    auto radius = 0.15f * 1.8f * zoom;
    auto red = verticesOf(rgb(255, 0, 0));
    // The first slot spans x = 100 to 400, so its centre is 250, and the outer cells lie 10 units
    // to either side of it.
    EXPECT_NEAR(250 - 10 * zoom - radius, red.min.x, 1);
    EXPECT_NEAR(250 + 10 * zoom + radius, red.max.x, 1);
    EXPECT_NEAR(200, (red.min.y + red.max.y) / 2, 0.5f);
    auto green = verticesOf(rgb(0, 255, 0));
    EXPECT_NEAR(550, (green.min.x + green.max.x) / 2, 0.5f);
    EXPECT_NEAR(200 + 2.5f * zoom, (green.min.y + green.max.y) / 2, 0.5f) << "its slot centre is its extent's centre, 2.5 units above the cell";
    auto blue = verticesOf(rgb(0, 0, 255));
    EXPECT_NEAR(400, (blue.min.x + blue.max.x) / 2, 0.5f);
    EXPECT_NEAR(400, (blue.min.y + blue.max.y) / 2, 0.5f);
    EXPECT_NEAR(2 * radius, blue.width(), 1.5f) << "the same zoom as the large creature";

    auto separators = verticesOf(rgb(64, 64, 64));
    EXPECT_NEAR(100, separators.min.x, 1) << "the row separator spans the whole area";
    EXPECT_NEAR(700, separators.max.x, 1);
    EXPECT_NEAR(100, separators.min.y, 1) << "the column separator spans the first row";
    // A column separator running through both rows would reach y = 500; the single slot in the
    // second row has none beside it.
    EXPECT_NEAR(300, separators.max.y, 2.5f);

    // An empty list must draw neither cells nor separators.
    drawIntoList([&](ImDrawList* list) { _view->drawList(list, {}, {100, 100}, {600, 400}); });
    EXPECT_EQ(0, allVertices().count);
}
