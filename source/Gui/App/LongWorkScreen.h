#pragma once

#include <optional>

#include "Base/PictureData.h"
#include "KeptInterface.h"
#include "KeptWindowOrder.h"
#include "Rendering/Interface/TextureService.h"

// The frame of the main loop while long work runs on its thread: the world and the windows as the last whole frame
// showed them, dimmed, and a box with what is being done and for how long. It asks nothing of the simulation facade,
// which belongs to the work meanwhile, and runs no window.
class LongWorkScreen
{
public:
    // After the render of a frame while work waits, before it is presented: its picture of the world and its windows
    // become the backdrop.
    void requestBackdrop(ImDrawData const& frame);
    bool isBackdropRequested() const { return _backdropRequested; }
    // At the start of the next frame, before the work starts.
    void takeBackdrop();
    void draw();
    // After the render of such a frame: what is presented.
    ImDrawData* composeFrame(ImDrawData& frame);
    // Once the work has ended.
    void dropBackdrop();
    // In the frames after the work, once the windows have been drawn: they lie as they lay before it.
    void restoreWindowOrder() { _windowOrder.restore(); }

private:
    void makeBackdropTexture();

    bool _backdropRequested = false;
    bool _captureRequested = false;
    std::optional<PictureData> _picture;
    std::optional<TextureData> _backdrop;
    KeptInterface _windows;
    KeptWindowOrder _windowOrder;
};
