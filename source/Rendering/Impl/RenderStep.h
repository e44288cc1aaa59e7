#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Rendering/Interface/RenderView.h"
#include "Shader.h"
#include "TextureTarget.h"
#include "VulkanGeometryBuffers.h"

using UniformValue = std::variant<int, float, FloatColorRGB>;
using UniformMap = std::map<std::string, UniformValue>;

struct RenderStepContext;

// What a step does in a frame in which it would draw nothing into its cleared target.
enum class WithoutContent
{
    Drawn,
    ForwardsInput,       // skipped, forwarding its first input, over which it draws a layer
    LeavesEmptyPicture,  // skipped; its picture is black without a pass, and steps reading it sample black
};

struct RenderStepDescription
{
    ShaderSource shaderSource;
    std::optional<int> targetIndex;
    // The fraction of the view's size at which the step draws, centred, as the shrunk levels of the graph lie;
    // the whole view if not set. Shaders read it as "pictureScale".
    std::function<float(UniformMap const&, RenderView const&)> pictureScale;
    // The int values are compiled into the step's program as constants.
    UniformMap uniforms;
    std::function<UniformMap(SimulationParameters const&, RenderView const&)> uniformProvider;
    std::function<bool(UniformMap const&, RenderView const&)> skipCondition;
    std::function<std::optional<VkRect2D>(UniformMap const&, RenderView const&, int)> scissorFunction;
    // With a scissor: the only area cleared (to black with the clear alpha) before drawing, the whole target if not
    // set. Later passes must read nothing of the target outside it, where older pictures remain.
    std::function<std::optional<VkRect2D>(UniformMap const&, RenderView const&, int)> clearedAreaFunction;
    float clearAlpha = 0.0f;
    WithoutContent withoutContent = WithoutContent::Drawn;
    // Skipped while every input is an empty picture: the step turns black into black.
    bool keepsEmptyPictureEmpty = false;
    // A full-screen pass that would write one colour everywhere only clears its target to that colour.
    std::function<std::optional<FloatColorRGB>(UniformMap const&, RenderStepContext const&)> uniformFill;

    // The first value of a name is kept.
    RenderStepDescription& setUniform(std::string const& name, UniformValue const& value);
};

struct RenderStepContext
{
    RenderView view;
    VulkanGeometryBuffers geometryBuffers;
    std::vector<TextureTarget> inputTextures;
    bool clearTarget = false;
    int iteration = 0;
    TextureTarget target;
    float radiusFactor = 6.0f;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    SimulationFacadePtr simulationFacade;
    std::shared_ptr<SimulationParameters const> parameters;
    std::optional<FloatColorRGB> clearColor;  // opaque; black with the step's clear alpha otherwise
};

// One drawing operation of a render graph: a shader program, its uniforms and how it begins rendering.
class _RenderStep
{
public:
    virtual ~_RenderStep() = default;

    virtual void recordDrawing(RenderStepContext context) = 0;
    virtual bool isRasterStep() const { return true; }

    UniformMap computeUniforms(SimulationParameters const& parameters, RenderView const& view) const;
    // Decides for the frame; wasSkipped tells the decision to the steps that depend on this step's picture.
    bool isSkipped(SimulationParameters const& parameters, RenderView const& view, VulkanGeometryBuffers const& geometryBuffers = nullptr);
    bool wasSkipped() const { return _skipped; }
    // Whether the last skip left an empty picture rather than forwarding the first input.
    bool leftEmptyPicture() const { return _leftEmptyPicture; }
    bool keepsEmptyPictureEmpty() const { return _keepsEmptyPictureEmpty; }
    std::optional<int> getTargetIndex() const { return _targetIndex; }
    Shader const& getShader() const { return _shader; }
    // The name of the program, empty for a step without one.
    std::string const& getName() const { return _name; }

protected:
    _RenderStep(RenderStepDescription const& description, DepthMode depthMode);

    virtual bool hasContent(VulkanGeometryBuffers const& geometryBuffers) { return true; }
    void beginRendering(RenderStepContext const& context, std::vector<TextureTarget> const& inputs);
    void endRendering(RenderStepContext const& context);

    Shader _shader;
    std::string _name;
    std::optional<int> _targetIndex;
    std::function<float(UniformMap const&, RenderView const&)> _pictureScale;
    UniformMap _uniforms;
    std::function<UniformMap(SimulationParameters const&, RenderView const&)> _uniformProvider;
    std::function<bool(UniformMap const&, RenderView const&)> _skipCondition;
    std::function<std::optional<VkRect2D>(UniformMap const&, RenderView const&, int)> _scissorFunction;
    std::function<std::optional<VkRect2D>(UniformMap const&, RenderView const&, int)> _clearedAreaFunction;
    float _clearAlpha = 0.0f;
    WithoutContent _withoutContent = WithoutContent::Drawn;
    bool _keepsEmptyPictureEmpty = false;
    bool _skipped = false;
    bool _leftEmptyPicture = false;
    DepthMode _depthMode = DepthMode_None;
};
using RenderStep = std::shared_ptr<_RenderStep>;
