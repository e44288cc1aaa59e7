#pragma once

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Gui/Preview/PreviewDesc.h"
#include "Gui/Preview/PreviewDescView.h"
#include "Rendering/Interface/TextureService.h"

// The preview picture that a dialog shows and later hands on with a save or upload: the encoded JPEG and
// the texture made from it, or for a genome its creatures, which the dialog draws live at its own size
// while the JPEG of them is handed on. Every filling operation clears first, so at most one texture is
// held. Main thread only.
class PreviewPictureData
{
public:
    void clear();
    // Keeps the bytes also when they cannot be shown.
    void decode(std::string const& encoded);
    void createFromCurrentView();
    // Keeps the creatures that have cells; no texture is made.
    void createFromDescs(std::vector<PreviewDesc> const& descs);

    // At most the given width, the aspect kept, with the caption in its lower left corner.
    void process(float width, std::optional<std::string> const& caption);

    // Empty: no picture.
    std::string const& getEncoded() const { return _encoded; }

private:
    void processGenomePreview(float width, std::optional<std::string> const& caption);
    static void drawCaption(ImDrawList* drawList, ImVec2 const& topLeft, ImVec2 const& bottomRight, std::optional<std::string> const& caption);

    std::string _encoded;
    TextureData _texture;
    bool _isTextureValid = false;  // true while _texture is a live texture owned here
    std::vector<PreviewDesc> _previewDescs;
    // Lives as long as its owner, so that the front marker keeps its remembered size between frames.
    PreviewDescView _previewDescView = _PreviewDescView::create();
};
