/*
 * Holds the browser's palette as pairs of constants and converts them to ImGui colours when they
 * are asked for. The conversion looks up the current appearance on each call, so a colour fetched
 * anew for each frame follows a switch between light and dark mode, while a stored result keeps
 * the old variant.
 */
#pragma once

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"

// The browser's colours: HSV with alpha, a light and a dark variant chosen by the style's appearance.
struct BrowserColor
{
    // Hue, saturation, value and alpha, each from 0 to 1, with the hue as a fraction of the colour
    // circle: 0.375 is 135 degrees, a green. The initialisers below rely on light being declared
    // before dark.
    float light[4];
    float dark[4];

    ImColor get() const
    {
        auto const& hsva = GuiStyleService::get().isDarkMode() ? dark : light;
        // For example, OwnReactionText in light mode, {0.375, 0.8, 0.5, 1}, becomes red 0.1, green
        // 0.5, blue 0.2; alpha passes through unchanged.
        return ImColor::HSV(hsva[0], hsva[1], hsva[2], hsva[3]);
    }
    ImU32 getU32() const { return static_cast<ImU32>(get()); }
};

namespace BrowserColors
{
    inline BrowserColor const OwnReactionText{{0.375f, 0.8f, 0.5f, 1}, {0.375f, 0.6f, 0.7f, 1}};
    inline BrowserColor const LabelText{{0.575f, 0.2f, 0.38f, 1}, {0.57f, 0.158f, 0.647f, 1}};
    inline BrowserColor const Hover{{0.583f, 0.12f, 0.8f, 1}, {0.583f, 0.321f, 0.22f, 1}};
    inline BrowserColor const ActionButtonBackground{{0.583f, 0.07f, 0.88f, 1}, {0.583f, 0.333f, 0.165f, 1}};
    inline BrowserColor const TooltipText{{0.583f, 0.3f, 0.08f, 1}, {0, 0, 1, 1}};
    inline BrowserColor const PictureBackground{{0.583f, 0.04f, 0.945f, 1}, {0.583f, 0.316f, 0.075f, 1}};
    inline BrowserColor const MutedText{{0.57f, 0.12f, 0.56f, 1}, {0.57f, 0.222f, 0.459f, 1}};
    inline BrowserColor const Accent{{0.487f, 0.85f, 0.5f, 1}, {0.484f, 0.587f, 0.816f, 1}};
    // An alpha below 1 lets what was drawn beneath the badge show through.
    inline BrowserColor const BadgeBackground{{0.583f, 0.025f, 0.985f, 0.88f}, {0.583f, 0.316f, 0.075f, 0.82f}};
    inline BrowserColor const PrimaryText{{0.583f, 0.3f, 0.08f, 1}, {0, 0, 1, 1}};
    inline BrowserColor const SecondaryText{{0.583f, 0.3f, 0.14f, 1}, {0.564f, 0.055f, 0.925f, 1}};
    inline BrowserColor const WorkspaceListBackground{{0.583f, 0.03f, 0.955f, 1}, {0.593f, 0.39f, 0.09f, 1}};
    inline BrowserColor const HeaderBackground{{0.583f, 0.025f, 0.985f, 1}, {0.583f, 0.323f, 0.122f, 1}};
    inline BrowserColor const SelectionFill{{0.49f, 0.22f, 0.9f, 1}, {0.49f, 0.556f, 0.247f, 1}};
    inline BrowserColor const SelectionOutline{{0.487f, 0.45f, 0.72f, 1}, {0.487f, 0.569f, 0.427f, 1}};
    inline BrowserColor const ResourceText{{0.58f, 0.6f, 0.45f, 1}, {0.58f, 0.2f, 1.0f, 1}};
    inline BrowserColor const NewerVersionText{{0.083f, 0.85f, 0.8f, 1}, {0.093f, 0.607f, 0.878f, 1}};
    inline BrowserColor const NewBadgeText{{0.11f, 0.9f, 0.75f, 1}, {0.15f, 0.8f, 1.0f, 1}};
    inline BrowserColor const LastDay{{0.487f, 0.5f, 0.6f, 1}, {0.484f, 0.587f, 0.45f, 1}};
    // Without saturation the hue has no effect: half-transparent black in light mode,
    // half-transparent white in dark mode.
    inline BrowserColor const OwnReactionOutline{{0, 0, 0, 0.5f}, {0, 0, 1, 0.5f}};
    inline BrowserColor const TreeLine{{0, 0, 0.5f, 1}, {0, 0, 0.5f, 1}};
    inline BrowserColor const Transparent{{0, 0, 0, 0}, {0, 0, 0, 0}};
    inline BrowserColor const DeleteText{{0.94f, 0.75f, 0.7f, 1}, {0.94f, 0.55f, 0.92f, 1}};
}
