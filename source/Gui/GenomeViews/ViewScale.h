#pragma once

#include "Gui/Core/GuiStyleService.h"

// A length given at content scale 1, in screen pixels.
inline float scaled(float value)
{
    return GuiStyleService::get().scale(value);
}
