/*
 * Reads positions from tool arguments, checks them against the current world size and writes them
 * for answers and errors. readPositionInWorld combines the steps: it reads the pair, falls back to
 * the view center if neither coordinate is given, and checks whichever it uses. Failures are
 * thrown as std::invalid_argument with a text meant for the client.
 */
#include "McpWorldPosition.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/McpArguments.h"

namespace
{
    // Beyond it, one decimal would write dozens of digits that the client never sent.
    float constexpr LargestGroupedCoordinate = 1e9f;

    // The limit itself and larger magnitudes of either sign take the second path, as does NaN, for
    // which the comparison is false.
    std::string formatCoordinate(float value)
    {
        if (std::abs(value) < LargestGroupedCoordinate) {
            return StringHelper::formatFloat(value, 1);
        }
        return ValueBounds::format(value);
    }

    // The check runs on the float that will be stored: 319.999999 is 320 as a float, on the edge of a world
    // 320 wide, which belongs to the next image of the world.
    bool isCoordinateInWorld(float value, float extent)
    {
        // The upper edge is excluded. NaN fails the comparisons and counts as outside, while -0.0
        // equals 0 and counts as inside.
        return value >= 0 && value < extent;
    }

    // A coordinate outside the world that one decimal would show as one of its edges (320.0, -0.0).
    bool isHiddenByRounding(float value, float extent)
    {
        // In a world 320 wide, 320.03 would print as 320.0 and -0.04 as -0.0, which hides why they
        // are refused. A value of 320.2 explains itself and needs no extra reason.
        auto constexpr HalfOfLastDecimal = 0.05f;
        return !isCoordinateInWorld(value, extent) && ((value < 0 && value > -HalfOfLastDecimal) || (value >= extent && value < extent + HalfOfLastDecimal));
    }
}

std::string formatPosition(RealVector2D const& position)
{
    std::string result = "(";
    result += formatCoordinate(position.x);
    result += ", ";
    result += formatCoordinate(position.y);
    result += ")";
    return result;
}

void checkPositionInWorld(RealVector2D const& position, std::string const& source)
{
    auto worldSize = SimulationFacade::get()->getWorldSize();
    auto const width = static_cast<float>(worldSize.x);
    auto const height = static_cast<float>(worldSize.y);
    if (isCoordinateInWorld(position.x, width) && isCoordinateInWorld(position.y, height)) {
        return;
    }
    std::string reasons;
    // Both axes are examined, so the message can carry a reason for each.
    for (auto const& [name, value, extent] : {std::tuple{"x", position.x, width}, std::tuple{"y", position.y, height}}) {
        if (isHiddenByRounding(value, extent)) {
            // nextafter gives the largest float below the extent, about 319.99997 for 320, which
            // is the last coordinate the check accepts.
            reasons += "; as a float, " + std::string(name) + " is " + ValueBounds::format(value) + ", and the world holds " + name + " from 0 to "
                + ValueBounds::format(std::nextafter(extent, 0.0f));
        }
    }
    throw std::invalid_argument(
        "The position " + formatPosition(position) + " of " + source + " lies outside the world of size " + std::to_string(worldSize.x) + " x "
        + std::to_string(worldSize.y) + reasons + ".");
}

void checkPointsInWorld(std::vector<RealVector2D> const& points, std::string_view argumentName)
{
    // The first point outside ends the check with an exception naming its index; an empty list
    // passes.
    for (size_t index = 0; index < points.size(); ++index) {
        checkPositionInWorld(points[index], McpArguments::describeElement(argumentName, index));
    }
}

std::optional<RealVector2D> readOptionalPosition(boost::json::object const& arguments, std::string const& xName, std::string const& yName)
{
    auto constexpr largest = std::numeric_limits<float>::max();
    // The limits admit every finite float here; whether the position lies in the world is left to
    // the caller.
    auto x = McpArguments::getOptionalFloat(arguments, xName, -largest, largest);
    auto y = McpArguments::getOptionalFloat(arguments, yName, -largest, largest);
    if (x.has_value() != y.has_value()) {
        throw std::invalid_argument(std::string("Specify both '").append(xName).append("' and '").append(yName).append("' or neither."));
    }
    if (!x) {
        return std::nullopt;
    }
    return RealVector2D{*x, *y};
}

RealVector2D readPositionInWorld(boost::json::object const& arguments, std::string const& xName, std::string const& yName, RealVector2D const& viewCenter)
{
    auto names = std::string("'").append(xName).append("' and '").append(yName).append("'");
    if (auto position = readOptionalPosition(arguments, xName, yName)) {
        checkPositionInWorld(*position, names);
        return *position;
    }
    // The view center is checked too, since the view can be moved to coordinates outside the
    // world.
    checkPositionInWorld(viewCenter, std::string("the view center (the default of ").append(names).append(")"));
    return viewCenter;
}
