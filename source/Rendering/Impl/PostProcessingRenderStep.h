#pragma once

#include "RenderStep.h"

// One full-screen pass over the shared quad that samples up to four input textures as inputTexture1 to 4.
class _PostProcessingRenderStep : public _RenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

    void recordDrawing(RenderStepContext context) override;

protected:
    explicit _PostProcessingRenderStep(RenderStepDescription const& description);

private:
    std::shared_ptr<FullscreenQuad> _quad;
    std::function<std::optional<FloatColorRGB>(UniformMap const&, RenderStepContext const&)> _uniformFill;
};

// Draws nothing: lets a graph route a target onwards.
class _ForwardRenderStep : public _RenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

    void recordDrawing(RenderStepContext context) override {}

private:
    explicit _ForwardRenderStep(RenderStepDescription const& description)
        : _RenderStep(description, DepthMode_None)
    {}
};
