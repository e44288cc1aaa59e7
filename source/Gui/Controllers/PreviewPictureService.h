#pragma once

#include <string>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"

struct ImDrawList;

// A text rendered offscreen twice, over black and over white, so that it can be blended into any picture
// with its shadow and its anti-aliased edges.
struct OverlayPicture
{
    PictureData overBlack;
    PictureData overWhite;
};

// The white text with a black shadow that the recorder shows over the view and writes into videos.
class PreviewPictureService
{
public:
    static PreviewPictureService& get();

    // The text's lower right corner lies at the position.
    void drawOverlayText(ImDrawList* drawList, std::string const& text, float fontSize, RealVector2D const& position) const;

    // Needs the program window (the text is rendered by the presenter).
    OverlayPicture createOverlayText(std::string const& text, float fontSize) const;

    // The overlay's text corner (2 pixels inside its lower right corner) lands at the position.
    void blendOverlay(PictureData& picture, OverlayPicture const& overlay, IntVector2D const& position) const;

private:
    PreviewPictureService() = default;
};
