#pragma once

// The collapse toggle of the per-colour widgets. The key of a widget is the ImGui id of "expanded" inside the
// widget's own ID scope, kept in the widget layer's one set of expanded widgets.
namespace ColorToggle
{
    bool isExpanded();
    // Draws the toggle for the state given and flips the widget's membership on a click; returns the click.
    bool draw(bool expanded);
}
