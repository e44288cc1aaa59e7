#pragma once

#include "WidgetColor.h"

// The light and dark values of the widget layer's own colours, as HSV and alpha.
namespace WidgetColors
{
    // Group header bars; the flat tab bars use the same colours.
    inline constexpr WidgetColor Group{{0.583f, 0.07f, 0.91f}, {0.583f, 0.333f, 0.141f}};
    inline constexpr WidgetColor HighlightedGroup{{0.583f, 0.11f, 0.86f}, {0.583f, 0.348f, 0.18f}};
    inline constexpr WidgetColor Accent{{0.487f, 0.85f, 0.5f}, {0.484f, 0.587f, 0.816f}};
    inline constexpr WidgetColor GroupText{{0.575f, 0.2f, 0.38f}, {0.57f, 0.158f, 0.647f}};
    inline constexpr WidgetColor HighlightedGroupText{{0.583f, 0.3f, 0.14f}, {0.564f, 0.055f, 0.925f}};
    inline constexpr WidgetColor Splitter{{0.578f, 0.08f, 0.84f}, {0.578f, 0.326f, 0.18f}};
    inline constexpr WidgetColor SplitterHovered{{0.487f, 0.45f, 0.72f}, {0.487f, 0.569f, 0.427f}};
    inline constexpr WidgetColor Warning{{0.083f, 0.85f, 0.8f}, {0.093f, 0.607f, 0.878f}};
    inline constexpr WidgetColor StatusText{{0.583f, 0.3f, 0.08f}, {0, 0, 1.0f}};
    inline constexpr WidgetColor GradientA{{0, 0, 0.55f, 0.35f}, {0, 0, 0.35f, 0.5f}};
    inline constexpr WidgetColor GradientB{{0, 0, 0.85f, 0.2f}, {0, 0, 0.06f, 0.2f}};

    // Hovered and selected fills shared by toolbars, tree headers, action buttons and table rows.
    inline constexpr WidgetColor HoveredFill{{0.583f, 0.07f, 0.88f}, {0.583f, 0.333f, 0.165f}};
    inline constexpr WidgetColor SelectedFill{{0.49f, 0.22f, 0.9f}, {0.49f, 0.556f, 0.247f}};
    inline constexpr WidgetColor SelectedHoveredFill{{0.489f, 0.3f, 0.85f}, {0.489f, 0.552f, 0.302f}};
    inline constexpr WidgetColor Muted{{0.57f, 0.12f, 0.56f}, {0.57f, 0.222f, 0.459f}};
    inline constexpr WidgetColor Primary{{0.583f, 0.3f, 0.14f}, {0.564f, 0.055f, 0.925f}};

    // Toolbar
    inline constexpr WidgetColor ToolbarGroupBackground{{0.583f, 0.3f, 0.2f, 0.06f}, {0.583f, 0.1f, 1.0f, 0.05f}};
    inline constexpr WidgetColor ToolbarIcon{{0.56f, 0.65f, 0.5f}, {0.53f, 0.32f, 0.95f}};

    // Floating panels, opaque as the windows: a few percent of a bright text behind show as readable ghosts.
    inline constexpr WidgetColor FloatingPanel{{0.583f, 0.025f, 0.985f}, {0.583f, 0.323f, 0.122f}};
    inline constexpr WidgetColor FloatingPanelBorder{{0.574f, 0.12f, 0.74f}, {0.574f, 0.31f, 0.227f}};

    // Tree node headers by rank
    inline constexpr WidgetColor TreeHeaderRank0{{0.556f, 0.04f, 0.97f}, {0.556f, 0.333f, 0.106f}};
    inline constexpr WidgetColor TreeHeaderRank1{{0.583f, 0.025f, 0.985f}, {0.583f, 0.323f, 0.122f}};
    inline constexpr WidgetColor TreeHeaderRank2{{0.578f, 0.12f, 0.84f}, {0.578f, 0.333f, 0.2f}};
    inline constexpr WidgetColor TreeHeaderHoveredRank2{{0.579f, 0.15f, 0.8f}, {0.579f, 0.323f, 0.255f}};

    // Action buttons
    inline constexpr WidgetColor ActionButtonText{{0.56f, 0.7f, 0.48f}, {0.53f, 0.4f, 0.95f}};
    inline constexpr WidgetColor ActionButtonHovered{{0.583f, 0.12f, 0.8f}, {0.583f, 0.321f, 0.22f}};

    // Toggle switches
    inline constexpr WidgetColor ToggleTrackOn{{0.487f, 0.45f, 0.72f}, {0.487f, 0.569f, 0.427f}};
    inline constexpr WidgetColor ToggleTrackOff{{0.578f, 0.08f, 0.84f}, {0.578f, 0.326f, 0.18f}};
    inline constexpr WidgetColor ToggleTrackOffHovered{{0.574f, 0.12f, 0.74f}, {0.574f, 0.31f, 0.227f}};
    inline constexpr WidgetColor ToggleKnobRing{{0.583f, 0.04f, 0.945f}, {0.583f, 0.316f, 0.075f}};
}
