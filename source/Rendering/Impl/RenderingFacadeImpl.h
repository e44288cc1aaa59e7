#pragma once

#include "Rendering/Interface/RenderingFacade.h"

// Drives the process-wide rendering services (Vulkan context, window presenter, simulation renderer, texture
// service) and holds no state of its own. Besides forwarding it owns the start-up test whether the engine can
// write into Vulkan memory, the shutdown order and the picture of a user-interface draw list.
class _RenderingFacadeImpl : public _RenderingFacade
{
public:
    void setWindowHints() override;
    void init(GLFWwindow* window) override;
    void initSimulationRenderer(ImFont* font) override;
    void initWithoutWindow() override;
    void shutdown() override;

    void beginFrame() override;
    void draw(RenderView const& view) override;
    void clearSimulationDrawing(FloatColorRGB const& color) override;
    void presentFrame(ImDrawData* drawData) override;

    void requestFrameCapture(int numFramesToSkip) override;
    std::optional<PictureData> fetchCapturedFrame() override;

    int getMaxPictureExtent() const override;
    PictureData renderSimulationPicture(RenderView const& view) override;
    SimulationPictureJob startSimulationPicture(RenderView const& view, PictureBandReceiver const& receiver) override;
    PictureData renderDrawList(ImDrawList* drawList, IntVector2D const& size, ImColor const& background, int scale) override;

    TextureData loadTextureFromFile(std::filesystem::path const& path) override;
    TextureData loadTextureFromMemory(std::string const& encodedPicture) override;
    TextureData createTexture(uint8_t const* pixels, int width, int height, TextureFormat format, TextureFilter filter) override;
    void deleteTexture(uint64_t id) override;
    void deleteTextureData(TextureData const& textureData) override;

    bool isRayTracingSupported() const override;

private:
    void testInterop();
};
