#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "Gui/Preview/PreviewDesc.h"

struct ImDrawList;

// A text rendered offscreen twice, over black and over white, so that it can be blended into any picture
// with its shadow and its anti-aliased edges.
struct OverlayPicture
{
    PictureData overBlack;
    PictureData overWhite;
};

// The preview pictures that go with saved and uploaded simulations and genomes (600 x 400 JPEG), and the
// white text with a black shadow that the recorder shows over the view and writes into videos. Stateless;
// main thread only.
class PreviewPictureService
{
public:
    static PreviewPictureService& get();

    // What the main simulation view shows; none when it cannot be rendered (the failure is logged).
    std::optional<std::string> createFromCurrentView() const;
    // The creatures side by side; none for an empty list or when drawing fails (the failure is logged).
    std::optional<std::string> createFromDescs(std::vector<PreviewDesc> const& descs) const;

    // The text's lower right corner lies at the position.
    void drawOverlayText(ImDrawList* drawList, std::string const& text, float fontSize, RealVector2D const& position) const;

    // Needs the program window (the text is rendered by the presenter).
    OverlayPicture createOverlayText(std::string const& text, float fontSize) const;

    // The overlay's text corner (2 pixels inside its lower right corner) lands at the position.
    void blendOverlay(PictureData& picture, OverlayPicture const& overlay, IntVector2D const& position) const;

private:
    PreviewPictureService() = default;
};
