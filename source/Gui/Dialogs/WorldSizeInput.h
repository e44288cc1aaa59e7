#pragma once

#include <optional>
#include <string>

#include "Base/Vector2D.h"

// The world sizes that the dialogs creating or resizing a world accept: those the loader accepts. The fields
// take an extent only within them and say so; the refusal guards the replacement of the world.
namespace WorldSizeInput
{
    // The text that tells why the size is refused; none for a valid size.
    std::optional<std::string> getRefusal(IntVector2D const& size);

    // An integer field for one extent, bounded to the loader's range; true when the extent changed.
    bool processExtent(std::string const& name, float textWidth, int& extent);
}
