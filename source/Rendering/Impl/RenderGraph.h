#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "RenderStep.h"

struct RenderSequence
{
    std::vector<RenderStep> steps;
    std::variant<int, std::function<int(RenderView const&)>> repetitions = 1;
};
using RenderBlock = std::vector<RenderSequence>;

// Stands for the graph's current output: its own final target or the caller's texture.
struct ScreenTarget
{
    auto operator<=>(ScreenTarget const&) const = default;
};

// Runs blocks of independent render sequences in order; every sequence reads the results of the previous block.
// Intermediate pictures come from a pool of targets that is reused as soon as no later step can read a target.
class _RenderGraph
{
public:
    _RenderGraph(std::vector<RenderBlock> blocks, VulkanGeometryBuffers const& geometryBuffers);

    VulkanImage&
    execute(VkCommandBuffer commandBuffer, RenderView const& view, SimulationParameters const& parameters, TextureTarget const& outputTexture = nullptr);
    void resetTargets();
    // Frees the pooled targets; the next execution makes them anew.
    void releaseTargets();

    std::vector<TextureTarget> const& getPooledTargets() const { return _targets; }
    TextureTarget const& getFinalTarget() const { return _finalTarget; }

private:
    using Target = std::variant<ScreenTarget, TextureTarget>;
    struct TargetUsage
    {
        size_t blockIndex = 0;
        bool isSequenceResult = false;
    };

    // The picture of a layer without content: the shared black 1 x 1 image, which samples black everywhere.
    Target getEmptyPicture();
    bool isEmptyPicture(Target const& target) const;
    bool areEmptyPictures(std::vector<Target> const& targets) const;
    TextureTarget allocateTarget(int& allocationCounter);
    void executeStep(
        RenderStep const& step,
        std::vector<Target> const& inputs,
        std::optional<Target> const& output,
        int iteration,
        VkCommandBuffer commandBuffer,
        std::shared_ptr<SimulationParameters const> const& parameters);

    VulkanGeometryBuffers _geometryBuffers;
    std::vector<RenderBlock> _blocks;
    RenderView _view;
    Target _outputTarget = ScreenTarget();
    TextureTarget _finalTarget;
    TextureTarget _emptyPicture;
    std::vector<TextureTarget> _targets;
};
using RenderGraph = std::shared_ptr<_RenderGraph>;
