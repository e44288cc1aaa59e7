#include "McpWorldPosition.h"

#include <stdexcept>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"

std::string formatPosition(RealVector2D const& position)
{
    std::string result = "(";
    result += StringHelper::formatFloat(position.x, 1);
    result += ", ";
    result += StringHelper::formatFloat(position.y, 1);
    result += ")";
    return result;
}

void checkPositionInWorld(RealVector2D const& position)
{
    auto worldSize = SimulationFacade::get()->getWorldSize();
    auto inside = position.x >= 0 && position.x < static_cast<float>(worldSize.x) && position.y >= 0 && position.y < static_cast<float>(worldSize.y);
    if (!inside) {
        throw std::invalid_argument(
            "The position " + formatPosition(position) + " lies outside the world of size " + std::to_string(worldSize.x) + " x " + std::to_string(worldSize.y)
            + ".");
    }
}
