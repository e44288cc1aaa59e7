/*
 * Builds a render step from its description and wraps its drawing in a dynamic rendering pass. For
 * a frame, isSkipped decides whether the step runs and keeps the answer in the step, where later
 * steps can ask for it. beginRendering then sets the uniforms, moves the images to the layouts
 * they need, and picks the cleared area, scissor and viewport; the draw commands follow, and
 * endRendering closes the pass. Fixed uniforms and those computed from the frame's parameters are
 * merged by computeUniforms, which both the skip decision and the drawing use.
 */
#include "Rendering/Impl/RenderStep.h"

#include <algorithm>

#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/VulkanStructures.h"

namespace
{
    VkRect2D intersectRectangles(VkRect2D const& a, VkRect2D const& b)
    {
        auto left = std::max(a.offset.x, b.offset.x);
        auto top = std::max(a.offset.y, b.offset.y);
        auto right = std::min(a.offset.x + static_cast<int32_t>(a.extent.width), b.offset.x + static_cast<int32_t>(b.extent.width));
        auto bottom = std::min(a.offset.y + static_cast<int32_t>(a.extent.height), b.offset.y + static_cast<int32_t>(b.extent.height));
        // Clamped while still signed, since a negative width would wrap to a huge unsigned one.
        // Spans 0 to 100 and 80 to 200 give offset 80 and width 20; 0 to 10 and 50 to 60 give
        // width 0.
        return {{left, top}, {static_cast<uint32_t>(std::max(right - left, 0)), static_cast<uint32_t>(std::max(bottom - top, 0))}};
    }

    // A step's own integer uniforms never change: the compiled program keeps them as constants. On a CPU
    // rasterizer a branch costs both of its sides, unless the compiler decides it.
    std::map<std::string, int> getFixedIntegers(UniformMap const& uniforms)
    {
        std::map<std::string, int> result;
        for (auto const& [name, value] : uniforms) {
            if (auto integer = std::get_if<int>(&value)) {
                result.emplace(name, *integer);
            }
        }
        return result;
    }

    // Compares the addresses of the sources, not their text, so a copy of a known source is called
    // "other". The geometry source plays no part in the match.
    std::string findProgramName(ShaderSource const& source)
    {
        for (auto const& programs : {FullscreenShaders::getAll(), GeometryShaders::getAll()}) {
            for (auto const& [name, program] : programs) {
                if (program.vertex.data() == source.vertex.data() && program.fragment.data() == source.fragment.data()) {
                    return name;
                }
            }
        }
        return source.vertex.empty() ? std::string() : std::string("other");
    }
}

RenderStepDescription& RenderStepDescription::setUniform(std::string const& name, UniformValue const& value)
{
    uniforms.emplace(name, value);
    return *this;
}

_RenderStep::_RenderStep(RenderStepDescription const& description, DepthMode depthMode)
    : _targetIndex(description.targetIndex)
    , _pictureScale(description.pictureScale)
    , _uniforms(description.uniforms)
    , _uniformProvider(description.uniformProvider)
    , _skipCondition(description.skipCondition)
    , _scissorFunction(description.scissorFunction)
    , _clearedAreaFunction(description.clearedAreaFunction)
    , _clearAlpha(description.clearAlpha)
    , _withoutContent(description.withoutContent)
    , _keepsEmptyPictureEmpty(description.keepsEmptyPictureEmpty)
    , _depthMode(depthMode)
{
    auto const& source = description.shaderSource;
    _name = findProgramName(source);
    // A step without a vertex source has no program; _shader stays null and beginRendering then
    // sets no uniforms.
    if (!source.vertex.empty()) {
        _shader = _Shader::create(source.vertex, source.fragment, source.geometry, getFixedIntegers(description.uniforms));
    }
}

UniformMap _RenderStep::computeUniforms(SimulationParameters const& parameters, RenderView const& view) const
{
    auto result = _uniforms;
    if (_uniformProvider) {
        for (auto const& entry : _uniformProvider(parameters, view)) {
            // insert keeps an existing entry, so a fixed uniform wins over a provided one of the
            // same name. This keeps the map in agreement with the integers compiled into the
            // program.
            result.insert(entry);
        }
    }
    return result;
}

bool _RenderStep::isSkipped(SimulationParameters const& parameters, RenderView const& view, VulkanGeometryBuffers const& geometryBuffers)
{
    auto skippedByCondition = _skipCondition && _skipCondition(computeUniforms(parameters, view), view);
    // Content is asked for only if the condition did not already skip the step and the step may be
    // left out without content. A step skipped by its condition therefore never counts as having
    // left an empty picture, whatever its WithoutContent says.
    auto skippedWithoutContent = !skippedByCondition && _withoutContent != WithoutContent::Drawn && !hasContent(geometryBuffers);
    _skipped = skippedByCondition || skippedWithoutContent;
    _leftEmptyPicture = skippedWithoutContent && _withoutContent == WithoutContent::LeavesEmptyPicture;
    return _skipped;
}

void _RenderStep::beginRendering(RenderStepContext const& context, std::vector<TextureTarget> const& inputs)
{
    auto const& view = context.view;
    if (_shader) {
        _shader->setFloat("zoom", view.zoom);
        _shader->setFloat("renderScale", view.renderScale);
        // The radius follows the zoom but has a lower bound: with a render scale of 1 and a factor
        // of 6, zoom 4 gives 6 and zoom 20 gives 20.
        _shader->setFloat("radius", std::max(view.zoom, view.renderScale * context.radiusFactor));
        if (context.simulationFacade) {
            auto worldSize = context.simulationFacade->getWorldSize();
            _shader->setVec2("worldSize", {static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)});
        }
        _shader->setVec2("rectUpperLeft", view.rectUpperLeft);
        _shader->setVec2("rectLowerRight", view.rectLowerRight);
        _shader->setVec2("viewportSize", {static_cast<float>(view.viewSize.x), static_cast<float>(view.viewSize.y)});
    }
    auto uniforms = context.parameters ? computeUniforms(*context.parameters, view) : computeUniforms(SimulationParameters(), view);
    auto pictureScale = _pictureScale ? _pictureScale(uniforms, view) : 1.0f;
    if (_shader) {
        _shader->setFloat("pictureScale", pictureScale);
        for (auto const& [name, value] : uniforms) {
            std::visit(
                [&, &name = name](auto const& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) {
                        _shader->setInt(name, v);
                    } else if constexpr (std::is_same_v<T, float>) {
                        _shader->setFloat(name, v);
                    } else {
                        _shader->setVec3(name, v);
                    }
                },
                value);
        }
    }

    auto& target = *context.target;
    // The layout changes are flushed before vkCmdBeginRendering, because an image cannot change
    // its layout inside a rendering pass.
    BarrierBatch batch;
    for (auto const& input : inputs) {
        batch.addImage(input->color, ImageUsage::sampled);
    }
    batch.addImage(target.color, ImageUsage::colorAttachment);
    if (_depthMode != DepthMode_None) {
        // Has to precede the barrier and the depth attachment below, which use the depth image.
        target.ensureDepth();
        batch.addImage(target.depth, ImageUsage::depthAttachment);
    }
    batch.flush(context.commandBuffer);

    auto loadOp = context.clearTarget ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    VkRect2D area = {{0, 0}, {static_cast<uint32_t>(target.color.size.x), static_cast<uint32_t>(target.color.size.y)}};
    auto scissor = area;
    if (_scissorFunction) {
        if (auto rect = _scissorFunction(uniforms, view, context.iteration)) {
            // A scissor rectangle forces a clear even where the context asks to keep the target.
            // If the function returns none, the pass covers the whole target and the context
            // decides.
            loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
            if (auto cleared = _clearedAreaFunction ? _clearedAreaFunction(uniforms, view, context.iteration) : std::nullopt) {
                // The clear load operation acts on the render area only, so shrinking the area
                // limits the clear.
                area = intersectRectangles(area, *cleared);
            }
            // Drawing must stay within the render area, so the scissor is cut to it. With a
            // cleared area from x 100 to 300 and a rectangle from 250 to 350, drawing covers 250
            // to 300.
            scissor = intersectRectangles(area, *rect);
        }
    }

    auto colorAttachment = makeVk<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    colorAttachment.imageView = target.color.view;
    colorAttachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    colorAttachment.loadOp = loadOp;
    colorAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    auto clear = context.clearColor.value_or(FloatColorRGB());
    // A clear colour from the context is opaque; without one the step's own clear alpha applies.
    colorAttachment.clearValue.color = {{clear.r, clear.g, clear.b, context.clearColor ? 1.0f : _clearAlpha}};
    auto depthAttachment = makeVk<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    depthAttachment.imageView = target.depth.view;
    depthAttachment.imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
    depthAttachment.loadOp = loadOp;
    depthAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    depthAttachment.clearValue.depthStencil = {1.0f, 0};

    auto rendering = makeVk<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rendering.renderArea = area;
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &colorAttachment;
    // Without a depth mode the structure filled above is not passed on, so its view is not used.
    rendering.pDepthAttachment = _depthMode != DepthMode_None ? &depthAttachment : nullptr;
    vkCmdBeginRendering(context.commandBuffer, &rendering);

    auto width = static_cast<float>(view.viewSize.x);
    auto height = static_cast<float>(view.viewSize.y);
    // Centres the scaled picture in the view: at scale 0.5, a view of 800 x 600 gives offset 200,
    // 150 and size 400 x 300.
    VkViewport viewport = {
        width * (1.0f - pictureScale) / 2.0f, height * (1.0f - pictureScale) / 2.0f, width * pictureScale, height * pictureScale, 0.0f, 1.0f};
    // A negative height flips the picture vertically, and the origin moves to the opposite edge so
    // that the same rows are covered: y 150 and height 300 become y 450 and height -300.
    if (target.rowsFromTop) {
        viewport.y += viewport.height;
        viewport.height = -viewport.height;
    }
    vkCmdSetViewport(context.commandBuffer, 0, 1, &viewport);
    vkCmdSetScissor(context.commandBuffer, 0, 1, &scissor);
}

// Records no barrier: the target stays a colour attachment until a step that takes it as input
// moves it to the sampled layout in its own beginRendering.
void _RenderStep::endRendering(RenderStepContext const& context)
{
    vkCmdEndRendering(context.commandBuffer);
}
