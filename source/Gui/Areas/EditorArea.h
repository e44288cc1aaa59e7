#pragma once

#include <optional>

#include "Base/Vector2D.h"

#include "Gui/Core/AreaInstance.h"

// What the editing tools offer the areas below them: the edit mode, the selection, the colour they create and
// paint with, and the picking of a world position for a parameter editor.
class _EditorArea
{
public:
    static constexpr char const* AreaName = "editor";

    virtual ~_EditorArea() = default;

    virtual void setEditMode(bool on) = 0;
    // Reads the selection again after another area changed it.
    virtual void refreshSelection() = 0;
    virtual int getNumSelectedCreatures() const = 0;
    virtual int getColor() const = 0;

    // While on, the next click into the simulation view only ends the picking; the position under the mouse
    // is empty while an interface window has the mouse.
    virtual bool isPositionPickMode() const = 0;
    virtual void setPositionPickMode(bool on) = 0;
    virtual std::optional<RealVector2D> getWorldPositionUnderMouse() const = 0;
};
using EditorArea = AreaInstance<_EditorArea>;
