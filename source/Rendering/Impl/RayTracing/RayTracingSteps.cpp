/*
 * Wraps the stages of ray tracing as render steps that share one resources object. The frame step
 * has to run first, because it writes the constants and the descriptor set that the compute steps
 * use. The scene and compute steps then decide at recording time whether they have work to do. The
 * present step comes last: it draws the output image into its target and advances the frame state.
 */
#include "RayTracingSteps.h"

#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Shaders/RayTracing/RayTracingPresentFS.h"
#include "Rendering/Shaders/RayTracing/RayTracingPresentVS.h"

namespace
{
    RenderStepDescription makeDescription(ShaderSource const& shaderSource = {})
    {
        RenderStepDescription result;
        result.shaderSource = shaderSource;
        result.clearAlpha = 1.0f;
        return result;
    }
}

_RayTracingStep::_RayTracingStep(RayTracingResources const& resources, bool onlyWithScene, bool skipWhenAccumulated)
    : _RenderStep(makeDescription(), DepthMode_None)
    , _resources(resources)
    , _onlyWithScene(onlyWithScene)
    , _skipWhenAccumulated(skipWhenAccumulated)
{}

RenderStep _RayTracingFrameStep::create(RayTracingResources const& resources)
{
    // The constructor is private, which rules out std::make_shared, so the new object goes
    // straight into the RenderStep handle.
    return RenderStep(new _RayTracingFrameStep(resources));
}

// Both flags are false because the constants and the descriptor set are needed even in frames
// where other steps skip their work.
_RayTracingFrameStep::_RayTracingFrameStep(RayTracingResources const& resources)
    : _RayTracingStep(resources, false, false)
{}

void _RayTracingFrameStep::recordDrawing(RenderStepContext context)
{
    _resources->beginFrame(context);
}

RenderStep _RayTracingSceneStep::create(RayTracingResources const& resources)
{
    return RenderStep(new _RayTracingSceneStep(resources));
}

_RayTracingSceneStep::_RayTracingSceneStep(RayTracingResources const& resources)
    : _RayTracingStep(resources, true, true)
{}

void _RayTracingSceneStep::recordDrawing(RenderStepContext context)
{
    // Once frames have accumulated, the flag set in the constructor makes this step leave the
    // existing acceleration structures as they are.
    if (_skipWhenAccumulated && _resources->hasAccumulatedFrames()) {
        return;
    }
    // The parameters are dereferenced here, so the context must carry them; the render graph puts
    // a shared copy into every context.
    if (_onlyWithScene && !_RayTracingResources::needsSceneGeometry(context.view, *context.parameters)) {
        return;
    }
    _resources->buildAccelerationStructures(context.commandBuffer, context.geometryBuffers->getNumRenderObjects());
}

// Each flag can only veto the dispatch, and a condition counts only if its flag is set. With all
// flags false the result is true whatever the conditions are; with only skipWhenAccumulated set,
// it is false exactly when frames have accumulated.
bool isRayTracingComputeStepActive(RayTracingComputeStepDescription const& description, RayTracingStepConditions const& conditions)
{
    if (description.skipWhenAccumulated && conditions.hasAccumulatedFrames) {
        return false;
    }
    if (description.onlyWithScene && !conditions.needsSceneGeometry) {
        return false;
    }
    if (description.skipWhenFrameConstantsUnchanged && conditions.frameConstantsUnchanged) {
        return false;
    }
    return !description.onlyWhenAccumulatingOrTissueVisible || conditions.accumulatingOrTissueVisible;
}

RenderStep _RayTracingComputeStep::create(RayTracingResources const& resources, RayTracingComputeStepDescription const& description)
{
    return RenderStep(new _RayTracingComputeStep(resources, description));
}

_RayTracingComputeStep::_RayTracingComputeStep(RayTracingResources const& resources, RayTracingComputeStepDescription const& description)
    : _RayTracingStep(resources, description.onlyWithScene, description.skipWhenAccumulated)
    , _description(description)
    , _pipeline(resources->createComputePipeline(description.source, description.localSize))
{
    // An empty source leaves the second pipeline unset, which recordDrawing takes as the sign to
    // use the main one in both cases.
    if (!description.sourceWithoutTissue.empty()) {
        _pipelineWithoutTissue = resources->createComputePipeline(description.sourceWithoutTissue, description.localSize);
    }
}

void _RayTracingComputeStep::recordDrawing(RenderStepContext context)
{
    RayTracingStepConditions conditions;
    // The state is queried per recording, since beginFrame may have changed it since the last
    // frame.
    conditions.hasAccumulatedFrames = _resources->hasAccumulatedFrames();
    conditions.needsSceneGeometry = _RayTracingResources::needsSceneGeometry(context.view, *context.parameters);
    conditions.frameConstantsUnchanged = _resources->areFrameConstantsUnchanged();
    conditions.accumulatingOrTissueVisible = _resources->isAccumulatingOrTissueVisible();
    if (!isRayTracingComputeStepActive(_description, conditions)) {
        return;
    }
    // The accesses are recorded ahead of the dispatch, so the description has to list what its
    // shader reads and writes.
    _resources->recordAccess(context.commandBuffer, _description.accesses);
    _resources->bindDescriptorSet(context.commandBuffer);
    // The variant is taken only if it exists and the tissue is hidden; a missing variant or
    // visible tissue both lead to the main pipeline.
    auto const& pipeline = _pipelineWithoutTissue && !_resources->isTissueVisible() ? _pipelineWithoutTissue : _pipeline;
    auto numRenderObjects = context.geometryBuffers->getNumRenderObjects();
    // The size is computed only for active steps. An empty dispatchSize function would throw
    // std::bad_function_call here.
    pipeline->dispatch(context.commandBuffer, _description.dispatchSize(*_resources, numRenderObjects));
}

RenderStep _RayTracingPresentStep::create(RayTracingResources const& resources)
{
    return RenderStep(new _RayTracingPresentStep(resources));
}

// Derives directly from _RenderStep, so it does not inherit the isRasterStep override that returns
// false. It needs a target from the graph, which non-raster steps do not get.
_RayTracingPresentStep::_RayTracingPresentStep(RayTracingResources const& resources)
    : _RenderStep(makeDescription({RayTracingPresentVS, RayTracingPresentFS, {}}), DepthMode_None)
    , _resources(resources)
{}

void _RayTracingPresentStep::recordDrawing(RenderStepContext context)
{
    auto& image = _resources->getOutputImage();
    // The transition is recorded before rendering begins, because Vulkan restricts layout changes
    // inside a rendering scope.
    BarrierBatch().addImage(image, ImageUsage::sampled).flush(context.commandBuffer);

    beginRendering(context, {});
    _shader->setTexture("inputTexture1", image);
    PipelineKey key;
    key.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    key.vertexLayout = VertexLayout_None;
    key.blendMode = BlendMode_None;
    key.depthMode = DepthMode_None;
    // Taken from the actual target, since the graph's intermediate and final targets differ in
    // format and the pipeline has to match.
    key.colorFormat = context.target->color.format;
    key.depthFormat = VK_FORMAT_UNDEFINED;
    _shader->bind(context.commandBuffer, key);
    // Three vertices without a vertex buffer; the vertex shader has to derive the positions
    // itself.
    vkCmdDraw(context.commandBuffer, 3, 1, 0, 0);
    endRendering(context);

    // Advancing comes after the output image has been fetched and its drawing recorded, so these
    // commands still refer to the current frame.
    _resources->advanceFrame();
}
