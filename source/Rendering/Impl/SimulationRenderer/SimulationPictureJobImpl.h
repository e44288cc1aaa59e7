#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Base/PictureData.h"
#include "PictureTiles.h"
#include "Rendering/Impl/TextureTarget.h"
#include "Rendering/Interface/PictureBandReceiver.h"
#include "Rendering/Interface/SimulationPictureJob.h"

class SimulationRenderer;

// The state of a picture between its pieces: its tiles, the glow's targets, the tile target and its read-back
// buffer, the band being joined and the world held still. All of it is freed when the job is dropped, complete
// or not, also after a failure.
class _SimulationPictureJobImpl : public _SimulationPictureJob
{
public:
    // The picture is checked against the device and the free memory by the renderer before.
    _SimulationPictureJobImpl(SimulationRenderer& renderer, RenderView const& view, PictureTiling tiling, PictureBandReceiver receiver);
    ~_SimulationPictureJobImpl() override;

    void renderNextPiece() override;
    bool isComplete() const override;
    double getProgress() const override;

private:
    class StoppedWorld;
    class GlowRelease;
    class ReadbackBuffer;

    void renderNextTile();

    SimulationRenderer& _renderer;
    RenderView _view;
    PictureTiling _tiling;
    PictureBandReceiver _receiver;
    // Declared first, so that the world runs on only after everything else is gone.
    std::unique_ptr<StoppedWorld> _stoppedWorld;
    std::unique_ptr<GlowRelease> _glowRelease;
    TextureTarget _target;
    std::unique_ptr<ReadbackBuffer> _readback;
    bool _glowPending = false;
    size_t _bandIndex = 0;
    size_t _tileIndex = 0;
    PictureData _rows;
    uint64_t _pixelsRendered = 0;
    uint64_t _pixelsInAll = 0;
};
