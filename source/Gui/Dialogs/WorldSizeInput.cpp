/*
 * Takes the field range, the check of a whole size and the refusal text from the same
 * WorldSizeBounds, so that what a dialog lets the user enter agrees with what it accepts.
 */
#include "WorldSizeInput.h"

#include <utility>

#include "Data/Description/WorldSizeBounds.h"
#include "Gui/Widgets/KivoGui.h"

std::optional<std::string> WorldSizeInput::getRefusal(IntVector2D const& size)
{
    if (WorldSizeBounds::contains(size)) {
        return std::nullopt;
    }
    return "Width and height must lie between " + std::to_string(WorldSizeBounds::MinExtent) + " and " + std::to_string(WorldSizeBounds::MaxExtent) + ".";
}

bool WorldSizeInput::processExtent(std::string const& name, float textWidth, int& extent)
{
    return KivoGui::InputInt({.name = name, .textWidth = textWidth, .range = std::pair{WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent}}, extent);
}
