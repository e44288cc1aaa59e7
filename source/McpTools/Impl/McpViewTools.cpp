/*
 * Provides four tools that report on the simulation, move the host's view or take a picture of it.
 * getTools stores the context that the handlers work on, so it has to run before them. set_view
 * and take_screenshot both go through applyViewArguments, which really moves the host's view; the
 * screenshot puts a ViewRestorer around it to undo the move. Three tools return JSON text
 * directly, while the screenshot answers later through its completion callback.
 */
#include "McpViewTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Data/Parameters/ParametersLimits.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpFailureText.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "Network/McpArguments.h"

namespace
{
    int constexpr DefaultMaxLineages = 10;
    int constexpr MaxLineages = 100;
    int constexpr MinPictureSize = 16;
    int constexpr MaxPictureSize = 2048;
    int constexpr DefaultPictureWidth = 1024;
    int constexpr PngFormat = 1;
    int constexpr JpegFormat = 0;
    std::vector<std::string> const PictureFormats = {"jpeg", "png"};
    // Also keeps the divisor in applyViewArguments away from zero.
    float constexpr MinVisibleWidth = 1.0f;
    // Used with both signs as the limits of a center coordinate, so every finite float lies within
    // them.
    float constexpr LargestFloat = std::numeric_limits<float>::max();

    // Four coordinates of at most 42 characters each (the largest float with one decimal) fit easily.
    std::string describeScreenshot(int width, int height, RealVector2D const& center, float visibleWidth, double coveredHeight)
    {
        char text[512];
        std::snprintf(
            text,
            sizeof(text),
            "Screenshot of %d x %d pixels showing the world area with center (%.1f, %.1f), width %.1f and height %.1f.",
            width,
            height,
            static_cast<double>(center.x),
            static_cast<double>(center.y),
            static_cast<double>(visibleWidth),
            coveredHeight);
        return text;
    }

    // A count of zero gives 0 instead of a division result that JSON has no number for. The
    // conversion comes before the division, so 7 over 2 gives 3.5.
    double averageOf(uint64_t sum, uint32_t count)
    {
        return count == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(count);
    }

    // Puts the host's view back when a screenshot ends, also when rendering or an argument check failed.
    class ViewRestorer
    {
    public:
        // The view is read during construction, so the object has to exist before the first change
        // of the view.
        explicit ViewRestorer(McpToolContext& context)
            : _context(context)
            , _center(context.getViewCenter())
            , _zoom(context.getZoom())
        {}
        ~ViewRestorer() { _context.setView(_center, _zoom); }

        // A copy would set the view a second time when it is destroyed, possibly over a newer one.
        ViewRestorer(ViewRestorer const&) = delete;
        ViewRestorer& operator=(ViewRestorer const&) = delete;

    private:
        McpToolContext& _context;
        RealVector2D _center;
        float _zoom;
    };
}

McpViewTools& McpViewTools::get()
{
    static McpViewTools instance;
    return instance;
}

std::vector<McpTool> McpViewTools::getTools(McpToolContext& context)
{
    // The handlers read this pointer on each call, so the context must outlive the tools. A later
    // call with another context redirects the tools handed out before as well.
    _context = &context;

    McpToolFactory factory(*this);

    boost::json::object statisticsProperties;
    // The schema and the handler use the same constants; a limit changed in only one of the two
    // would make the tool refuse values it advertises.
    statisticsProperties["max_lineages"] = McpArguments::createIntegerProperty(
        "Maximum number of lineages to return, default: " + std::to_string(DefaultMaxLineages), 0, MaxLineages);

    boost::json::object screenshotProperties;
    screenshotProperties["width"] = McpArguments::createIntegerProperty(
        "Picture width in pixels, default: " + std::to_string(DefaultPictureWidth), MinPictureSize, MaxPictureSize);
    screenshotProperties["height"] = McpArguments::createIntegerProperty(
        "Picture height in pixels, default: according to the aspect ratio of the view", MinPictureSize, MaxPictureSize);
    screenshotProperties["format"] = McpArguments::createEnumProperty("Picture format, default: jpeg", PictureFormats);

    return {
        factory.createSyncTool(
            "get_simulation_info",
            "Returns the world size, whether the simulation is running, the time step, the area visible in KIVO, the current selection and the "
            "color palette. Call it before creating or selecting objects to know the coordinates.",
            {},
            {},
            &McpViewTools::getSimulationInfo),
        factory.createSyncTool(
            "get_statistics",
            "Returns the numbers of objects by type, the numbers of energy particles, the total energy and the largest lineages (groups of related "
            "creatures) with their sizes. The representative cell of a lineage belongs to its most advanced creature and can be inspected with "
            "inspect_objects.",
            std::move(statisticsProperties),
            {},
            &McpViewTools::getStatistics),
        factory.createSyncTool(
            "set_view",
            "Moves the view of KIVO to another world position and/or changes the zoom. The zoom is given as the width of the visible world area.",
            addViewProperties({}),
            {},
            &McpViewTools::setView),
        factory.createAsyncTool(
            "take_screenshot",
            "Renders the simulation as it is shown in KIVO and returns the picture. Without view arguments the current view is rendered. With view "
            "arguments the given area is rendered and the view of KIVO is restored afterwards. The height of the picture determines the visible "
            "height of the world area.",
            addViewProperties(std::move(screenshotProperties)),
            {},
            &McpViewTools::takeScreenshot),
    };
}

// Adds the three arguments that applyViewArguments reads, so both tools that move the view
// describe them alike. The properties come by value: set_view starts from an empty object,
// take_screenshot from its picture arguments.
boost::json::object McpViewTools::addViewProperties(boost::json::object properties)
{
    properties["center_x"] = McpArguments::createNumberProperty("X coordinate of the center of the view, default: current center");
    properties["center_y"] = McpArguments::createNumberProperty("Y coordinate of the center of the view, default: current center");
    // Only the fixed lower limit can be stated here; the upper one depends on the window and is
    // worked out at the call.
    properties["visible_width"] = McpArguments::createNumberProperty("Width of the visible world area, default: current width", MinVisibleWidth);
    return properties;
}

// An argument that is missing keeps its current value. All three are read before setView, so a
// refused argument leaves the view as it was.
void McpViewTools::applyViewArguments(boost::json::object const& arguments)
{
    auto center = _context->getViewCenter();
    if (auto x = McpArguments::getOptionalFloat(arguments, "center_x", -LargestFloat, LargestFloat)) {
        center.x = *x;
    }
    if (auto y = McpArguments::getOptionalFloat(arguments, "center_y", -LargestFloat, LargestFloat)) {
        center.y = *y;
    }
    auto zoom = _context->getZoom();
    // The width maps to a zoom, which stays within the bounds a saved view is read back with.
    auto const pixelWidth = zoom * _context->getViewSize().x;
    // Zoom and visible width are inversely related, so the largest zoom gives the smallest width
    // and the smallest zoom the largest. With zoom 4 and a visible width of 200 the view is 800
    // pixels wide; a requested width of 100 then gives zoom 8, if the bounds allow it.
    auto const minWidth = std::max(MinVisibleWidth, pixelWidth / ValueBounds::Zoom.max);
    auto const maxWidth = pixelWidth / ValueBounds::Zoom.min;
    if (auto visibleWidth = McpArguments::getOptionalFloat(arguments, "visible_width", minWidth, maxWidth)) {
        // A width right at its limit can give a zoom just past the bound through float rounding,
        // which the clamp takes back.
        zoom = std::clamp(pixelWidth / *visibleWidth, ValueBounds::Zoom.min, ValueBounds::Zoom.max);
    }
    _context->setView(center, zoom);
}

boost::json::object McpViewTools::getVisibleArea() const
{
    auto center = _context->getViewCenter();
    auto visibleSize = _context->getViewSize();
    boost::json::object result;
    result["center_x"] = center.x;
    result["center_y"] = center.y;
    result["width"] = visibleSize.x;
    result["height"] = visibleSize.y;
    return result;
}

McpToolResult McpViewTools::getSimulationInfo(boost::json::object const&)
{
    auto simulationFacade = SimulationFacade::get();
    auto worldSize = simulationFacade->getWorldSize();
    auto selection = simulationFacade->getSelectionShallowData();
    auto parameters = simulationFacade->getSimulationParameters();

    boost::json::array colors;
    // The position in the array is the color index, so the order must not change and no entry may
    // be skipped.
    for (int colorIndex = 0; colorIndex < MAX_COLORS; ++colorIndex) {
        colors.emplace_back(StringHelper::formatColor(parameters.customizationColors.baseValue.values[colorIndex]));
    }

    auto running = simulationFacade->isSimulationRunning();
    auto timestep = simulationFacade->getCurrentTimestep();

    boost::json::object info;
    info["world_width"] = worldSize.x;
    info["world_height"] = worldSize.y;
    info["running"] = running;
    info["time_step"] = timestep;
    info["visible_area"] = getVisibleArea();
    info["selection"] = boost::json::object{{"objects", selection.numObjects}, {"energy_particles", selection.numParticles}};
    info["colors_by_index"] = std::move(colors);
    return textResult(McpArguments::toCompactJson(info));
}

McpToolResult McpViewTools::getStatistics(boost::json::object const& arguments)
{
    // Zero is accepted and gives an empty list, while the number of lineages is still reported.
    auto maxLineages = McpArguments::getOptionalInt(arguments, "max_lineages", 0, MaxLineages).value_or(DefaultMaxLineages);
    auto simulationFacade = SimulationFacade::get();
    auto raw = simulationFacade->getStatisticsRawData();

    auto lineages = raw.lineages;
    // Largest first. std::sort does not keep the order of equal elements, so lineages with the
    // same number of creatures may come in any order.
    std::sort(lineages.begin(), lineages.end(), [](auto const& left, auto const& right) { return left.numCreatures > right.numCreatures; });

    boost::json::array largestLineages;
    // With the default of 10 and only 3 lineages, 3 are returned.
    auto numReturned = std::min(static_cast<size_t>(maxLineages), lineages.size());
    for (size_t index = 0; index < numReturned; ++index) {
        auto const& lineage = lineages[index];
        boost::json::object entry;
        entry["lineage_id"] = lineage.lineageId;
        entry["creatures"] = lineage.numCreatures;
        entry["genomes"] = lineage.numGenomes;
        entry["average_cells_per_creature"] = averageOf(lineage.sumNumCells, lineage.numCreatures);
        entry["average_generation"] = averageOf(lineage.sumGenerations, lineage.numCreatures);
        // Genome nodes are averaged over genomes, unlike the two values above, which are averaged
        // over creatures.
        entry["average_genome_nodes"] = averageOf(lineage.sumGenomeNodes, lineage.numGenomes);
        entry["created_creatures"] = lineage.createdCreatures;
        // An id of 0 stands for no representative cell, and the entry then lacks the field.
        if (lineage.representativeCellId != 0) {
            // As a string the id keeps all its digits; clients that read JSON numbers as doubles
            // lose them above 2^53.
            entry["representative_cell_id"] = std::to_string(lineage.representativeCellId);
        }
        largestLineages.emplace_back(std::move(entry));
    }

    auto const& counters = raw.counters;
    boost::json::object statistics;
    statistics["time_step"] = simulationFacade->getCurrentTimestep();
    statistics["solid_objects"] = counters.numSolids;
    statistics["fluid_objects"] = counters.numFluids;
    statistics["free_cells"] = counters.numFreeCells;
    statistics["cells"] = counters.numCells;
    statistics["energy_particles"] = counters.numEnergyParticles;
    statistics["total_energy"] = counters.totalEnergy;
    // Counts all lineages, not just those listed.
    statistics["lineages"] = raw.lineages.size();
    statistics["largest_lineages"] = std::move(largestLineages);
    return textResult(McpArguments::toCompactJson(statistics));
}

McpToolResult McpViewTools::setView(boost::json::object const& arguments)
{
    applyViewArguments(arguments);
    boost::json::object result;
    // Read back from the host after the change, so the answer shows the view it now has rather
    // than the arguments.
    result["visible_area"] = getVisibleArea();
    return textResult(McpArguments::toCompactJson(result));
}

// The host renders the view as it stands when the picture starts, so the view is restored as soon as it has begun.
void McpViewTools::takeScreenshot(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    // Must come before applyViewArguments, or the moved view would be saved as the one to restore.
    ViewRestorer viewRestorer(*_context);
    applyViewArguments(arguments);
    // Read after the arguments were applied, since the height and the text below describe the area
    // that is rendered.
    auto visibleSize = _context->getViewSize();

    auto width = McpArguments::getOptionalInt(arguments, "width", MinPictureSize, MaxPictureSize).value_or(DefaultPictureWidth);
    auto height = McpArguments::getOptionalInt(arguments, "height", MinPictureSize, MaxPictureSize);
    if (!height) {
        // Keeps the aspect ratio of the view: 200 x 100 world units at 1024 pixels of width give a
        // height of 512. A very flat view of 100 x 1 would give 10 and is raised to 16. The clamp
        // works on the float, so an extreme ratio is bounded before the conversion to int.
        auto derivedHeight = std::round(visibleSize.y * static_cast<float>(width) / visibleSize.x);
        height = static_cast<int>(std::clamp(derivedHeight, static_cast<float>(MinPictureSize), static_cast<float>(MaxPictureSize)));
    }
    // A missing format does not equal "png" and so means jpeg.
    auto isPng = McpArguments::getOptionalChoice(arguments, "format", PictureFormats) == "png";

    auto center = _context->getViewCenter();
    // The width fixes the scale and the height follows from it. With 200 units across 1024 pixels,
    // a height of 1024 covers 200 units, even if the view itself shows only 100.
    auto coveredHeight = static_cast<double>(*height) * visibleSize.x / width;
    auto text = describeScreenshot(width, *height, center, visibleSize.x, coveredHeight);
    // The callback captures copies because it may run after this method has returned. It calls
    // onDone exactly once, with an error or with the picture.
    _context->renderPicture({width, *height}, isPng ? PngFormat : JpegFormat, [onDone, text, isPng](McpPictureOutcome const& outcome) {
        if (outcome.failure) {
            onDone(McpToolResult::error(McpFailureText::describe("take_screenshot", outcome.failure)));
            return;
        }
        onDone(McpToolResult{
            .text = text, .images = {McpImageContent{.mimeType = isPng ? "image/png" : "image/jpeg", .data = outcome.encodedPicture}}, .isError = false});
    });
}
