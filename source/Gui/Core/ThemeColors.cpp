/*
 * Turns one table of HSV definitions into the interface's ImColor members for the light or the
 * dark appearance. Each table row names its target through a pointer to member, so recompute can
 * fill the struct in a single loop without naming a colour. A row holds either two values of its
 * own or a pointer to another member whose result it copies. Since copying reads the member as it
 * stands at that moment, the order of the rows is part of the logic.
 */
#include "ThemeColors.h"

#include <array>
#include <variant>

#include "HsvColor.h"

namespace
{
    // The two variants of one colour. Colours that must not change with the appearance, such as
    // previewBackgroundColor or selectionFrameColor, simply carry the same numbers twice; there is
    // no separate form for them.
    struct LightAndDark
    {
        HsvColor light;
        HsvColor dark;
    };

    using ColorMember = ImColor ThemeColors::*;

    // A colour is either its own pair of values or the same as an earlier colour of the table.
    struct ColorDefinition
    {
        // The member to be filled. It is a pointer to member, not an address, so the constant
        // table is tied to no particular ThemeColors object and works for whichever one recompute
        // is called on.
        ColorMember member;
        // The type of the initializer picks the alternative: LightAndDark{...} stores a pair,
        // while &ThemeColors::name stores a reference to that member. The reference holds no
        // colour itself, so a later edit to the source row reaches the referring rows without
        // touching them.
        std::variant<LightAndDark, ColorMember> value;
    };

    // A referring row must stand below the row it refers to; placed above it, it would copy the
    // value from the previous recompute, or the initial one on the first run. Chains work under
    // the same rule: selectionInfoBorderColor copies hintBorderColor, which copies
    // cardBorderColor, so in light mode all three end as {0.6, 0.1, 0.82}. The array size is
    // deduced from the rows, so a new row needs no count. A member without a row is never assigned
    // by recompute, and nothing reports it.
    std::array const ColorTable = {
        ColorDefinition{&ThemeColors::strongTextColor, LightAndDark{{0.583f, 0.3f, 0.08f}, {0, 0, 1.0f}}},
        ColorDefinition{&ThemeColors::tooltipTextColor, &ThemeColors::strongTextColor},
        ColorDefinition{&ThemeColors::primaryTextColor, LightAndDark{{0.583f, 0.3f, 0.14f}, {0.564f, 0.055f, 0.925f}}},
        ColorDefinition{&ThemeColors::secondaryTextColor, LightAndDark{{0.575f, 0.2f, 0.38f}, {0.57f, 0.158f, 0.647f}}},
        ColorDefinition{&ThemeColors::mutedTextColor, LightAndDark{{0.57f, 0.12f, 0.56f}, {0.57f, 0.222f, 0.459f}}},
        ColorDefinition{&ThemeColors::monospaceTextColor, LightAndDark{{0.3f, 1.0f, 0.5f}, {0.3f, 1.0f, 1.0f}}},
        ColorDefinition{&ThemeColors::helpMarkerColor, LightAndDark{{0.12f, 0.85f, 0.62f}, {0.167f, 0.64f, 0.53f}}},
        ColorDefinition{&ThemeColors::accentColor, LightAndDark{{0.487f, 0.85f, 0.5f}, {0.484f, 0.587f, 0.816f}}},
        ColorDefinition{&ThemeColors::accentTextColor, &ThemeColors::accentColor},
        ColorDefinition{&ThemeColors::warningTextColor, LightAndDark{{0.083f, 0.85f, 0.8f}, {0.093f, 0.607f, 0.878f}}},
        ColorDefinition{&ThemeColors::warningBackgroundColor, LightAndDark{{0.094f, 0.3f, 0.97f}, {0.094f, 0.545f, 0.216f}}},
        ColorDefinition{&ThemeColors::highlightFillColor, LightAndDark{{0.49f, 0.22f, 0.9f}, {0.49f, 0.556f, 0.247f}}},
        ColorDefinition{&ThemeColors::highlightBorderColor, LightAndDark{{0.487f, 0.45f, 0.72f}, {0.487f, 0.569f, 0.427f}}},
        ColorDefinition{&ThemeColors::highlightButtonHoveredColor, LightAndDark{{0.489f, 0.3f, 0.85f}, {0.489f, 0.552f, 0.302f}}},
        ColorDefinition{&ThemeColors::highlightButtonActiveColor, LightAndDark{{0.489f, 0.35f, 0.82f}, {0.489f, 0.548f, 0.329f}}},
        ColorDefinition{&ThemeColors::menuButtonColor, LightAndDark{{0.583f, 0.1f, 0.85f}, {0.583f, 0.333f, 0.212f}}},
        ColorDefinition{&ThemeColors::shutdownButtonColor, LightAndDark{{0.98f, 0.4f, 0.95f}, {0.98f, 0.607f, 0.478f}}},
        ColorDefinition{&ThemeColors::shutdownButtonHoveredColor, LightAndDark{{0.98f, 0.5f, 0.9f}, {0.98f, 0.62f, 0.639f}}},
        ColorDefinition{&ThemeColors::shutdownButtonActiveColor, LightAndDark{{0.979f, 0.75f, 0.78f}, {0.979f, 0.603f, 0.878f}}},
        ColorDefinition{&ThemeColors::tableHeaderRowColor, LightAndDark{{0.583f, 0.025f, 0.985f}, {0.583f, 0.323f, 0.122f}}},
        ColorDefinition{&ThemeColors::lineageTableAllRowColor, LightAndDark{{0.6f, 0.1f, 0.9f}, {0.617f, 0.435f, 0.23f}}},
        ColorDefinition{&ThemeColors::cardBackgroundColor, LightAndDark{{0.6f, 0.03f, 0.99f}, {0.614f, 0.424f, 0.165f}}},
        ColorDefinition{&ThemeColors::cardBorderColor, LightAndDark{{0.6f, 0.1f, 0.82f}, {0.617f, 0.389f, 0.27f}}},
        ColorDefinition{&ThemeColors::codeBackgroundColor, LightAndDark{{0.583f, 0.015f, 1.0f}, {0.583f, 0.35f, 0.157f}}},
        ColorDefinition{&ThemeColors::quoteBackgroundColor, LightAndDark{{0.583f, 0.07f, 0.88f}, {0.583f, 0.333f, 0.165f}}},
        ColorDefinition{&ThemeColors::neuralNetNodeFillColor, LightAndDark{{0.583f, 0.04f, 0.945f}, {0.611f, 0.333f, 0.106f}}},
        ColorDefinition{&ThemeColors::neuralNetSecondaryTextColor, LightAndDark{{0.611f, 0.25f, 0.38f}, {0.611f, 0.124f, 0.761f}}},
        ColorDefinition{&ThemeColors::geneBoxFillColor, &ThemeColors::quoteBackgroundColor},
        ColorDefinition{&ThemeColors::geneBoxFillHoveredColor, LightAndDark{{0.579f, 0.15f, 0.8f}, {0.579f, 0.323f, 0.255f}}},
        ColorDefinition{&ThemeColors::rootGeneBoxFillColor, &ThemeColors::highlightFillColor},
        ColorDefinition{&ThemeColors::rootGeneBoxFillHoveredColor, &ThemeColors::highlightButtonHoveredColor},
        ColorDefinition{&ThemeColors::geneBoxBorderColor, LightAndDark{{0.574f, 0.12f, 0.74f}, {0.574f, 0.31f, 0.227f}}},
        ColorDefinition{&ThemeColors::geneBoxLabelColor, &ThemeColors::primaryTextColor},
        ColorDefinition{&ThemeColors::geneGraphEdgeColor, &ThemeColors::secondaryTextColor},
        ColorDefinition{&ThemeColors::previewBackgroundColor, LightAndDark{{0.667f, 1.0f, 0.106f}, {0.667f, 1.0f, 0.106f}}},
        ColorDefinition{&ThemeColors::panelBackgroundColor, LightAndDark{{0.583f, 0.025f, 0.985f, 0.95f}, {0.583f, 0.323f, 0.122f, 0.95f}}},
        ColorDefinition{&ThemeColors::editToggleRingColor, LightAndDark{{0.487f, 0.85f, 0.5f, 0.8f}, {0.484f, 0.587f, 0.816f, 0.8f}}},
        ColorDefinition{&ThemeColors::editToggleBackgroundOffColor, LightAndDark{{0.583f, 0.05f, 0.95f, 0.9f}, {0.583f, 0.3f, 0.18f, 0.9f}}},
        ColorDefinition{&ThemeColors::editToggleBackgroundOnColor, LightAndDark{{0.487f, 0.6f, 0.6f}, {0.484f, 0.6f, 0.45f}}},
        ColorDefinition{&ThemeColors::editToggleOutlineOffColor, LightAndDark{{0.583f, 0.1f, 0.6f}, {0.583f, 0.2f, 0.55f}}},
        ColorDefinition{&ThemeColors::editToggleOutlineOnColor, LightAndDark{{0.487f, 0.85f, 0.4f}, {0.484f, 0.587f, 0.9f}}},
        ColorDefinition{&ThemeColors::editToggleIconOffColor, LightAndDark{{0.583f, 0.2f, 0.35f}, {0.57f, 0.158f, 0.7f}}},
        ColorDefinition{&ThemeColors::editToggleIconHoveredColor, LightAndDark{{0.583f, 0.3f, 0.1f}, {0, 0, 1.0f}}},
        ColorDefinition{&ThemeColors::editToggleIconOnColor, LightAndDark{{0, 0, 1.0f}, {0, 0, 1.0f}}},
        ColorDefinition{&ThemeColors::hintTextColor, &ThemeColors::primaryTextColor},
        ColorDefinition{&ThemeColors::hintShortcutTextColor, &ThemeColors::mutedTextColor},
        ColorDefinition{&ThemeColors::hintBackgroundColor, LightAndDark{{0.583f, 0.03f, 0.98f, 0.92f}, {0.614f, 0.424f, 0.165f, 0.92f}}},
        ColorDefinition{&ThemeColors::hintBorderColor, &ThemeColors::cardBorderColor},
        ColorDefinition{&ThemeColors::scissorsColor, LightAndDark{{0.0f, 0.85f, 0.8f}, {0.0f, 0.6f, 1.0f}}},
        ColorDefinition{&ThemeColors::selectionFrameColor, LightAndDark{{0.484f, 0.587f, 0.816f, 0.7f}, {0.484f, 0.587f, 0.816f, 0.7f}}},
        ColorDefinition{&ThemeColors::selectionHandleFillColor, LightAndDark{{0, 0, 1.0f}, {0, 0, 1.0f}}},
        ColorDefinition{&ThemeColors::selectionHandleBorderColor, LightAndDark{{0.484f, 0.587f, 0.6f}, {0.484f, 0.587f, 0.6f}}},
        ColorDefinition{&ThemeColors::selectionHandleActiveBorderColor, LightAndDark{{0.484f, 0.9f, 1.0f}, {0.484f, 0.9f, 1.0f}}},
        ColorDefinition{&ThemeColors::selectionInfoBackgroundColor, &ThemeColors::hintBackgroundColor},
        ColorDefinition{&ThemeColors::selectionInfoBorderColor, &ThemeColors::hintBorderColor},
        ColorDefinition{&ThemeColors::selectionInfoTextColor, &ThemeColors::hintTextColor},
        ColorDefinition{&ThemeColors::multiplierPreviewColor, LightAndDark{{0.484f, 0.587f, 0.816f, 0.45f}, {0.484f, 0.587f, 0.816f, 0.45f}}},
    };
}

// The result depends only on the table and the flag, so calling it repeatedly or switching back
// and forth leaves no trace of earlier modes. Any value assigned to a listed member from outside
// is overwritten by the next call.
void ThemeColors::recompute(bool darkMode)
{
    // Runs strictly from top to bottom, which is what makes the references to earlier rows valid.
    for (auto const& definition : ColorTable) {
        // get_if yields null when the row holds a reference, so this one test both chooses the
        // case and gives access to the pair.
        if (auto pair = std::get_if<LightAndDark>(&definition.value)) {
            // The member access in definition.member binds tighter than ->*, so this assigns to
            // the member of this object that the row names.
            this->*definition.member = (darkMode ? pair->dark : pair->light).toImColor();
        } else {
            // std::get cannot throw here because the pair is the only other alternative; a third
            // one added to the variant would land in this branch and throw. The copy takes the
            // finished ImColor, so darkMode needs no second look.
            this->*definition.member = this->*std::get<ColorMember>(definition.value);
        }
    }
}
