/*
 * Multiplies the selection in a grid or at random positions, and can revert the last
 * multiplication. A call first parses its arguments and checks ranges and result size, so most
 * refusals come before any content is read. The long work then reads the selection, builds the
 * copies, checks their values and replaces the selection with them. The reply hands the content
 * read before the change to _undo, which a later undo writes back. getTools must run first, since
 * it sets the context and clears the undo state.
 */
#include "McpMultiplierTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "Base/StringHelper.h"
#include "Data/DescriptionServices/DescMultiplierService.h"
#include "McpLongWork.h"
#include "McpNumberText.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpValueBounds.h"
#include "Network/McpArguments.h"

namespace
{
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    int constexpr LargestInt = std::numeric_limits<int>::max();
    // Used both as the fallback when a distance is missing and in the schema text, so the two
    // cannot drift apart.
    float constexpr DefaultCopyDistance = 50.0f;
    float constexpr DefaultMaxAngle = 360.0f;

    // The bounds span the whole finite float range, negative values included, so an angle
    // increment of -90 is accepted. Tighter limits come from the later checks.
    float getOptionalFloat(boost::json::object const& arguments, std::string const& name, float defaultValue)
    {
        return McpArguments::getOptionalFloat(arguments, name, -LargestFloat, LargestFloat).value_or(defaultValue);
    }

    // Unlike the increments, these are velocities in their own right, so each is held to the range
    // of a velocity component.
    float getOptionalVelocity(boost::json::object const& arguments, std::string const& name)
    {
        auto const& range = ValueBounds::VelocityComponent;
        return McpArguments::getOptionalFloat(arguments, name, range.min, range.max).value_or(0);
    }

    // Beyond it a float position is coarser than a sixteenth of a unit, and a copy would lose its shape.
    double constexpr MaxGridReach = 1000000.0;

    // One axis of the grid as needed for checking and for error messages. The name is the prefix
    // of the argument names, such as "horizontal" in 'horizontal_distance', and the number of
    // copies includes the original.
    struct GridDirection
    {
        std::string name;
        int copies;
    };

    // What the farthest copy of the grid gets from the increments of both directions, checked before any copy
    // is built, so that the message names the arguments instead of a field of the copies.
    void checkGridTotal(
        GridDirection const& horizontal,
        float horizontalIncrement,
        GridDirection const& vertical,
        float verticalIncrement,
        std::string const& suffix,
        std::string const& quantity,
        double limit)
    {
        // The original gets no increment, so 3 copies at distance 50 reach 2 * 50 = 100, and a
        // single copy reaches 0. Computing in double keeps large factors from overflowing a float.
        // Absolute values keep opposite signs from cancelling: increments of 5 and -5 with two
        // copies each count as 10.
        auto horizontalTotal = static_cast<double>(horizontal.copies - 1) * std::abs(horizontalIncrement);
        auto verticalTotal = static_cast<double>(vertical.copies - 1) * std::abs(verticalIncrement);
        auto total = horizontalTotal + verticalTotal;
        // A total equal to the limit still passes. Both directions add up, so a 2 x 2 grid with
        // distances of 600000 totals 1200000 and is refused, although each direction alone would
        // fit.
        if (total > limit) {
            // Only directions that contribute are named. With one vertical copy the vertical total
            // is 0, and the message blames the horizontal argument alone.
            std::vector<std::string> names;
            if (horizontalTotal > 0) {
                names.emplace_back("'" + horizontal.name + suffix + "'");
            }
            if (verticalTotal > 0) {
                names.emplace_back("'" + vertical.name + suffix + "'");
            }
            // The total is capped before the cast, because a double beyond the float range has no
            // defined conversion to float. This matters where the limit itself is the largest
            // float.
            throw std::invalid_argument(
                StringHelper::joinWithAnd(names) + " with " + StringHelper::formatCount(horizontal.copies, "horizontal copy", "horizontal copies") + " and "
                + StringHelper::formatCount(vertical.copies, "vertical copy", "vertical copies") + " would change the " + quantity + " of the farthest copy by "
                + formatShortest(static_cast<float>(std::min(total, static_cast<double>(LargestFloat)))) + ", but at most "
                + formatShortest(static_cast<float>(limit)) + " is allowed.");
        }
    }

    // Each suffix is appended to a direction's name to form the argument shown in the message, so
    // it has to match the keys built in getTools.
    void checkGridTotals(DescMultiplierService::GridMultiplyParameters const& parameters)
    {
        GridDirection horizontal{"horizontal", parameters._horizontalNumber};
        GridDirection vertical{"vertical", parameters._verticalNumber};
        // The limit is the full width of the velocity range, as a selection may start at one end
        // and finish at the other: bounds of -2 and 2 would allow a change of 4. Whether the
        // actual velocities fit is settled later by checkResultingValues.
        auto const velocityLimit = static_cast<double>(ValueBounds::VelocityComponent.max) - ValueBounds::VelocityComponent.min;
        checkGridTotal(horizontal, parameters._horizontalDistance, vertical, parameters._verticalDistance, "_distance", "position", MaxGridReach);
        // Angles, like angular velocities below, are limited only by what a float can hold.
        checkGridTotal(horizontal, parameters._horizontalAngleInc, vertical, parameters._verticalAngleInc, "_angle_increment", "angle", LargestFloat);
        checkGridTotal(horizontal, parameters._horizontalVelXinc, vertical, parameters._verticalVelXinc, "_velocity_x_increment", "x velocity", velocityLimit);
        checkGridTotal(horizontal, parameters._horizontalVelYinc, vertical, parameters._verticalVelYinc, "_velocity_y_increment", "y velocity", velocityLimit);
        checkGridTotal(
            horizontal,
            parameters._horizontalAngularVelInc,
            vertical,
            parameters._verticalAngularVelInc,
            "_angular_velocity_increment",
            "angular velocity",
            LargestFloat);
    }

    // Runs on values with defaults filled in, so one argument can clash with a default: min_angle
    // 400 alone is refused against the default maximum of 360. Equal ends are accepted and fix the
    // value.
    void checkRange(float minimum, float maximum, std::string const& minimumName, std::string const& maximumName)
    {
        if (minimum > maximum) {
            throw std::invalid_argument("'" + minimumName + "' must not be greater than '" + maximumName + "'.");
        }
    }
}

McpMultiplierTools& McpMultiplierTools::get()
{
    static McpMultiplierTools instance;
    return instance;
}

std::vector<McpTool> McpMultiplierTools::getTools(McpToolContext& context)
{
    // A new context is a new session, which has multiplied nothing yet.
    _context = &context;
    _undo.reset();

    McpToolFactory factory(*this);

    boost::json::object gridProperties;
    // Both directions get the same set of properties; the axis letter appears only in the
    // descriptions. std::pair deduces plain character pointers here, so the two entries share one
    // type although their texts differ in length.
    for (auto const& [direction, axis] : {std::pair{"horizontal", "x"}, std::pair{"vertical", "y"}}) {
        std::string prefix = direction;
        // The original counts as a copy here, so 1 in both directions is a grid of just the
        // selection. The random tool counts additional copies instead.
        gridProperties[prefix + "_copies"] = McpArguments::createIntegerProperty(
            "Number of copies in " + std::string(axis) + " direction, including the original", 1);
        gridProperties[prefix + "_distance"] = McpArguments::createNumberProperty(
            "Distance between neighboring copies in " + std::string(axis) + " direction; the farthest copy may lie at most "
                + StringHelper::formatInteger(static_cast<uint64_t>(MaxGridReach), ',') + " away. Default: " + formatShortest(DefaultCopyDistance),
            0.0);
        // No bounds are given for the increments, because the permitted size depends on the number
        // of copies. checkGridTotals decides it once both are known.
        gridProperties[prefix + "_angle_increment"] = McpArguments::createNumberProperty("Rotation added per copy in degrees. Default: 0");
        gridProperties[prefix + "_velocity_x_increment"] = McpArguments::createNumberProperty("Velocity in x direction added per copy. Default: 0");
        gridProperties[prefix + "_velocity_y_increment"] = McpArguments::createNumberProperty("Velocity in y direction added per copy. Default: 0");
        gridProperties[prefix + "_angular_velocity_increment"] = McpArguments::createNumberProperty("Angular velocity added per copy. Default: 0");
    }

    boost::json::object randomProperties;
    // The original comes on top of this number: 1 leaves two instances of the selection in the
    // world.
    randomProperties["copies"] = McpArguments::createIntegerProperty("Number of additional copies", 1);
    randomProperties["min_angle"] = McpArguments::createNumberProperty("Minimum rotation in degrees. Default: " + formatShortest(0));
    randomProperties["max_angle"] = McpArguments::createNumberProperty("Maximum rotation in degrees. Default: " + formatShortest(DefaultMaxAngle));
    randomProperties["min_velocity_x"] = McpArguments::createNumberProperty(
        "Minimum velocity in x direction. Default: 0", ValueBounds::VelocityComponent.min, ValueBounds::VelocityComponent.max);
    randomProperties["max_velocity_x"] = McpArguments::createNumberProperty(
        "Maximum velocity in x direction. Default: 0", ValueBounds::VelocityComponent.min, ValueBounds::VelocityComponent.max);
    randomProperties["min_velocity_y"] = McpArguments::createNumberProperty(
        "Minimum velocity in y direction. Default: 0", ValueBounds::VelocityComponent.min, ValueBounds::VelocityComponent.max);
    randomProperties["max_velocity_y"] = McpArguments::createNumberProperty(
        "Maximum velocity in y direction. Default: 0", ValueBounds::VelocityComponent.min, ValueBounds::VelocityComponent.max);
    randomProperties["min_angular_velocity"] = McpArguments::createNumberProperty("Minimum angular velocity. Default: 0");
    randomProperties["max_angular_velocity"] = McpArguments::createNumberProperty("Maximum angular velocity. Default: 0");
    randomProperties["overlapping_check"] = McpArguments::createBooleanProperty(
        "Avoid copies that overlap the original selection or each other; more copies than the world has room for are refused, and the answer "
        "counts the copies that found no place and overlap. Other objects in the world are not checked. Default: false");

    return {
        factory.createAsyncTool(
            "multiply_selection_grid",
            "Arranges copies of the selection in a grid, like the grid multiplier in KIVO. The selection always includes the connected cell networks "
            "and is replaced by all copies, which are selected afterwards.",
            std::move(gridProperties),
            {"horizontal_copies", "vertical_copies"},
            &McpMultiplierTools::multiplySelectionGrid),
        factory.createAsyncTool(
            "multiply_selection_random",
            "Adds copies of the selection at random positions in the whole world, like the random multiplier in KIVO. The selection always includes "
            "the connected cell networks. The original and the copies are selected afterwards.",
            std::move(randomProperties),
            {"copies"},
            &McpMultiplierTools::multiplySelectionRandom),
        factory.createAsyncTool(
            "undo_multiplication",
            "Reverts the last multiplication made via MCP, as long as the world has not been replaced and the selection has not changed since then.",
            {},
            {},
            &McpMultiplierTools::undoMultiplication),
    };
}

// Shared by the grid and the random tool, whose parameter types lead to the matching size check of
// the multiplier service. It throws for an empty selection.
template <typename Parameters>
void McpMultiplierTools::checkMultiplicationSize(Parameters const& parameters) const
{
    auto simulationFacade = SimulationFacade::get();
    // Brings the selection up to date before its counts are read; otherwise the size check could
    // work with old numbers.
    simulationFacade->updateSelection();
    auto selection = simulationFacade->getSelectionShallowData();
    // Counts whole clusters, not just the selected objects, since the work later reads and copies
    // the connected networks as well.
    auto count = selection.numClusterObjects + selection.numParticles;
    if (count == 0) {
        throw std::invalid_argument("Nothing is selected. Select an area with select_area first.");
    }
    // Done before the long work starts, so a result that is too large is refused before a single
    // copy is built.
    DescMultiplierService::get().checkResultSize(count, parameters);
}

// Reads the counts at the moment of the call, so it belongs in a reply, after the work has
// replaced the selection. The numbers then cover all copies.
std::string McpMultiplierTools::describeSelection() const
{
    auto selection = SimulationFacade::get()->getSelectionShallowData();
    return "The selection now contains " + StringHelper::formatCount(selection.numClusterObjects, "object") + " and "
        + StringHelper::formatCount(selection.numParticles, "energy particle") + ".";
}

// The parameters are complete and checked before the work gets its own copy of them.
void McpMultiplierTools::multiplySelectionGrid(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    DescMultiplierService::GridMultiplyParameters parameters;
    parameters._horizontalNumber = McpArguments::getInt(arguments, "horizontal_copies", 1, LargestInt);
    // A distance cannot be negative, whereas the increments below may have either sign.
    parameters._horizontalDistance = McpArguments::getOptionalFloat(arguments, "horizontal_distance", 0, LargestFloat).value_or(DefaultCopyDistance);
    parameters._horizontalAngleInc = getOptionalFloat(arguments, "horizontal_angle_increment", 0);
    parameters._horizontalVelXinc = getOptionalFloat(arguments, "horizontal_velocity_x_increment", 0);
    parameters._horizontalVelYinc = getOptionalFloat(arguments, "horizontal_velocity_y_increment", 0);
    parameters._horizontalAngularVelInc = getOptionalFloat(arguments, "horizontal_angular_velocity_increment", 0);
    parameters._verticalNumber = McpArguments::getInt(arguments, "vertical_copies", 1, LargestInt);
    parameters._verticalDistance = McpArguments::getOptionalFloat(arguments, "vertical_distance", 0, LargestFloat).value_or(DefaultCopyDistance);
    parameters._verticalAngleInc = getOptionalFloat(arguments, "vertical_angle_increment", 0);
    parameters._verticalVelXinc = getOptionalFloat(arguments, "vertical_velocity_x_increment", 0);
    parameters._verticalVelYinc = getOptionalFloat(arguments, "vertical_velocity_y_increment", 0);
    parameters._verticalAngularVelInc = getOptionalFloat(arguments, "vertical_angular_velocity_increment", 0);

    // The totals need nothing but the arguments, so they are checked before the selection is
    // updated and counted.
    checkGridTotals(parameters);
    checkMultiplicationSize(parameters);
    // Filled by the work and emptied by the reply. It holds the selection as it was before the
    // multiplication, which is what an undo has to write back.
    auto source = std::make_shared<ContentDesc>();
    McpLongWork::run(
        *_context,
        "multiply_selection_grid",
        "arranging the selection in a grid",
        [source, parameters] {
            *source = SimulationFacade::get()->getSelectedSimulationData(true);
            auto copies = DescMultiplierService::get().createGridCopies(*source, parameters);
            // Increments add to what the objects already have, so a copy can leave the valid range
            // even if the arguments passed. An exception here comes before the replacement, and
            // the world stays unchanged.
            checkResultingValues(copies);
            SimulationFacade::get()->replaceSelectedObjects(copies);
        },
        [this, source, parameters] {
            // Runs only after a successful replacement, so a failed call keeps the undo content of
            // the multiplication before it. The work is finished with the source by now, which
            // allows moving it instead of copying a large content.
            _undo.remember(std::move(*source));
            _context->onSelectionChanged();
            return textResult(
                "Arranged the selection in a " + std::to_string(parameters._horizontalNumber) + " x " + std::to_string(parameters._verticalNumber) + " grid. "
                + describeSelection());
        },
        onDone);
}

void McpMultiplierTools::multiplySelectionRandom(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    DescMultiplierService::RandomMultiplyParameters parameters;
    parameters._number = McpArguments::getInt(arguments, "copies", 1, LargestInt);
    parameters._minAngle = getOptionalFloat(arguments, "min_angle", 0);
    parameters._maxAngle = getOptionalFloat(arguments, "max_angle", DefaultMaxAngle);
    parameters._minVelX = getOptionalVelocity(arguments, "min_velocity_x");
    parameters._maxVelX = getOptionalVelocity(arguments, "max_velocity_x");
    parameters._minVelY = getOptionalVelocity(arguments, "min_velocity_y");
    parameters._maxVelY = getOptionalVelocity(arguments, "max_velocity_y");
    parameters._minAngularVel = getOptionalFloat(arguments, "min_angular_velocity", 0);
    parameters._maxAngularVel = getOptionalFloat(arguments, "max_angular_velocity", 0);
    parameters._overlappingCheck = McpArguments::getOptionalBool(arguments, "overlapping_check").value_or(false);
    // The copies are spread over the whole world, so its size is part of the parameters.
    parameters._worldSize = SimulationFacade::get()->getWorldSize();

    // An omitted velocity range is 0 to 0 and passes, giving the copies no random velocity.
    checkRange(parameters._minAngle, parameters._maxAngle, "min_angle", "max_angle");
    checkRange(parameters._minVelX, parameters._maxVelX, "min_velocity_x", "max_velocity_x");
    checkRange(parameters._minVelY, parameters._maxVelY, "min_velocity_y", "max_velocity_y");
    checkRange(parameters._minAngularVel, parameters._maxAngularVel, "min_angular_velocity", "max_angular_velocity");

    checkMultiplicationSize(parameters);
    // Carries the content for the undo and an optional note from the work to the reply. An empty
    // note means that there is nothing to report about overlaps.
    struct Outcome
    {
        ContentDesc source;
        std::string unplacedCopies;
    };
    auto outcome = std::make_shared<Outcome>();
    McpLongWork::run(
        *_context,
        "multiply_selection_random",
        "adding copies of the selection at random positions",
        [outcome, parameters] {
            outcome->source = SimulationFacade::get()->getSelectedSimulationData(true);
            auto result = DescMultiplierService::get().createRandomCopies(outcome->source, parameters);
            checkResultingValues(result._content);
            SimulationFacade::get()->replaceSelectedObjects(result._content);
            // Copies that found no free place are still part of the content written back. The call
            // therefore succeeds and mentions them in its answer instead of failing.
            if (!result.isOverlapFree()) {
                outcome->unplacedCopies = result.describeUnplacedCopies(parameters._number);
            }
        },
        [this, outcome, number = parameters._number] {
            _undo.remember(std::move(outcome->source));
            _context->onSelectionChanged();
            // States the requested number of additional copies, while the description of the
            // selection that follows also includes the original.
            auto text = "Added " + StringHelper::formatCount(number, "copy", "copies") + " at random positions. " + describeSelection();
            if (!outcome->unplacedCopies.empty()) {
                text.append(" ").append(outcome->unplacedCopies);
            }
            return textResult(text);
        },
        onDone);
}

// Writes the remembered content over the current selection, which must still be the result of the
// last multiplication.
void McpMultiplierTools::undoMultiplication(boost::json::object const&, McpToolCompletion const& onDone)
{
    auto simulationFacade = SimulationFacade::get();
    // The refusal is judged by comparing the selection's data, so it has to be up to date first.
    simulationFacade->updateSelection();
    if (auto refusal = _undo.getRefusal(simulationFacade->getSelectionShallowData())) {
        throw std::invalid_argument(*refusal);
    }
    // No call runs beside the work, so the kept content stays as it is meanwhile.
    McpLongWork::run(
        *_context,
        "undo_multiplication",
        "reverting the last multiplication",
        [contentBefore = &_undo.getContentBefore()] { SimulationFacade::get()->replaceSelectedObjects(*contentBefore); },
        [this] {
            _context->onSelectionChanged();
            // Cleared only here, because the work reads the kept content through a pointer and
            // needs it until it has ended. If the work fails, this reply does not run and the
            // content stays for another attempt. After a success, the same multiplication cannot
            // be reverted twice.
            _undo.reset();
            return textResult("Reverted the last multiplication. " + describeSelection());
        },
        onDone);
}
