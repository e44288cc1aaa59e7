#pragma once

#include <optional>
#include <string>

#include "Base/Vector2D.h"

// The world sizes that the dialogs creating or resizing a world accept: those the loader accepts. A size
// outside them is refused in the dialog, with the allowed range, before anything replaces the world.
namespace WorldSizeInput
{
    // The text that tells why the size is refused; none for a valid size.
    std::optional<std::string> getRefusal(IntVector2D const& size);

    // Draws the refusal in the warning colour when there is one; true when the size is valid.
    bool processCheck(IntVector2D const& size);
}
