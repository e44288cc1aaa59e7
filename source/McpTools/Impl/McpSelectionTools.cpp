/*
 * Selects objects in the simulation and applies one change to everything selected, each call
 * answering with a short text or with JSON. An editing handler reads and checks its arguments
 * first, then makes sure something is selected, then changes the world through SimulationFacade,
 * and at the end tells the context that the selection changed. That order means a bad argument or
 * an empty selection throws before anything is altered. The context pointer is the only state kept
 * here, and building the tool list sets it, so this has to happen before a handler that uses it
 * runs.
 */
#include "McpSelectionTools.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "Network/McpArguments.h"

namespace
{
    // Serves as both the negative and the positive bound, so coordinates and offsets are limited
    // only to finite values. The lowest finite float is -max(); numeric_limits<float>::min() would
    // be the smallest positive one.
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    // Shared by the schema in getTools and the check in colorSelection, so the announced and the
    // accepted range stay equal. It has to fit into uint8_t, to which colorSelection casts.
    int constexpr MaxColorIndex = 9;
    // Applied with both signs, so an angle may run from -360 to 360 degrees, in the schema as well
    // as when the argument is read.
    float constexpr MaxAngle = 360.0f;

    // The sentence about clusters appears only when connected objects reach beyond the selection.
    // With 3 selected objects and 8 in their networks it is added; with 3 and 3 it is left out,
    // because the flag would then affect no further object.
    std::string formatSelectionReport(SelectionShallowData const& selection)
    {
        auto result = "Selected " + StringHelper::formatCount(selection.numObjects, "object") + ", "
            + StringHelper::formatCount(selection.numParticles, "energy particle") + " and "
            + StringHelper::formatCount(selection.numSpawningPoints, "spawning point") + ".";
        if (selection.numClusterObjects > selection.numObjects) {
            // The singular is reachable only with no object selected directly: the condition above
            // needs more cluster objects than objects, so a count of 1 implies 0 selected.
            result += " With include_clusters, " + StringHelper::formatCount(selection.numClusterObjects, "object") + " of connected cell networks "
                + (selection.numClusterObjects == 1 ? "is" : "are") + " affected.";
        }
        return result;
    }

    // Boost.JSON stores floating-point numbers as double, hence the casts. The result is a
    // two-element array [x, y].
    boost::json::array toJsonPair(float x, float y)
    {
        return boost::json::array{static_cast<double>(x), static_cast<double>(y)};
    }
}

// The argument is taken by value, so a tool with no properties of its own passes {} and the others
// move theirs in. The tools don't list the flag as required, which matches readIncludeClusters
// accepting its absence.
boost::json::object addIncludeClustersProperty(boost::json::object properties)
{
    properties["include_clusters"] = McpArguments::createBooleanProperty(
        "Also apply the change to all objects connected to the selected ones (cell networks), even if they lie outside the selected area. Default: "
        "false");
    return properties;
}

// The fallback has to agree with the default that addIncludeClustersProperty announces to clients.
bool readIncludeClusters(boost::json::object const& arguments)
{
    return McpArguments::getOptionalBool(arguments, "include_clusters").value_or(false);
}

// The instance is created on the first call and lives until the program ends. The constructor is
// private, so the tools and their handlers share this one object and its context.
McpSelectionTools& McpSelectionTools::get()
{
    static McpSelectionTools instance;
    return instance;
}

// Only the address of the context is stored, so the context must outlive the tools. A later call
// with another context switches all handlers over to it.
std::vector<McpTool> McpSelectionTools::getTools(McpToolContext& context)
{
    _context = &context;

    McpToolFactory factory(*this);

    // The keys set here, the lists of required names below and the names read in the handlers are
    // plain strings that have to match. The compiler finds no difference between them, so a
    // renamed argument must be changed in all three places.
    boost::json::object areaProperties;
    areaProperties["x1"] = McpArguments::createNumberProperty("X coordinate of one corner");
    areaProperties["y1"] = McpArguments::createNumberProperty("Y coordinate of one corner");
    areaProperties["x2"] = McpArguments::createNumberProperty("X coordinate of the opposite corner");
    areaProperties["y2"] = McpArguments::createNumberProperty("Y coordinate of the opposite corner");

    boost::json::object fixProperties;
    fixProperties["fixed"] = McpArguments::createBooleanProperty("true to fix, false to release");

    boost::json::object colorProperties;
    colorProperties["color"] = McpArguments::createIntegerProperty("Color index, see get_simulation_info", 0, MaxColorIndex);

    boost::json::object stickyProperties;
    stickyProperties["sticky"] = McpArguments::createBooleanProperty("true for sticky, false for unsticky");

    boost::json::object moveProperties;
    moveProperties["dx"] = McpArguments::createNumberProperty("Offset in x direction");
    moveProperties["dy"] = McpArguments::createNumberProperty("Offset in y direction");
    // Optional, as it is not among the required names of move_selection; moveSelection takes false
    // when it is absent.
    moveProperties["glue_on_contact"] = McpArguments::createBooleanProperty(
        "Connect the moved objects with the objects they touch at the new position. Default: false");

    boost::json::object rotateProperties;
    rotateProperties["angle"] = McpArguments::createNumberProperty("Rotation angle in degrees", -MaxAngle, MaxAngle);

    // The braces in front of each method pointer name the required arguments. Each property object
    // is moved into one tool and must not be used again after that.
    return {
        factory.createSyncTool(
            "select_area",
            "Selects all objects and energy particles inside a rectangular area. The previous selection is replaced. The editing tools "
            "(delete_selection, fix_selection, color_selection, ...) operate on the selection.",
            std::move(areaProperties),
            {"x1", "y1", "x2", "y2"},
            &McpSelectionTools::selectArea),
        factory.createSyncTool("clear_selection", "Deselects everything.", {}, {}, &McpSelectionTools::clearSelection),
        factory.createSyncTool("get_selection", "Returns the size, center and velocity of the current selection.", {}, {}, &McpSelectionTools::getSelection),
        factory.createSyncTool(
            "delete_selection", "Deletes the selected objects and energy particles.", addIncludeClustersProperty({}), {}, &McpSelectionTools::deleteSelection),
        factory.createSyncTool(
            "fix_selection",
            "Fixes the selected objects in place or releases them again.",
            addIncludeClustersProperty(std::move(fixProperties)),
            {"fixed"},
            &McpSelectionTools::fixSelection),
        factory.createSyncTool(
            "color_selection",
            "Changes the color of the selected objects.",
            addIncludeClustersProperty(std::move(colorProperties)),
            {"color"},
            &McpSelectionTools::colorSelection),
        factory.createSyncTool(
            "set_selection_sticky",
            "Makes the selected objects sticky or unsticky. Sticky objects attach to other objects on contact.",
            addIncludeClustersProperty(std::move(stickyProperties)),
            {"sticky"},
            &McpSelectionTools::setSelectionSticky),
        factory.createSyncTool(
            "move_selection",
            "Moves the selected objects by an offset. Without include_clusters, connections to unselected objects tear when they become "
            "overstretched. New connections are only formed with glue_on_contact.",
            addIncludeClustersProperty(std::move(moveProperties)),
            {"dx", "dy"},
            &McpSelectionTools::moveSelection),
        factory.createSyncTool(
            "rotate_selection",
            "Rotates the selected objects around their center. Without include_clusters, connections to unselected objects tear when they become "
            "overstretched. No new connections are formed.",
            addIncludeClustersProperty(std::move(rotateProperties)),
            {"angle"},
            &McpSelectionTools::rotateSelection),
        factory.createSyncTool(
            "relax_selection",
            "Releases the mechanical stresses of the selected objects by adopting the current distances as the rest distances of their connections.",
            addIncludeClustersProperty({}),
            {},
            &McpSelectionTools::relaxSelection),
    };
}

// The returned counts describe the selection before the caller changes it. deleteSelection needs
// them for its answer, while the other editing tools call this just for the exception.
SelectionShallowData McpSelectionTools::requireSelection() const
{
    auto simulationFacade = SimulationFacade::get();
    // Updated before the counts are read, so that they fit the world as it is now and not as it
    // was when the area was selected.
    simulationFacade->updateSelection();
    auto selection = simulationFacade->getSelectionShallowData();
    // All three counts must be zero to fail, so a single energy particle is enough to pass. The
    // cluster count is not consulted.
    if (selection.numObjects == 0 && selection.numParticles == 0 && selection.numSpawningPoints == 0) {
        throw std::invalid_argument("Nothing is selected. Select an area with select_area first.");
    }
    return selection;
}

// Any two opposite corners will do, in any order. Corners (50, 5) and (10, 20) become the area
// from (10, 5) to (50, 20).
McpToolResult McpSelectionTools::selectArea(boost::json::object const& arguments)
{
    auto x1 = McpArguments::getFloat(arguments, "x1", -LargestFloat, LargestFloat);
    auto y1 = McpArguments::getFloat(arguments, "y1", -LargestFloat, LargestFloat);
    auto x2 = McpArguments::getFloat(arguments, "x2", -LargestFloat, LargestFloat);
    auto y2 = McpArguments::getFloat(arguments, "y2", -LargestFloat, LargestFloat);

    auto simulationFacade = SimulationFacade::get();
    simulationFacade->setSelectionInArea({std::min(x1, x2), std::min(y1, y2)}, {std::max(x1, x2), std::max(y1, y2)});
    // Told after the simulation has the new selection, so that whoever reacts finds it there
    // already.
    _context->onSelectionChanged();
    // An area without content is no error here: the report simply shows zero counts, and only a
    // following editing tool refuses to work.
    return textResult(formatSelectionReport(simulationFacade->getSelectionShallowData()));
}

// Has no precondition: clearing when nothing is selected gives the same answer.
McpToolResult McpSelectionTools::clearSelection(boost::json::object const&)
{
    SimulationFacade::get()->removeSelection();
    _context->onSelectionChanged();
    return textResult("The selection is empty.");
}

// Does not go through requireSelection, so a client can ask at any time and gets counts of zero
// instead of an error when nothing is selected.
McpToolResult McpSelectionTools::getSelection(boost::json::object const&)
{
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->updateSelection();
    auto selection = simulationFacade->getSelectionShallowData();

    boost::json::object result;
    result["objects"] = selection.numObjects;
    result["objects_including_clusters"] = selection.numClusterObjects;
    result["creatures"] = selection.numCreatures;
    result["energy_particles"] = selection.numParticles;
    result["spawning_points"] = selection.numSpawningPoints;
    result["center"] = toJsonPair(selection.pos.x, selection.pos.y);
    result["velocity"] = toJsonPair(selection.vel.x, selection.vel.y);
    return textResult(McpArguments::toCompactJson(result));
}

McpToolResult McpSelectionTools::deleteSelection(boost::json::object const& arguments)
{
    auto includeClusters = readIncludeClusters(arguments);
    // Has to come before the removal, because the counts in the answer can't be taken from the
    // simulation once the objects are gone.
    auto selection = requireSelection();
    SimulationFacade::get()->removeSelectedObjects(includeClusters);
    _context->onSelectionChanged();
    // With 4 objects selected in a network of 10, the answer says 10 with include_clusters and 4
    // without. Energy particles and spawning points are counted the same in both cases.
    auto numObjects = includeClusters ? selection.numClusterObjects : selection.numObjects;
    return textResult(
        "Deleted " + StringHelper::formatCount(numObjects, "object") + ", " + StringHelper::formatCount(selection.numParticles, "energy particle") + " and "
        + StringHelper::formatCount(selection.numSpawningPoints, "spawning point") + ".");
}

McpToolResult McpSelectionTools::fixSelection(boost::json::object const& arguments)
{
    auto fixed = McpArguments::getBool(arguments, "fixed");
    auto includeClusters = readIncludeClusters(arguments);
    // The result is not needed; the call stands here to throw when there is nothing to fix.
    requireSelection();
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->setStatic(fixed, includeClusters);
    // Only fixing also evens out the velocities, over the same set of objects because the same
    // flag is passed. Releasing makes no such call.
    if (fixed) {
        simulationFacade->uniformVelocitiesForSelectedObjects(includeClusters);
    }
    _context->onSelectionChanged();
    return textResult(fixed ? "The selected objects are fixed." : "The selected objects are released.");
}

McpToolResult McpSelectionTools::colorSelection(boost::json::object const& arguments)
{
    auto color = McpArguments::getInt(arguments, "color", 0, MaxColorIndex);
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    // The cast loses nothing, since color was read with the bounds 0 and 9.
    SimulationFacade::get()->colorSelectedObjects(static_cast<uint8_t>(color), includeClusters);
    _context->onSelectionChanged();
    return textResult("The selected objects have color " + std::to_string(color) + ".");
}

McpToolResult McpSelectionTools::setSelectionSticky(boost::json::object const& arguments)
{
    auto sticky = McpArguments::getBool(arguments, "sticky");
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    auto simulationFacade = SimulationFacade::get();
    std::string text;
    // The facade has separate calls for the two directions, so the answer is chosen in the same
    // branch as the call it describes.
    if (sticky) {
        simulationFacade->makeSticky(includeClusters);
        text = "The selected objects are sticky.";
    } else {
        simulationFacade->removeStickiness(includeClusters);
        text = "The selected objects are unsticky.";
    }
    _context->onSelectionChanged();
    return textResult(text);
}

McpToolResult McpSelectionTools::moveSelection(boost::json::object const& arguments)
{
    auto dx = McpArguments::getFloat(arguments, "dx", -LargestFloat, LargestFloat);
    auto dy = McpArguments::getFloat(arguments, "dy", -LargestFloat, LargestFloat);
    auto includeClusters = readIncludeClusters(arguments);
    auto glue = McpArguments::getOptionalBool(arguments, "glue_on_contact").value_or(false);
    requireSelection();

    // The velocities are left as nullopt, meaning none is given, whereas the deltas are always
    // present and are neutral at 0. The request therefore asks for a displacement alone.
    SimulationFacade::get()->shallowUpdateSelectedObjects(ShallowUpdateSelectionData{
        .includeClusters = includeClusters,
        .glueOnContact = glue,
        .positionDelta = {dx, dy},
        .velocity = std::nullopt,
        .angleDelta = 0,
        .angularVelocity = std::nullopt});
    _context->onSelectionChanged();
    // The offsets are formatted with a precision of 1 for the answer only; the move above has used
    // the unformatted values.
    return textResult("Moved the selection by (" + StringHelper::formatFloat(dx, 1) + ", " + StringHelper::formatFloat(dy, 1) + ").");
}

McpToolResult McpSelectionTools::rotateSelection(boost::json::object const& arguments)
{
    auto angle = McpArguments::getFloat(arguments, "angle", -MaxAngle, MaxAngle);
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();

    // Uses the same facade call as moveSelection, with a zero offset. Gluing is fixed to false and
    // is no argument of this tool, in line with its description that no new connections are
    // formed.
    SimulationFacade::get()->shallowUpdateSelectedObjects(ShallowUpdateSelectionData{
        .includeClusters = includeClusters,
        .glueOnContact = false,
        .positionDelta = {0, 0},
        .velocity = std::nullopt,
        .angleDelta = angle,
        .angularVelocity = std::nullopt});
    _context->onSelectionChanged();
    return textResult("Rotated the selection by " + StringHelper::formatFloat(angle, 1) + " degrees.");
}

McpToolResult McpSelectionTools::relaxSelection(boost::json::object const& arguments)
{
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    // The flag decides whether the connected networks are relaxed too or just the objects selected
    // directly.
    SimulationFacade::get()->relaxSelectedObjects(includeClusters);
    _context->onSelectionChanged();
    return textResult("Released the stresses of the selected objects.");
}
