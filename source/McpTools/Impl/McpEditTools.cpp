/*
 * Carries out the editor's mouse actions for agents: getTools describes the tools and binds them
 * to the member functions. A handler that works on the selection reads its arguments, refreshes
 * and checks the selection, calls the simulation facade and then tells the context about the
 * change. Quick edits return their text directly, while copying and pasting hand two lambdas to
 * McpLongWork and answer through a completion callback. Those two share the clipboard, which a
 * copy fills and later pastes read. getTools has to run before the handlers, as it sets the
 * context they use.
 */
#include "McpEditTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpLongWork.h"
#include "McpNumberText.h"
#include "McpSelectionTools.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpValueBounds.h"
#include "McpWorldPosition.h"
#include "Network/McpArguments.h"

namespace
{
    // Stands for "no narrower limit": used as the bound of coordinates, whose real range depends
    // on the world and not on a constant.
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    float constexpr MinRadius = 0.1f;
    float constexpr MaxRadius = 100.0f;
    // The defaults appear both in the property descriptions and in the value_or calls of the
    // handlers, so what an agent reads and what happens change together. The limits are likewise
    // shared between schema and argument reading.
    float constexpr DefaultSelectionRadius = 1.0f;
    float constexpr DefaultForceRadius = 5.0f;
    float constexpr DefaultForceStrength = 0.2f;
    float constexpr MaxForceStrength = 5.0f;
    float constexpr MaxVelocity = 10.0f;
    float constexpr MaxAngularVelocity = 90.0f;
    // Shorter lines have no usable direction.
    float constexpr MinLineLength = 0.0001f;

    std::string formatPoint(float x, float y)
    {
        std::string result = "(";
        result += formatShortest(x);
        result += ", ";
        result += formatShortest(y);
        result += ")";
        return result;
    }

    // For coordinates: passes the whole range of finite floats as bounds, so that a position
    // outside the world is not refused at this point.
    float getFloat(boost::json::object const& arguments, std::string_view name)
    {
        return McpArguments::getFloat(arguments, name, -LargestFloat, LargestFloat);
    }

    // Euclidean length, e.g. 5 for (3, 4). Cutting and pushing compare it with MinLineLength, and
    // applyForce also divides by it.
    float getLength(RealVector2D const& vector)
    {
        return std::sqrt(vector.x * vector.x + vector.y * vector.y);
    }
}

McpEditTools& McpEditTools::get()
{
    static McpEditTools instance;
    return instance;
}

// Starts a session: stores the context that the handlers dereference without a null check and
// drops the clipboard. The context is kept as a plain pointer, so it must outlive the use of the
// tools. Calling this again in the middle of a session would lose the copied content.
std::vector<McpTool> McpEditTools::getTools(McpToolContext& context)
{
    // A new context is a new session, which has copied nothing yet.
    _context = &context;
    _clipboard.reset();

    McpToolFactory factory(*this);

    boost::json::object selectProperties;
    selectProperties["x"] = McpArguments::createNumberProperty("X coordinate");
    selectProperties["y"] = McpArguments::createNumberProperty("Y coordinate");
    selectProperties["radius"] = McpArguments::createNumberProperty(
        "Maximum distance of the object to the position, default: " + formatShortest(DefaultSelectionRadius), MinRadius, MaxRadius);
    selectProperties["toggle"] = McpArguments::createBooleanProperty(
        "Add the object to the selection or remove it instead of replacing the selection. Default: false");

    boost::json::object cutProperties;
    cutProperties["x1"] = McpArguments::createNumberProperty("X coordinate of the start point");
    cutProperties["y1"] = McpArguments::createNumberProperty("Y coordinate of the start point");
    cutProperties["x2"] = McpArguments::createNumberProperty("X coordinate of the end point");
    cutProperties["y2"] = McpArguments::createNumberProperty("Y coordinate of the end point");
    // Copies the four end point properties at this moment, before only_in_selection is added
    // below. Moved further down, this line would offer that property in the force tool too.
    auto forceProperties = cutProperties;
    cutProperties["only_in_selection"] = McpArguments::createBooleanProperty("Only cut connections of selected objects. Default: false");

    forceProperties["radius"] = McpArguments::createNumberProperty(
        "Distance to the line within which objects are affected, default: " + formatShortest(DefaultForceRadius), MinRadius, MaxRadius);
    forceProperties["strength"] = McpArguments::createNumberProperty(
        "Velocity change of the affected objects, default: " + formatShortest(DefaultForceStrength), 0.0, MaxForceStrength);

    boost::json::object velocityProperties;
    velocityProperties["vx"] = McpArguments::createNumberProperty("Velocity in x direction per time step", -MaxVelocity, MaxVelocity);
    velocityProperties["vy"] = McpArguments::createNumberProperty("Velocity in y direction per time step", -MaxVelocity, MaxVelocity);

    boost::json::object angularVelocityProperties;
    angularVelocityProperties["angular_velocity"] = McpArguments::createNumberProperty(
        "Rotation in degrees per time step", -MaxAngularVelocity, MaxAngularVelocity);

    boost::json::object pasteProperties;
    pasteProperties["x"] = McpArguments::createNumberProperty("X coordinate of the center, default: center of the visible area");
    pasteProperties["y"] = McpArguments::createNumberProperty("Y coordinate of the center, default: center of the visible area");

    // The list of names after the properties holds the required arguments; whatever is optional
    // has a default in its handler. A handler bound with createSyncTool returns its result, one
    // bound with createAsyncTool gets a completion to call later. Properties are moved in, so they
    // can't be used again after this point.
    return {
        factory.createSyncTool(
            "select_at",
            "Selects what lies at a position, like a click in KIVO: the objects, energy particles and spawning points closer to it than the "
            "radius. Without toggle, the selection becomes exactly these, unless one of them is already selected directly: then the whole "
            "selection stays as it is, so call clear_selection first to select only what is at the position. With nothing there, the selection "
            "is emptied. With toggle, each of them is added to the selection or removed from it. The answer counts what is selected.",
            std::move(selectProperties),
            {"x", "y"},
            &McpEditTools::selectAt),
        factory.createSyncTool(
            "glue_selection",
            "Connects the selected objects that touch each other. Objects outside the selection are not connected.",
            addIncludeClustersProperty({}),
            {},
            &McpEditTools::glueSelection),
        factory.createSyncTool(
            "connect_selection_to_surroundings",
            "Connects the selected objects with all objects they touch, including unselected ones.",
            {},
            {},
            &McpEditTools::connectSelectionToSurroundings),
        factory.createSyncTool(
            "cut_connections",
            "Cuts all connections crossing the line from (x1, y1) to (x2, y2), like the scissors in KIVO.",
            addIncludeClustersProperty(std::move(cutProperties)),
            {"x1", "y1", "x2", "y2"},
            &McpEditTools::cutConnections),
        factory.createSyncTool(
            "set_selection_velocity",
            "Sets the velocity of the selected objects.",
            addIncludeClustersProperty(std::move(velocityProperties)),
            {"vx", "vy"},
            &McpEditTools::setSelectionVelocity),
        factory.createSyncTool(
            "set_selection_angular_velocity",
            "Lets the selected objects rotate around their center.",
            addIncludeClustersProperty(std::move(angularVelocityProperties)),
            {"angular_velocity"},
            &McpEditTools::setSelectionAngularVelocity),
        factory.createSyncTool(
            "uniform_selection_velocities",
            "Gives all selected objects their average velocity, so that they move together without rotating.",
            addIncludeClustersProperty({}),
            {},
            &McpEditTools::uniformSelectionVelocities),
        factory.createAsyncTool(
            "copy_selection",
            "Copies the selected objects and energy particles to a clipboard of the MCP server, which paste_selection can insert.",
            addIncludeClustersProperty({}),
            {},
            &McpEditTools::copySelection),
        factory.createAsyncTool(
            "paste_selection",
            "Inserts a copy of the content copied with copy_selection centered at a position and selects it. It can be pasted multiple times.",
            std::move(pasteProperties),
            {},
            &McpEditTools::pasteSelection),
        factory.createSyncTool(
            "apply_force",
            "Pushes the objects near the line from (x1, y1) to (x2, y2) in the direction of the line, like dragging with the force tool in KIVO. It "
            "takes effect in the next time step while the simulation is running.",
            std::move(forceProperties),
            {"x1", "y1", "x2", "y2"},
            &McpEditTools::applyForce),
    };
}

void McpEditTools::requireSelection() const
{
    auto simulationFacade = SimulationFacade::get();
    // The counts below are read after this refresh, so they describe the selection in the present
    // world and not one derived before the simulation went on.
    simulationFacade->updateSelection();
    auto selection = simulationFacade->getSelectionShallowData();
    // One kind is enough to pass: a selection of nothing but energy particles or spawning points
    // counts as a selection, even for tools that act on objects.
    if (selection.numObjects == 0 && selection.numParticles == 0 && selection.numSpawningPoints == 0) {
        throw std::invalid_argument("Nothing is selected. Select objects with select_area or select_at first.");
    }
}

// Needs no earlier selection and so skips requireSelection. Hitting nothing is a valid outcome and
// not an error: the answer then simply reports the resulting counts, which may be zero.
McpToolResult McpEditTools::selectAt(boost::json::object const& arguments)
{
    auto x = getFloat(arguments, "x");
    auto y = getFloat(arguments, "y");
    auto radius = McpArguments::getOptionalFloat(arguments, "radius", MinRadius, MaxRadius).value_or(DefaultSelectionRadius);
    auto toggle = McpArguments::getOptionalBool(arguments, "toggle").value_or(false);

    auto simulationFacade = SimulationFacade::get();
    if (toggle) {
        simulationFacade->switchSelection({x, y}, radius);
    } else {
        simulationFacade->setSelection({x, y}, radius);
    }
    _context->onSelectionChanged();
    // Read after the change, so the answer counts the whole resulting selection. With toggle this
    // can include objects far from the given position.
    auto selection = simulationFacade->getSelectionShallowData();
    return textResult(
        "The selection contains " + StringHelper::formatCount(selection.numObjects, "object") + ", "
        + StringHelper::formatCount(selection.numParticles, "energy particle") + " and "
        + StringHelper::formatCount(selection.numSpawningPoints, "spawning point") + ".");
}

// The argument is read before the selection is checked, so a malformed call fails before the
// engine is asked for anything.
McpToolResult McpEditTools::glueSelection(boost::json::object const& arguments)
{
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    SimulationFacade::get()->connectSelectedObjects(includeClusters);
    _context->onSelectionChanged();
    return textResult("Connected the touching selected objects.");
}

// Takes no arguments, unlike its neighbours: there is no include_clusters here, and the schema
// offers none.
McpToolResult McpEditTools::connectSelectionToSurroundings(boost::json::object const&)
{
    requireSelection();
    SimulationFacade::get()->reconnectSelectedObjects();
    _context->onSelectionChanged();
    return textResult("Connected the selected objects with the objects they touch.");
}

// Works without a selection, since by default connections are cut wherever the line crosses them.
// It therefore refreshes the selection itself instead of calling requireSelection, which would
// refuse an empty one. The refresh still matters for only_in_selection and include_clusters, which
// refer to the selection.
McpToolResult McpEditTools::cutConnections(boost::json::object const& arguments)
{
    auto x1 = getFloat(arguments, "x1");
    auto y1 = getFloat(arguments, "y1");
    auto x2 = getFloat(arguments, "x2");
    auto y2 = getFloat(arguments, "y2");
    auto onlyInSelection = McpArguments::getOptionalBool(arguments, "only_in_selection").value_or(false);
    auto includeClusters = readIncludeClusters(arguments);
    // Checked before the engine is touched. Equal points have length 0 and are refused, while a
    // line from (0, 0) to (0.001, 0) is longer than 0.0001 and passes.
    if (getLength(RealVector2D{x2 - x1, y2 - y1}) < MinLineLength) {
        throw std::invalid_argument("The start and end point of the cut must differ.");
    }
    auto simulationFacade = SimulationFacade::get();
    simulationFacade->updateSelection();
    simulationFacade->cutConnections({x1, y1}, {x2, y2}, onlyInSelection, includeClusters);
    _context->onSelectionChanged();
    return textResult("Cut the connections crossing the line from " + formatPoint(x1, y1) + " to " + formatPoint(x2, y2) + ".");
}

// Common path of the two velocity tools. Each passes one motion and nullopt for the other, so
// setting a velocity leaves the rotation unspecified and the other way round. It checks the
// selection itself, so callers need not do so first.
void McpEditTools::setSelectionMotion(
    boost::json::object const& arguments,
    std::optional<RealVector2D> const& velocity,
    std::optional<float> const& angularVelocity)
{
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    // The zero deltas and the disabled gluing restrict this update to motion: the objects are
    // neither shifted nor turned at once, and the call does not ask for new connections.
    SimulationFacade::get()->shallowUpdateSelectedObjects(ShallowUpdateSelectionData{
        .includeClusters = includeClusters,
        .glueOnContact = false,
        .positionDelta = {0, 0},
        .velocity = velocity,
        .angleDelta = 0,
        .angularVelocity = angularVelocity});
    _context->onSelectionChanged();
}

// Tries the rotation on a description fetched from the engine: the velocities are computed there
// and handed to checkResultingValues, while the simulation keeps its own values. A refusal leaves
// as an exception, which ends the calling tool before setSelectionMotion runs.
void McpEditTools::checkRotationVelocities(boost::json::object const& arguments, float angularVelocity) const
{
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    auto simulationFacade = SimulationFacade::get();
    auto turned = simulationFacade->getSelectedSimulationData(includeClusters);
    DescEditService::get().setRotationVelocities(turned, angularVelocity, simulationFacade->getWorldSize());
    // The rotation leaves the energy particles as they are. The engine hands out the objects in no fixed order;
    // by id, the same world names the same object.
    turned._energies.clear();
    std::ranges::sort(turned._objects, {}, &ObjectDesc::_id);
    checkResultingValues(turned);
}

// The limit holds for each component and not for the speed: (10, 10) is within the bounds although
// its length is about 14.1.
McpToolResult McpEditTools::setSelectionVelocity(boost::json::object const& arguments)
{
    auto vx = McpArguments::getFloat(arguments, "vx", -MaxVelocity, MaxVelocity);
    auto vy = McpArguments::getFloat(arguments, "vy", -MaxVelocity, MaxVelocity);
    setSelectionMotion(arguments, RealVector2D{vx, vy}, std::nullopt);
    return textResult("Set the velocity of the selection to " + formatPoint(vx, vy) + ".");
}

McpToolResult McpEditTools::setSelectionAngularVelocity(boost::json::object const& arguments)
{
    auto angularVelocity = McpArguments::getFloat(arguments, "angular_velocity", -MaxAngularVelocity, MaxAngularVelocity);
    // Has to come before the change. The bounds of the argument are not enough, because the speed
    // of a rotating object grows with its distance from the center, so a wide selection can exceed
    // a velocity bound at an angular velocity that a small one tolerates. Both calls read
    // include_clusters from the same arguments and thus cover the same objects.
    checkRotationVelocities(arguments, angularVelocity);
    setSelectionMotion(arguments, std::nullopt, angularVelocity);
    return textResult("Set the angular velocity of the selection to " + formatShortest(angularVelocity) + " degrees per time step.");
}

// The averaging is left to the engine, so no velocity passes through this class and
// setSelectionMotion is not involved.
McpToolResult McpEditTools::uniformSelectionVelocities(boost::json::object const& arguments)
{
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    SimulationFacade::get()->uniformVelocitiesForSelectedObjects(includeClusters);
    _context->onSelectionChanged();
    return textResult("The selected objects move with their average velocity.");
}

// Arguments and selection are checked before the long work starts, so such a failure is thrown
// from this call and does not come through onDone.
void McpEditTools::copySelection(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto includeClusters = readIncludeClusters(arguments);
    requireSelection();
    // Carries the content from the first lambda to the second. Both capture the same shared
    // pointer, which keeps the description alive after this method has returned.
    auto copied = std::make_shared<ContentDesc>();
    McpLongWork::run(
        *_context,
        "copy_selection",
        "copying the selection",
        [copied, includeClusters] { *copied = SimulationFacade::get()->getSelectedSimulationData(includeClusters); },
        [this, copied] {
            // The clipboard is replaced in this finishing step and not by the work itself, so it
            // holds the former content while the copying runs. The counts below are taken from the
            // clipboard, because the shared description has been moved from.
            _clipboard = std::move(*copied);
            return textResult(
                "Copied " + StringHelper::formatCount(_clipboard->_objects.size(), "object") + " and "
                + StringHelper::formatCount(_clipboard->_energies.size(), "energy particle") + ".");
        },
        onDone);
}

void McpEditTools::pasteSelection(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto center = _context->getViewCenter();
    // Each coordinate falls back on its own: with the view centered at (100, 50), a call that
    // gives just x = 5 pastes at (5, 50).
    auto x = McpArguments::getOptionalFloat(arguments, "x", -LargestFloat, LargestFloat).value_or(center.x);
    auto y = McpArguments::getOptionalFloat(arguments, "y", -LargestFloat, LargestFloat).value_or(center.y);
    if (!_clipboard) {
        throw std::runtime_error("Nothing has been copied. Call copy_selection first.");
    }
    // Runs after the defaults are filled in, so a view center is checked like a given position,
    // and before the work starts, so that nothing has been inserted when it fails.
    checkPositionInWorld({x, y}, "'x' and 'y'");

    // No call runs beside the work, so the clipboard stays as it is meanwhile.
    McpLongWork::run(
        *_context,
        "paste_selection",
        "pasting the copied content",
        [clipboard = &*_clipboard, x, y] {
            // setCenter shifts the content in place, so it gets a copy. The clipboard keeps its
            // original coordinates and can be pasted again elsewhere. The lambda captures a
            // pointer, which leaves this possibly large copy to the long work.
            auto content = *clipboard;
            DescEditService::get().setCenter(content, {x, y});
            SimulationFacade::get()->addAndSelectSimulationData(content);
        },
        [this, x, y] {
            // Pasting selects the new content, so the context has to hear of a changed selection
            // although the agent selected nothing itself.
            _context->onSelectionChanged();
            _context->showMessage("Selection pasted");
            return textResult("Pasted the copied content at " + formatPoint(x, y) + ". It is selected now.");
        },
        onDone);
}

// Acts on objects near the line whether or not they are selected, hence no requireSelection and no
// onSelectionChanged.
McpToolResult McpEditTools::applyForce(boost::json::object const& arguments)
{
    RealVector2D start{getFloat(arguments, "x1"), getFloat(arguments, "y1")};
    RealVector2D end{getFloat(arguments, "x2"), getFloat(arguments, "y2")};
    auto radius = McpArguments::getOptionalFloat(arguments, "radius", MinRadius, MaxRadius).value_or(DefaultForceRadius);
    auto strength = McpArguments::getOptionalFloat(arguments, "strength", 0, MaxForceStrength).value_or(DefaultForceStrength);
    auto length = getLength(end - start);
    // Must precede the division by the length below, which has no meaning for coinciding points.
    if (length < MinLineLength) {
        throw std::invalid_argument("The start and end point must differ.");
    }
    // Scales the unit direction by the strength, so the length of the line does not change how
    // hard it pushes. From (0, 0) to (3, 4) with strength 0.2, the length is 5 and the force
    // (0.12, 0.16).
    auto force = (end - start) / length * strength;

    auto simulationFacade = SimulationFacade::get();
    simulationFacade->applyForce_async(start, end, force, radius);
    auto text = "Applied a force along the line from " + formatPoint(start.x, start.y) + " to " + formatPoint(end.x, end.y) + ".";
    // The force waits for a time step, so with a paused simulation the agent would see no effect.
    // The added sentence keeps it from repeating the call.
    if (!simulationFacade->isSimulationRunning()) {
        text += " It takes effect as soon as the simulation runs.";
    }
    return textResult(text);
}
