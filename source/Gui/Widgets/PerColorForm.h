#pragma once

#include "Base/Vector2D.h"

// The per-colour form shared by the widgets with one value per cell colour: the collapse toggle and the rows of
// the expanded form. A widget's key is the ImGui id of "expanded" inside the widget's own ID scope, kept in the
// widget layer's one set of expanded widgets.
namespace PerColorForm
{
    bool isExpanded();
    // Draws the toggle for the state given and flips the widget's membership on a click; returns the click.
    bool drawToggle(bool expanded);
    // Starts a row: rows after the first start at rowStartX, each is its own ID scope (popped by the caller)
    // and, in the expanded form, begins with the swatch of its colour.
    void beginRow(int row, float rowStartX, bool expanded, FloatColorRGB const& color);
}
