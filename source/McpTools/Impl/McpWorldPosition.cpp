#include "McpWorldPosition.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/McpArguments.h"

namespace
{
    // Beyond it, one decimal would write dozens of digits that the client never sent.
    float constexpr LargestGroupedCoordinate = 1e9f;

    std::string formatCoordinate(float value)
    {
        if (std::abs(value) < LargestGroupedCoordinate) {
            return StringHelper::formatFloat(value, 1);
        }
        return ValueBounds::format(value);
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
    auto inside = position.x >= 0 && position.x < static_cast<float>(worldSize.x) && position.y >= 0 && position.y < static_cast<float>(worldSize.y);
    if (!inside) {
        throw std::invalid_argument(
            "The position " + formatPosition(position) + " of " + source + " lies outside the world of size " + std::to_string(worldSize.x) + " x "
            + std::to_string(worldSize.y) + ".");
    }
}

void checkPointsInWorld(std::vector<RealVector2D> const& points, std::string_view argumentName)
{
    for (size_t index = 0; index < points.size(); ++index) {
        checkPositionInWorld(points[index], McpArguments::describeElement(argumentName, index));
    }
}

std::optional<RealVector2D> readOptionalPosition(boost::json::object const& arguments, std::string const& xName, std::string const& yName)
{
    auto constexpr largest = std::numeric_limits<float>::max();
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
    checkPositionInWorld(viewCenter, std::string("the view center (the default of ").append(names).append(")"));
    return viewCenter;
}
