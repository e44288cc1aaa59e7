#pragma once

#include <optional>

#include "Base/PictureData.h"
#include "Rendering/Interface/TextureService.h"

// The frame of the main loop while long work runs on its thread: the world as the last whole frame showed it,
// dimmed, and a box with what is being done, for how long and, where known, the share done. It asks nothing of the
// simulation facade, which belongs to the work meanwhile.
class LongWorkScreen
{
public:
    // Before a frame is presented while work waits: its picture of the world becomes the backdrop.
    void requestBackdrop();
    bool isBackdropRequested() const { return _backdropRequested; }
    // At the start of the next frame, before the work starts.
    void takeBackdrop();
    void draw();
    // Once the work has ended.
    void dropBackdrop();

private:
    void makeBackdropTexture();

    bool _backdropRequested = false;
    bool _captureRequested = false;
    std::optional<PictureData> _picture;
    std::optional<TextureData> _backdrop;
};
