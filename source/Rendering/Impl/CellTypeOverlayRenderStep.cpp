/*
 * Draws one alpha-blended point per render object on top of the existing picture, with the label
 * atlas bound as a texture. The atlas is rasterised and uploaded in the constructor, and
 * recordDrawing only reads it.
 */
#include "Rendering/Impl/CellTypeOverlayRenderStep.h"

#include "Rendering/Impl/CellTypeLabelAtlas.h"
#include "Rendering/Impl/VulkanContext.h"

namespace
{
    // Below this screen zoom the labels would overlap each other.
    constexpr float MinScreenZoom = 25.0f;
}

RenderStep _CellTypeOverlayRenderStep::create(RenderStepDescription const& description, ImFont* font)
{
    return RenderStep(new _CellTypeOverlayRenderStep(description, font));
}

_CellTypeOverlayRenderStep::_CellTypeOverlayRenderStep(RenderStepDescription const& description, ImFont* font)
    : _RenderStep(description, DepthMode_None)
{
    if (font) {
        auto pixels = CellTypeLabelAtlas::rasterize(*font);
        _atlas = VulkanContext::get().createSampledImage(pixels.data(), {CellTypeLabelAtlas::Size, CellTypeLabelAtlas::Size});
    }
}

_CellTypeOverlayRenderStep::~_CellTypeOverlayRenderStep()
{
    // Without a font there is no image to release, and the context is asked only while it is still
    // initialised.
    if (_atlas && VulkanContext::get().isInitialized()) {
        VulkanContext::get().destroyImageLater(*_atlas);
    }
}

void _CellTypeOverlayRenderStep::recordDrawing(RenderStepContext context)
{
    auto const& view = context.view;
    // Dividing by the render scale gives the zoom on the screen: a zoom of 40 at scale 2 counts as
    // 20 and shows no labels. Exactly 25 shows none either.
    if (!_atlas || view.zoom / view.renderScale <= MinScreenZoom || !view.cellInfoOverlay) {
        return;
    }
    // The labels belong on top of the picture drawn so far.
    context.clearTarget = false;
    beginRendering(context, {});
    _shader->setTexture("overlayTexture", *_atlas);

    auto const& buffers = context.geometryBuffers;
    // Missing buffers count as no objects; the pass is then begun and ended without a draw.
    auto numObjects = buffers ? buffers->getNumRenderObjects().objects : 0;
    if (numObjects > 0) {
        PipelineKey key;
        key.topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        key.vertexLayout = VertexLayout_Object;
        key.blendMode = BlendMode_Alpha;
        key.depthMode = DepthMode_None;
        key.colorFormat = context.target->color.format;
        key.depthFormat = VK_FORMAT_UNDEFINED;
        _shader->bind(context.commandBuffer, key);
        auto vertexBuffer = buffers->getBuffer(GeometryBufferType_Objects);
        VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(context.commandBuffer, 0, 1, &vertexBuffer, &offset);
        vkCmdDraw(context.commandBuffer, static_cast<uint32_t>(numObjects), 1, 0, 0);
    }
    endRendering(context);
}
