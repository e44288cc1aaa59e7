/*
 * Tests the tools that report on the world, move the visible area and take screenshots, with a
 * fake host standing in for the real view. Each test sets up the world through _simulationFacade
 * or adjusts _view, calls a tool by its name and then checks both the JSON answer and the state
 * left in _view. The fake host derives its visible size from a reference size and a zoom, and
 * records the view at each rendering. That makes it possible to tell a view that was changed for
 * one picture and put back from a view that was never changed.
 */
#include <algorithm>
#include <stdexcept>

#include "Base/PictureService.h"
#include "Data/Description/ContentDesc.h"
#include "Engine/Impl/SimulationParametersUpdateService.h"
#include "Network/McpArguments.h"

#include "McpScreenshotDecoding.h"
#include "McpToolsTestSupport.h"

namespace
{
    // A host whose view behaves like kivo-cli's: a reference picture size seen at a zoom. Pictures are flat
    // grey, encoded for real, and remember the view they were rendered at.
    class ViewToolContext : public TestToolContext
    {
    public:
        // The state of the view at the moment of a rendering, copied because the tool may have put
        // the view back by the time a test looks at it.
        struct RenderedView
        {
            RealVector2D center;
            RealVector2D visibleSize;
            IntVector2D pictureSize;
        };

        RealVector2D getViewCenter() const override { return center; }
        // A larger zoom shows less of the world: with the defaults, 1920 x 1080 at zoom 4 gives
        // 480 x 270 world units.
        RealVector2D getViewSize() const override { return referenceSize / zoom; }
        float getZoom() const override { return zoom; }
        void setView(RealVector2D const& newCenter, float newZoom) override
        {
            center = newCenter;
            zoom = newZoom;
        }
        // Fails in two different ways on request, by throwing directly or by handing an exception
        // to the completion, so that tests can cover both paths of the caller. In the other case
        // the completion is called before this method returns.
        void renderPicture(IntVector2D const& size, int format, McpPictureCompletion const& onDone) override
        {
            // Recorded before the failure switches are looked at, so an attempt that fails counts
            // as well, and an empty list means that rendering was never requested.
            renderedViews.emplace_back(RenderedView{.center = center, .visibleSize = getViewSize(), .pictureSize = size});
            if (renderError) {
                throw std::runtime_error(*renderError);
            }
            if (failureAfterStart) {
                onDone({{}, std::make_exception_ptr(std::runtime_error(*failureAfterStart))});
                return;
            }
            // Three bytes per pixel. The cast comes first so that the whole product is computed as
            // size_t instead of int.
            PictureData picture{.size = size, .pixels = std::vector<uint8_t>(static_cast<size_t>(size.x) * size.y * 3, 90)};
            // Format 1 selects PNG and any other value JPEG; the null exception pointer marks
            // success.
            onDone({format == 1 ? PictureService::get().encodePng(picture) : PictureService::get().encodeJpeg(picture), nullptr});
        }
        bool isHoldingTheWorld() const override { return false; }

        // The middle of the 100 x 80 world. Tests compare against this centre and the zoom below
        // to see whether the view was left alone or restored, so changing the defaults means
        // changing those expectations.
        RealVector2D center{50, 40};
        float zoom = 4.0f;
        RealVector2D referenceSize{1920, 1080};
        // When set, renderPicture throws this text and never calls the completion.
        std::optional<std::string> renderError;
        // When set, renderPicture returns normally but passes this text to the completion as an
        // exception. It has no effect while renderError is set too.
        std::optional<std::string> failureAfterStart;
        std::vector<RenderedView> renderedViews;
    };

    // Returns the keys in the order in which the object stores them, which for Boost.JSON is the
    // order of insertion. Comparing the result therefore checks the order of the fields as well as
    // their presence.
    std::vector<std::string> keysOf(boost::json::object const& object)
    {
        std::vector<std::string> result;
        for (auto const& entry : object) {
            result.emplace_back(entry.key());
        }
        return result;
    }

    ObjectDesc createSolid(RealVector2D const& pos)
    {
        ObjectDesc result;
        result._pos = pos;
        result._type = SolidDesc{1.0f};
        return result;
    }

    // The type is left at the default of ObjectDesc, which the statistics test below counts as a
    // cell.
    ObjectDesc createCell(RealVector2D const& pos)
    {
        ObjectDesc result;
        result._pos = pos;
        return result;
    }

    // Puts all nodes into a single gene, so the node count of the genome equals numNodes.
    GenomeDesc createGenome(int numNodes)
    {
        GenomeDesc result;
        GeneDesc gene;
        gene._nodes.resize(numNodes);
        result._genes.emplace_back(gene);
        return result;
    }
}

class McpViewToolsTests : public McpSessionTest
{
protected:
    // The tool groups follow the context of the latest init, also for the server that is already running.
    void SetUp() override
    {
        McpSessionTest::SetUp();
        // Done after the base set-up so that _view is the context of the latest init and the tools
        // act on it.
        _toolsFacade->init(_view);
    }

    // GoogleTest builds a new fixture for each test, so changes to this view don't carry over from
    // one test to the next.
    ViewToolContext _view;
};

TEST_F(McpViewToolsTests, simulationInfoDescribesWorldViewSelectionAndPalette)
{
    auto parameters = _simulationFacade->getSimulationParameters();
    // Ordinary components: 1.0 becomes ff, 0.5 becomes 127.5 and is rounded up to 80, 0.0 becomes
    // 00, hence "#ff8000" below.
    parameters.customizationColors.baseValue.values[3] = {1.0f, 0.5f, 0.0f};
    // Components outside 0 to 1 must be clamped: 2.0 ends as ff and -1.0 as 00, while 0.2 times
    // 255 is 51, or 33 in hexadecimal, giving "#ff0033".
    parameters.customizationColors.baseValue.values[9] = {2.0f, -1.0f, 0.2f};
    _simulationFacade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);

    ContentDesc world;
    world._objects.emplace_back(createSolid({10, 10}));
    // This solid is set without being selected. The selection reported later must therefore be
    // smaller than the world: two objects, not three.
    _simulationFacade->setSimulationData(world);
    ContentDesc selected;
    selected._objects.emplace_back(createSolid({30, 30}));
    selected._objects.emplace_back(createSolid({32, 30}));
    EnergyDesc energy;
    energy._pos = {35, 30};
    energy._energy = 1.0f;
    selected._energies.emplace_back(energy);
    _simulationFacade->addAndSelectSimulationData(selected);
    // Three steps give time_step a value other than zero, and the simulation must still be
    // reported as not running afterwards.
    _simulationFacade->calcTimesteps(3);

    auto info = callJson("get_simulation_info");

    EXPECT_EQ((std::vector<std::string>{"world_width", "world_height", "running", "time_step", "visible_area", "selection", "colors_by_index"}), keysOf(info));
    EXPECT_EQ(100, info.at("world_width").as_int64());
    EXPECT_EQ(80, info.at("world_height").as_int64());
    EXPECT_FALSE(info.at("running").as_bool());
    EXPECT_EQ(3u, info.at("time_step").to_number<uint64_t>());
    EXPECT_EQ(R"({"center_x":50,"center_y":40,"width":480,"height":270})", McpArguments::toCompactJson(info.at("visible_area")));
    EXPECT_EQ(R"({"objects":2,"energy_particles":1})", McpArguments::toCompactJson(info.at("selection")));
    auto const& colors = info.at("colors_by_index").as_array();
    ASSERT_EQ(10, colors.size());
    EXPECT_EQ("#ff8000", colors[3]);
    EXPECT_EQ("#ff0033", colors[9]);
}

// The lineages are chosen so that the order depends on the right measure. Lineage 5 has three
// creatures with 5 cells, lineage 2 has two creatures with 2 cells, and lineage 8 has one creature
// with 3 cells. Ordering by creatures puts 2 ahead of 8; ordering by cells would do the opposite.
TEST_F(McpViewToolsTests, statisticsCountTheWorldAndListTheLargestLineagesFirst)
{
    auto genomeA = createGenome(2);
    auto genomeB = createGenome(4);
    auto genomeC = createGenome(1);
    ContentDesc world;
    auto addCreature = [&](int lineageId, int generation, int numCells, GenomeDesc const& genome, RealVector2D const& pos) {
        CreatureDesc creature;
        creature._lineageId = lineageId;
        creature._generation = generation;
        std::vector<ObjectDesc> cells;
        for (int i = 0; i < numCells; ++i) {
            // Cells lie in a row one unit apart, starting at pos and growing to the right.
            cells.emplace_back(createCell({pos.x + static_cast<float>(i), pos.y}));
        }
        world.addCreature(cells, creature, genome);
    };
    addCreature(5, 0, 1, genomeA, {10, 10});
    addCreature(5, 1, 2, genomeA, {10, 20});
    addCreature(5, 2, 2, genomeB, {10, 30});
    addCreature(2, 4, 1, genomeC, {40, 10});
    addCreature(2, 5, 1, genomeC, {40, 20});
    addCreature(8, 0, 3, genomeC, {70, 10});
    world._objects.emplace_back(createSolid({60, 60}));
    _simulationFacade->setSimulationData(world);

    auto statistics = callJson("get_statistics", {{"max_lineages", 2}});

    EXPECT_EQ(
        (std::vector<std::string>{
            "time_step", "solid_objects", "fluid_objects", "free_cells", "cells", "energy_particles", "total_energy", "lineages", "largest_lineages"}),
        keysOf(statistics));
    EXPECT_EQ(1, statistics.at("solid_objects").as_int64());
    // The sum over all lineages: 5 + 2 + 3. The solid isn't a cell and is counted separately.
    EXPECT_EQ(10, statistics.at("cells").as_int64());
    EXPECT_EQ(3, statistics.at("lineages").as_int64());
    auto const& largest = statistics.at("largest_lineages").as_array();
    ASSERT_EQ(2, largest.size());

    auto const& first = largest[0].as_object();
    EXPECT_EQ(
        (std::vector<std::string>{
            "lineage_id",
            "creatures",
            "genomes",
            "average_cells_per_creature",
            "average_generation",
            "average_genome_nodes",
            "created_creatures",
            "representative_cell_id"}),
        keysOf(first));
    EXPECT_EQ(5, first.at("lineage_id").as_int64());
    EXPECT_EQ(3, first.at("creatures").as_int64());
    // Three creatures but two genomes, because the first two creatures were added with the same
    // genomeA.
    EXPECT_EQ(2, first.at("genomes").as_int64());
    EXPECT_DOUBLE_EQ(5.0 / 3.0, first.at("average_cells_per_creature").to_number<double>());
    EXPECT_DOUBLE_EQ(1.0, first.at("average_generation").to_number<double>());
    // Averaged over distinct genomes: (2 + 4) / 2 = 3. Averaging over creatures would give (2 + 2
    // + 4) / 3, about 2.67.
    EXPECT_DOUBLE_EQ(3.0, first.at("average_genome_nodes").to_number<double>());
    // The id arrives as a JSON string and is parsed as an unsigned 64-bit number. It is then
    // looked up in the description that was handed to the simulation, so the ids have to survive
    // that transfer.
    auto representative = std::stoull(std::string(first.at("representative_cell_id").as_string()));
    auto representativeCell = std::find_if(world._objects.begin(), world._objects.end(), [&](auto const& object) { return object._id == representative; });
    // Must stop the test on failure, since the iterator is dereferenced next.
    ASSERT_NE(world._objects.end(), representativeCell);
    EXPECT_EQ(5, world.getCreatureRef(representativeCell->getCellRef()._creatureId)._lineageId);

    EXPECT_EQ(2, largest[1].at("lineage_id").as_int64());
    EXPECT_DOUBLE_EQ(4.5, largest[1].at("average_generation").to_number<double>());

    // A limit of zero empties the list but must not affect the total number of lineages. Without
    // the argument, the default limit is large enough for all three.
    auto none = callJson("get_statistics", {{"max_lineages", 0}});
    EXPECT_EQ(3, none.at("lineages").as_int64());
    EXPECT_TRUE(none.at("largest_lineages").as_array().empty());
    EXPECT_EQ(3, callJson("get_statistics").at("largest_lineages").as_array().size());
}

TEST_F(McpViewToolsTests, setViewMovesTheHostsViewAndReportsWhatItShows)
{
    struct Case
    {
        boost::json::object arguments;
        std::vector<double> visibleArea;  // centre x, centre y, width, height
    };
    // No arguments keep the view. A width of 200 keeps the aspect ratio, so the height is 200 *
    // 1080 / 1920 = 112.5. A centre outside the world is accepted, and a missing coordinate keeps
    // its current value.
    std::vector<Case> const cases{
        {{}, {50, 40, 480, 270}},
        {{{"visible_width", 200}}, {50, 40, 200, 112.5}},
        {{{"center_x", -12.5}}, {-12.5, 40, 480, 270}},
        {{{"center_x", 300}, {"center_y", 7}, {"visible_width", 1920}}, {300, 7, 1920, 1080}},
    };
    auto valuesOf = [](boost::json::value const& visibleArea) {
        std::vector<double> result;
        for (auto const& key : {"center_x", "center_y", "width", "height"}) {
            result.emplace_back(visibleArea.at(key).to_number<double>());
        }
        return result;
    };
    for (auto const& testCase : cases) {
        // Each case starts from the same view, because set_view changes it permanently and omitted
        // arguments fall back to the current values.
        _view.setView({50, 40}, 4.0f);
        auto context = McpArguments::toCompactJson(testCase.arguments);

        auto reported = valuesOf(callJson("set_view", testCase.arguments).at("visible_area"));
        auto seenByInfo = valuesOf(callJson("get_simulation_info").at("visible_area"));

        for (size_t i = 0; i < 4; ++i) {
            // A tolerance is needed because the width goes through a float zoom: 1920 / 200 = 9.6
            // has no exact binary form. The two tools read the same view, so their values must
            // match exactly.
            EXPECT_NEAR(testCase.visibleArea[i], reported[i], 1e-3) << context << ", value " << i;
            EXPECT_EQ(reported[i], seenByInfo[i]) << context << ", value " << i;
        }
    }
}

TEST_F(McpViewToolsTests, refusedViewArgumentsLeaveTheViewUnchanged)
{
    struct Case
    {
        boost::json::object arguments;
        std::string argumentName;
    };
    // Covers widths that are too small or too large, wrong types, and 1e39, which exceeds the
    // range of a float. The third case pairs a valid centre with a bad width: the centre must not
    // be applied before the width has been checked.
    std::vector<Case> const cases{
        {{{"visible_width", 0.5}}, "visible_width"},
        {{{"visible_width", 1e30}}, "visible_width"},
        {{{"center_x", 10}, {"visible_width", "wide"}}, "visible_width"},
        {{{"center_x", "left"}}, "center_x"},
        {{{"center_y", 1e39}}, "center_y"},
    };
    for (auto const& testCase : cases) {
        for (auto const& tool : {"set_view", "take_screenshot"}) {
            auto error = callError(tool, testCase.arguments);

            // Position 0 means that the message starts with the name of the offending argument;
            // the rest of the text is left open.
            EXPECT_EQ(0u, error.find("'" + testCase.argumentName + "' must be")) << tool << ": " << error;
            EXPECT_EQ((RealVector2D{50, 40}), _view.center) << tool << ": " << error;
            EXPECT_EQ(4.0f, _view.zoom) << tool << ": " << error;
        }
    }
    EXPECT_TRUE(_view.renderedViews.empty());
}

TEST_F(McpViewToolsTests, screenshotHasTheRequestedSizeAndFormat)
{
    struct Case
    {
        RealVector2D referenceSize;
        boost::json::object arguments;
        IntVector2D expectedSize;
        bool expectedPng;
    };
    // The default is a JPEG 1024 wide, and a missing height follows the view: 1024 * 1080 / 1920 =
    // 576. Derived heights are limited to 16 to 2048: 2048 * 1000 / 100 = 20480 becomes 2048, and
    // 16 * 10 / 1000 = 0.16 becomes 16. The last case shows rounding: 999 * 333 / 1000 = 332.667
    // becomes 333. If both sides are given, they are used as they are.
    std::vector<Case> const cases{
        {{1920, 1080}, {}, {1024, 576}, false},
        {{1920, 1080}, {{"width", 640}, {"format", "png"}}, {640, 360}, true},
        {{1920, 1080}, {{"width", 100}, {"height", 300}, {"format", "jpeg"}}, {100, 300}, false},
        {{1920, 1080}, {{"width", 16}, {"height", 2048}}, {16, 2048}, false},
        {{100, 1000}, {{"width", 2048}}, {2048, 2048}, false},
        {{1000, 10}, {{"width", 16}}, {16, 16}, false},
        {{1000, 333}, {{"width", 999}}, {999, 333}, false},
    };
    for (auto const& testCase : cases) {
        // Changes the aspect ratio of the view, from which the tool derives the missing height.
        _view.referenceSize = testCase.referenceSize;
        auto context = McpArguments::toCompactJson(testCase.arguments) + " on a view of " + std::to_string(testCase.referenceSize.x) + " x "
            + std::to_string(testCase.referenceSize.y);

        auto result = callTool("take_screenshot", testCase.arguments);

        ASSERT_FALSE(result.at("isError").as_bool()) << context << ": " << result;
        auto screenshot = decodeScreenshot(result);
        ASSERT_TRUE(screenshot.has_value()) << context;
        EXPECT_EQ(testCase.expectedSize.x, screenshot->width) << context;
        EXPECT_EQ(testCase.expectedSize.y, screenshot->height) << context;
        EXPECT_EQ(testCase.expectedPng, screenshot->isPng()) << context;
        EXPECT_EQ(!testCase.expectedPng, screenshot->isJpeg()) << context;
        EXPECT_EQ(testCase.expectedPng ? "image/png" : "image/jpeg", screenshot->mimeType) << context;
    }
}

TEST_F(McpViewToolsTests, screenshotWithViewArgumentsRendersThatAreaAndRestoresTheView)
{
    auto result = callTool("take_screenshot", {{"center_x", 20}, {"center_y", 30.25}, {"visible_width", 96}, {"width", 512}, {"height", 128}});

    // The reported height follows the picture, not the view: 96 * 128 / 512 = 24, whereas the view
    // itself would show 54. The value 30.25 lies exactly between two one-decimal numbers and is
    // expected as 30.2.
    EXPECT_EQ(
        "Screenshot of 512 x 128 pixels showing the world area with center (20.0, 30.2), width 96.0 and height 24.0.",
        result.at("content").at(0).at("text").as_string());
    ASSERT_EQ(1, _view.renderedViews.size());
    // The requested area was in effect while rendering, and the checks after these show that the
    // old view came back.
    EXPECT_EQ((RealVector2D{20, 30.25f}), _view.renderedViews[0].center);
    EXPECT_FLOAT_EQ(96.0f, _view.renderedViews[0].visibleSize.x);
    EXPECT_EQ((IntVector2D{512, 128}), _view.renderedViews[0].pictureSize);
    EXPECT_EQ((RealVector2D{50, 40}), _view.center);
    EXPECT_EQ(4.0f, _view.zoom);
}

// Failures before, at and after the start of rendering must all give the plain message and leave
// the original view. The arguments name a new centre in each case, so a view that wasn't restored
// would be noticed.
TEST_F(McpViewToolsTests, failedScreenshotReportsWhyAndRestoresTheView)
{
    struct Case
    {
        std::optional<std::string> renderError;
        boost::json::object arguments;
        std::string expectedError;
        // The default lets the cases that don't fail through the completion leave this out.
        std::optional<std::string> failureAfterStart = std::nullopt;
    };
    // The first case throws from renderPicture, the second fails through the completion, and the
    // others are refused because of their arguments. Format names are case-sensitive, and "jpg"
    // isn't accepted as another name for "jpeg".
    std::vector<Case> const cases{
        {"The graphics device is lost.", {{"center_x", 5}, {"visible_width", 10}}, "The graphics device is lost."},
        {std::nullopt, {{"center_x", 5}, {"visible_width", 10}}, "The picture was cancelled in KIVO.", "The picture was cancelled in KIVO."},
        {std::nullopt, {{"center_x", 5}, {"visible_width", 10}, {"width", 8}}, "'width' must be between 16 and 2048."},
        {std::nullopt, {{"center_y", 5}, {"height", 4096}}, "'height' must be between 16 and 2048."},
        {std::nullopt, {{"center_y", 5}, {"format", 1}}, "'format' must be a string."},
        {std::nullopt, {{"center_y", 5}, {"format", "gif"}}, "'format' must be one of jpeg, png."},
        {std::nullopt, {{"center_y", 5}, {"format", "PNG"}}, "'format' must be one of jpeg, png."},
        {std::nullopt, {{"center_y", 5}, {"format", "jpg"}}, "'format' must be one of jpeg, png."},
        {std::nullopt, {{"center_y", 5}, {"format", ""}}, "'format' must be one of jpeg, png."},
    };
    for (auto const& testCase : cases) {
        // Both switches are assigned in each round, so a failure set by one case doesn't leak into
        // the next.
        _view.renderError = testCase.renderError;
        _view.failureAfterStart = testCase.failureAfterStart;

        EXPECT_EQ(testCase.expectedError, callError("take_screenshot", testCase.arguments));
        EXPECT_EQ((RealVector2D{50, 40}), _view.center) << testCase.expectedError;
        EXPECT_EQ(4.0f, _view.zoom) << testCase.expectedError;
    }
}
