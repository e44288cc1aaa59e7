/*
 * Renders a large picture piece by piece, so that the caller can do other work in between. The
 * constructor holds the world still if needed and allocates the tile target and its read-back
 * buffer; each call of renderNextPiece then makes either the glow, which comes first, or one tile.
 * The interiors of a band's tiles are joined in _rows, and a finished band goes to the receiver.
 * Small owning classes undo what was acquired, on completion as well as after a failure.
 */
#include "SimulationPictureJobImpl.h"

#include <cstring>
#include <string>

#include "Base/KivoException.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/VulkanContext.h"

namespace
{
    constexpr VkFormat PictureFormat = VK_FORMAT_R8G8B8A8_UNORM;

    // A failure of the device or of its memory says what it means for the picture.
    template <typename Render>
    void renderOrExplain(Render const& render)
    {
        try {
            render();
        } catch (KivoException const&) {
            // Such an exception already carries its own message and passes on unchanged; other
            // standard exceptions are wrapped with the hint about memory.
            throw;
        } catch (std::exception const& exception) {
            throw KivoException(
                std::string("The picture could not be rendered, possibly because the GPU memory does not suffice for this resolution. ") + exception.what());
        }
    }

    uint64_t pixelsOf(IntVector2D const& size)
    {
        // Widens before multiplying: 50000 by 50000 pixels are 2.5 billion, more than an int
        // holds.
        return static_cast<uint64_t>(size.x) * static_cast<uint64_t>(size.y);
    }

    // Images store their rows from the bottom up; pictures start with the top row.
    void copyTileInterior(void const* rgbaPixels, IntVector2D const& renderSize, PictureTile const& tile, PictureData& band)
    {
        auto source = static_cast<uint8_t const*>(rgbaPixels);
        for (int row = 0; row < tile.interiorSize.y; ++row) {
            auto tileRow = tile.interiorOffset.y + row;
            // With a render height of 100 and an interior offset of 10, row 0 of the interior lies
            // in row 100 - 1 - 10 = 89 of the image.
            auto sourceRow = source + (static_cast<size_t>(renderSize.y - 1 - tileRow) * renderSize.x + tile.interiorOffset.x) * 4;
            auto targetRow = band.pixels.data() + (static_cast<size_t>(row) * band.size.x + tile.interiorOrigin.x) * 3;
            for (int column = 0; column < tile.interiorSize.x; ++column) {
                // Copies red, green and blue and drops alpha: four bytes per pixel in the source,
                // three in the band.
                std::memcpy(targetRow + column * 3, sourceRow + column * 4, 3);
            }
        }
    }
}

// The tiles of a picture show one moment: a running world stands still while they are made and runs on
// afterwards, also after a failure or when the picture is left unfinished.
class _SimulationPictureJobImpl::StoppedWorld
{
public:
    // Remembers whether the world was running at this moment, so a world that was already paused
    // stays paused afterwards. If not needed, the facade stays null and nothing is touched.
    explicit StoppedWorld(bool needed)
        : _facade(needed ? SimulationFacade::get() : nullptr)
        , _wasRunning(_facade && _facade->isSimulationRunning())
    {
        if (_wasRunning) {
            _facade->pauseSimulation();
        }
    }
    ~StoppedWorld()
    {
        if (_wasRunning) {
            _facade->runSimulation();
        }
    }

    // Dropping a copy would set the world running while the original still relies on it standing
    // still.
    StoppedWorld(StoppedWorld const&) = delete;
    StoppedWorld& operator=(StoppedWorld const&) = delete;

private:
    SimulationFacadePtr _facade;
    bool _wasRunning = false;
};

// The graphs and the glow of a large picture hold no memory once it is left.
class _SimulationPictureJobImpl::GlowRelease
{
public:
    GlowRelease(RenderGraph glowOutput, RenderGraph givenGlow, PictureGlowPtr glow)
        : _glowOutput(std::move(glowOutput))
        , _givenGlow(std::move(givenGlow))
        , _glow(std::move(glow))
    {}
    ~GlowRelease()
    {
        // Expects both graphs and the glow to be non-null. The graphs themselves remain with the
        // renderer; only their targets and the glow's image are given up.
        _glowOutput->releaseTargets();
        _givenGlow->releaseTargets();
        _glow->image.reset();
    }

    GlowRelease(GlowRelease const&) = delete;
    GlowRelease& operator=(GlowRelease const&) = delete;

private:
    RenderGraph _glowOutput;
    RenderGraph _givenGlow;
    PictureGlowPtr _glow;
};

class _SimulationPictureJobImpl::ReadbackBuffer
{
public:
    explicit ReadbackBuffer(uint64_t numBytes)
        : _buffer(VulkanContext::get().createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback))
    {}
    ~ReadbackBuffer() { VulkanContext::get().destroyBuffer(_buffer); }

    ReadbackBuffer(ReadbackBuffer const&) = delete;
    ReadbackBuffer& operator=(ReadbackBuffer const&) = delete;

    VulkanBuffer const& get() const { return _buffer; }

private:
    VulkanBuffer _buffer;
};

// The initializers read _tiling and not the parameter, which has been moved from by then. A
// picture of one tile without a glow source is made in a single piece and needs no stopped world.
_SimulationPictureJobImpl::_SimulationPictureJobImpl(SimulationRenderer& renderer, RenderView const& view, PictureTiling tiling, PictureBandReceiver receiver)
    : _renderer(renderer)
    , _view(view)
    , _tiling(std::move(tiling))
    , _receiver(std::move(receiver))
    , _stoppedWorld(std::make_unique<StoppedWorld>(_tiling.isTiled() || _tiling.glowSource))
    , _glowPending(_tiling.glowSource.has_value())
{
    for (auto const& band : _tiling.bands) {
        // Counts each tile with its full render size, including the border that is later cut off,
        // since that is what gets rendered.
        _pixelsInAll += pixelsOf(_tiling.renderSize) * band.tiles.size();
    }
    if (_tiling.glowSource) {
        _pixelsInAll += pixelsOf(_tiling.glowSource->viewSize);
    }
    renderOrExplain([this] {
        // The window's frames may still be drawn from the buffers and targets that the picture fills.
        VulkanContext::get().waitIdle();
        _glowRelease = std::make_unique<GlowRelease>(_renderer._glowOutputGraph, _renderer._givenGlowGraph, _renderer._pictureGlow);
        _target = createTextureTarget();
        // Four bytes per pixel, matching PictureFormat; a tile of 1000 by 1000 needs 4,000,000
        // bytes.
        _readback = std::make_unique<ReadbackBuffer>(pixelsOf(_tiling.renderSize) * 4);
        _target->resize(_tiling.renderSize, PictureFormat);
    });
    // Comes last, because the destructor with its onPictureEnded does not run if the constructor
    // throws; the members built so far are still released.
    _renderer.onPictureStarted();
}

// The resets follow the reverse order of declaration, so the world runs on only once buffer,
// target and glow are released.
_SimulationPictureJobImpl::~_SimulationPictureJobImpl()
{
    _renderer.onPictureEnded();
    _readback.reset();
    _target.reset();
    _glowRelease.reset();
    _stoppedWorld.reset();
}

void _SimulationPictureJobImpl::renderNextPiece()
{
    CHECK(!isComplete());
    renderOrExplain([this] {
        // The window's frame drawn since the last piece fills the same geometry buffers.
        VulkanContext::get().waitIdle();
        if (_glowPending) {
            _renderer.renderPictureGlow(*_tiling.glowSource);
            // Cleared only after the glow has been rendered; if that throws, the glow is still
            // pending and the progress unchanged.
            _glowPending = false;
            _pixelsRendered += pixelsOf(_tiling.glowSource->viewSize);
            return;
        }
        renderNextTile();
    });
}

void _SimulationPictureJobImpl::renderNextTile()
{
    auto const& band = _tiling.bands.at(_bandIndex);
    // The first tile of a band sets the size of the joined rows. Resizing does not clear bytes
    // left from the band before, so the interiors of the tiles have to cover the band completely.
    if (_tileIndex == 0) {
        _rows.size = {_view.viewSize.x, band.height};
        _rows.pixels.resize(static_cast<size_t>(_view.viewSize.x) * band.height * 3);
    }
    auto const& tile = band.tiles.at(_tileIndex);
    // Waits for no later step: the mapped buffer is read right below. With a glow source the tile
    // uses the graph that samples the glow made before, otherwise an empty graph is passed.
    _renderer.renderTile(tile.view, _target, _readback->get(), _tiling.glowSource ? _renderer._givenGlowGraph : RenderGraph());
    copyTileInterior(_readback->get().mapped, _tiling.renderSize, tile, _rows);
    _pixelsRendered += pixelsOf(_tiling.renderSize);
    if (++_tileIndex < band.tiles.size()) {
        return;
    }
    // The indices move on before the receiver is called, so isComplete already holds during the
    // call for the last band. _rows is filled anew for the next one.
    _tileIndex = 0;
    ++_bandIndex;
    _receiver(_rows);
}

bool _SimulationPictureJobImpl::isComplete() const
{
    return _bandIndex == _tiling.bands.size();
}

double _SimulationPictureJobImpl::getProgress() const
{
    // With a glow of 500,000 pixels and four tiles of 1,000,000 each, the progress after the glow
    // is 0.5 / 4.5, about 0.11. A picture without pixels counts as done, which also avoids
    // dividing by zero.
    return _pixelsInAll == 0 ? 1.0 : static_cast<double>(_pixelsRendered) / static_cast<double>(_pixelsInAll);
}
