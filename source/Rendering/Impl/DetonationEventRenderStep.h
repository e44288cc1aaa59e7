#pragma once

#include "DetonationFlashes.h"
#include "RenderStep.h"

// Draws a flash for each detonation during the first 0.1 s of real time after it was first reported, additively
// into a cleared target of its own; the renderer adds that target to the scene. The scene so far is its first
// input ("inputTexture1").
class _DetonationEventRenderStep : public _RenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);
    ~_DetonationEventRenderStep() override;

    void recordDrawing(RenderStepContext context) override;

private:
    using _RenderStep::_RenderStep;
    bool hasContent(VulkanGeometryBuffers const& geometryBuffers) override;
    std::vector<DetonationFlashes::Vertex> updateFlashes(VulkanGeometryBuffers const& geometryBuffers);

    DetonationFlashes _flashes;
    VulkanBuffer _flashBuffer;
};
