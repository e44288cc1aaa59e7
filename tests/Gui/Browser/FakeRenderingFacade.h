/*
 * Stands in for the renderer by handing out numbered texture records and keeping account of which
 * are still alive. A successful decode adds an id to the live set and a deletion takes it out
 * again, so a test can read from the set what has not been released and from the counter how often
 * decoding took place. Calls outside this small part throw a logic_error, which makes an unplanned
 * rendering call fail the test.
 */
#pragma once

#include <set>
#include <stdexcept>

#include "Rendering/Interface/RenderingFacade.h"

// Textures without a GPU: pictures whose bytes start with "JPEG" decode into numbered textures, all others
// fail as an undecodable picture does. Every other operation is unexpected in the browser's tests.
class FakeRenderingFacade : public _RenderingFacade
{
public:
    std::set<uint64_t> liveTextureIds;
    int numDecodedPictures = 0;

    TextureData loadTextureFromMemory(std::string const& encodedPicture) override
    {
        if (!encodedPicture.starts_with("JPEG")) {
            throw std::runtime_error("Failed to load texture");
        }
        // Counted after the check above, so a failed decode changes neither the counter nor the
        // ids. The first texture gets id 1, and 0 is never handed out.
        ++numDecodedPictures;
        auto id = ++_lastTextureId;
        liveTextureIds.insert(id);
        return TextureData{id, 600, 400};
    }
    void deleteTextureData(TextureData const& textureData) override
    {
        // The erase returns the number of ids removed, so 0 means the id is not alive now.
        if (liveTextureIds.erase(textureData.id) == 0) {
            throw std::logic_error("texture deleted twice or never created");
        }
    }
    bool isRayTracingSupported() const override { return false; }
    int getMaxPictureExtent() const override { return 16384; }

    void setWindowHints() override { unexpected(); }
    void init(GLFWwindow*) override { unexpected(); }
    void initSimulationRenderer(ImFont*) override { unexpected(); }
    void initWithoutWindow() override { unexpected(); }
    // The one operation without a result that is tolerated and does nothing.
    void shutdown() override {}
    void beginFrame() override { unexpected(); }
    void draw(RenderView const&) override { unexpected(); }
    void clearSimulationDrawing(FloatColorRGB const&) override { unexpected(); }
    void presentFrame(ImDrawData*) override { unexpected(); }
    void requestFrameCapture(int) override { unexpected(); }
    std::optional<PictureData> fetchCapturedFrame() override { unexpected(); }
    PictureData renderSimulationPicture(RenderView const&) override { unexpected(); }
    SimulationPictureJob startSimulationPicture(RenderView const&, PictureBandReceiver const&) override { unexpected(); }
    PictureData renderDrawList(ImDrawList*, IntVector2D const&, ImColor const&, int) override { unexpected(); }
    TextureData loadTextureFromFile(std::filesystem::path const&) override { unexpected(); }
    TextureData createTexture(uint8_t const*, int, int, TextureFormat, TextureFilter) override { unexpected(); }
    void deleteTexture(uint64_t) override { unexpected(); }

private:
    // Being noreturn, it lets the overrides with a return type end without a return statement.
    [[noreturn]] static void unexpected() { throw std::logic_error("unexpected rendering call in a browser test"); }

    uint64_t _lastTextureId = 0;
};
