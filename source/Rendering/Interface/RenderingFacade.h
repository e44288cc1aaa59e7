#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "PictureBandReceiver.h"
#include "RenderView.h"
#include "SimulationPictureJob.h"
#include "TextureService.h"

struct GLFWwindow;
struct ImColor;
struct ImDrawData;
struct ImDrawList;
struct ImFont;

// The only way into rendering for the rest of the system. Main thread only.
// Graphical program: setWindowHints, window creation, init, initSimulationRenderer; per frame beginFrame, draw
// or clearSimulationDrawing, the user interface, presentFrame; shutdown at the end.
// Command-line programs: initWithoutWindow on the first picture request, renderSimulationPicture per picture,
// shutdown at the end.
class _RenderingFacade
{
public:
    virtual ~_RenderingFacade() = default;

    virtual void setWindowHints() = 0;
    virtual void init(GLFWwindow* window) = 0;
    virtual void initSimulationRenderer(ImFont* font) = 0;
    virtual void initWithoutWindow() = 0;
    // Does nothing before a start-up and when called a second time.
    virtual void shutdown() = 0;

    virtual void beginFrame() = 0;
    virtual void draw(RenderView const& view) = 0;
    virtual void clearSimulationDrawing(FloatColorRGB const& color) = 0;
    virtual void presentFrame(ImDrawData* drawData) = 0;

    // Captures the world picture of a later frame after skipping that many frames that draw the world.
    virtual void requestFrameCapture(int numFramesToSkip) = 0;
    // Each capture is handed out once, and only until the next presentFrame begins.
    virtual std::optional<PictureData> fetchCapturedFrame() = 0;

    // Larger pictures are refused; pixels per dimension, 0 before init.
    virtual int getMaxPictureExtent() const = 0;
    // A picture larger than the view is rendered in tiles of the view's size, so that its memory stays bounded;
    // one that still needs more than the system has free is refused before it starts, naming the largest that fits.
    virtual PictureData renderSimulationPicture(RenderView const& view) = 0;
    // The same picture band by band, for a caller that writes it while it is made and so never holds it whole, and
    // a piece at a time, for a caller that goes on drawing frames in between; refused as above before it starts.
    virtual SimulationPictureJob startSimulationPicture(RenderView const& view, PictureBandReceiver const& receiver) = 0;
    // A picture of size x scale pixels on an opaque background; needs the program window.
    virtual PictureData renderDrawList(ImDrawList* drawList, IntVector2D const& size, ImColor const& background, int scale) = 0;

    virtual TextureData loadTextureFromFile(std::filesystem::path const& path) = 0;
    virtual TextureData loadTextureFromMemory(std::string const& encodedPicture) = 0;
    virtual TextureData createTexture(uint8_t const* pixels, int width, int height, TextureFormat format, TextureFilter filter) = 0;
    virtual void deleteTexture(uint64_t id) = 0;
    virtual void deleteTextureData(TextureData const& textureData) = 0;

    // Whether the Vulkan device can trace rays (ray queries); false before init.
    virtual bool isRayTracingSupported() const = 0;
};
using RenderingFacadePtr = std::shared_ptr<_RenderingFacade>;

// The process-wide facade instance, set once at program start.
class RenderingFacade
{
public:
    static void setInstance(RenderingFacadePtr const& instance) { holder() = instance; }
    static RenderingFacadePtr get() { return holder(); }

private:
    static RenderingFacadePtr& holder()
    {
        static RenderingFacadePtr instance;
        return instance;
    }
};
