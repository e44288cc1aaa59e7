#pragma once

#include <imgui.h>

// The named colours of the interface that follow the light or the dark appearance. Read them through
// GuiStyleService::colors(); the style service recomputes them whenever it applies the appearance.
// A widget that needs a colour of its own adds a member here and one line to the table in ThemeColors.cpp.
struct ThemeColors
{
    ImColor strongTextColor;
    ImColor tooltipTextColor;
    ImColor primaryTextColor;
    ImColor secondaryTextColor;
    ImColor mutedTextColor;
    ImColor monospaceTextColor;
    ImColor helpMarkerColor;
    ImColor accentColor;
    ImColor accentTextColor;
    ImColor warningTextColor;
    ImColor warningBackgroundColor;
    ImColor highlightFillColor;
    ImColor highlightBorderColor;
    ImColor highlightButtonHoveredColor;
    ImColor highlightButtonActiveColor;
    ImColor menuButtonColor;
    ImColor shutdownButtonColor;
    ImColor shutdownButtonHoveredColor;
    ImColor shutdownButtonActiveColor;
    ImColor tableHeaderRowColor;
    ImColor lineageTableAllRowColor;
    ImColor cardBackgroundColor;
    ImColor cardBorderColor;
    ImColor codeBackgroundColor;
    ImColor quoteBackgroundColor;
    ImColor neuralNetNodeFillColor;
    ImColor neuralNetSecondaryTextColor;
    ImColor geneBoxFillColor;
    ImColor geneBoxFillHoveredColor;
    ImColor rootGeneBoxFillColor;
    ImColor rootGeneBoxFillHoveredColor;
    ImColor geneBoxBorderColor;
    ImColor geneBoxLabelColor;
    ImColor geneGraphEdgeColor;
    ImColor previewBackgroundColor;
    ImColor panelBackgroundColor;

    // The editing tools over the simulation view.
    ImColor editToggleRingColor;
    ImColor editToggleBackgroundOffColor;
    ImColor editToggleBackgroundOnColor;
    ImColor editToggleOutlineOffColor;
    ImColor editToggleOutlineOnColor;
    ImColor editToggleIconOffColor;
    ImColor editToggleIconHoveredColor;
    ImColor editToggleIconOnColor;
    ImColor hintTextColor;
    ImColor hintShortcutTextColor;
    ImColor hintBackgroundColor;
    ImColor hintBorderColor;
    ImColor scissorsColor;
    ImColor selectionFrameColor;
    ImColor selectionHandleFillColor;
    ImColor selectionHandleBorderColor;
    ImColor selectionHandleActiveBorderColor;
    ImColor selectionInfoBackgroundColor;
    ImColor selectionInfoBorderColor;
    ImColor selectionInfoTextColor;
    ImColor multiplierPreviewColor;

    // Fills every member with its light or dark value; a colour defined by reference takes the value just
    // computed for the colour it refers to.
    void recompute(bool darkMode);
};
