/*
 * Executes blocks of step sequences and passes pictures between them. Every sequence of a block
 * starts from the results of the previous block, and each step's output becomes the input of the
 * next raster step. Intermediate targets live in a pool that persists across executions, while a
 * usage map, rebuilt per execution, tells when one may be overwritten. The last block's single
 * sequence ends in the caller's texture or in the graph's own final target.
 */
#include "Rendering/Impl/RenderGraph.h"

#include <algorithm>
#include <stdexcept>

#include "Base/KivoException.h"
#include "Rendering/Impl/RenderPassTimer.h"
#include "Rendering/Impl/VulkanContext.h"

namespace
{
    constexpr VkFormat IntermediateFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
    constexpr VkFormat FinalFormat = VK_FORMAT_R8G8B8A8_UNORM;

    // Steps without a name get no timing entry of their own.
    void timePass(VkCommandBuffer commandBuffer, size_t blockIndex, RenderStep const& step)
    {
        auto& timer = RenderPassTimer::get();
        if (timer.isEnabled() && !step->getName().empty()) {
            timer.endPass(commandBuffer, "block " + std::to_string(blockIndex) + ": " + step->getName());
        }
    }

    // Looks at the steps of one pass through the sequence only, so callers combine it with a test
    // for the last repetition. For the last step the range is empty and the result is false.
    bool isLaterRasterStep(RenderSequence const& sequence, size_t stepIndex)
    {
        return std::any_of(sequence.steps.begin() + stepIndex + 1, sequence.steps.end(), [](auto const& s) { return s->isRasterStep(); });
    }

    bool isLaterRasterStepWithoutTargetIndex(RenderSequence const& sequence, size_t stepIndex)
    {
        return std::any_of(
            sequence.steps.begin() + stepIndex + 1, sequence.steps.end(), [](auto const& s) { return s->isRasterStep() && !s->getTargetIndex().has_value(); });
    }

    // Skips over non-raster steps, which neither draw nor change the current targets.
    bool isNextStepWithTargetSelecting(RenderSequence const& sequence, size_t stepIndex)
    {
        for (auto i = stepIndex + 1; i < sequence.steps.size(); ++i) {
            if (sequence.steps[i]->isRasterStep()) {
                return sequence.steps[i]->getTargetIndex().has_value();
            }
        }
        return false;
    }

    int evaluateRepetitions(RenderSequence const& sequence, RenderView const& view)
    {
        if (auto fixed = std::get_if<int>(&sequence.repetitions)) {
            return *fixed;
        }
        return std::get<std::function<int(RenderView const&)>>(sequence.repetitions)(view);
    }

    // Screen targets are dropped and the order is kept, so a step's input indices count texture
    // targets only.
    template <typename Targets>
    std::vector<TextureTarget> textureTargetsOf(Targets const& targets)
    {
        std::vector<TextureTarget> result;
        for (auto const& target : targets) {
            if (auto texture = std::get_if<TextureTarget>(&target)) {
                result.push_back(*texture);
            }
        }
        return result;
    }
}

_RenderGraph::_RenderGraph(std::vector<RenderBlock> blocks, VulkanGeometryBuffers const& geometryBuffers)
    : _geometryBuffers(geometryBuffers)
    , _blocks(std::move(blocks))
    , _finalTarget(createTextureTarget())
{
    CHECK(!_blocks.empty());
    // The graph delivers one picture, so the last block may hold only one sequence.
    CHECK(_blocks.back().size() == 1);
}

VulkanImage&
_RenderGraph::execute(VkCommandBuffer commandBuffer, RenderView const& view, SimulationParameters const& parameters, TextureTarget const& outputTexture)
{
    _view = view;
    _outputTarget = outputTexture ? Target(outputTexture) : Target(ScreenTarget());
    // Each target is resized by its own size: after a failed allocation some have the new size and the
    // rest the old one, and the next execution of either size brings them all to it.
    for (auto const& target : _targets) {
        if (target->color.size != view.viewSize) {
            target->resize(view.viewSize, IntermediateFormat);
        }
    }
    // The final target is sized only when it is drawn to, which is when no output texture was
    // given.
    if (!outputTexture && _finalTarget->color.size != view.viewSize) {
        _finalTarget->resize(view.viewSize, FinalFormat);
    }
    if (_geometryBuffers) {
        // Recorded ahead of all steps so that their commands come after the uploads.
        _geometryBuffers->recordPendingUploads(commandBuffer);
    }
    if (RenderPassTimer::get().isEnabled()) {
        RenderPassTimer::get().beginFrame(commandBuffer);
    }
    // One copy is shared by all step contexts of this execution, independent of the caller's
    // object.
    auto sharedParameters = std::make_shared<SimulationParameters const>(parameters);
    // Starting from zero hands out the pooled targets again from the beginning.
    int allocationCounter = 0;
    std::map<Target, TargetUsage> usages;

    std::vector<Target> previousBlockTargets;
    for (size_t i = 0; i < _blocks.size(); ++i) {
        auto isLastBlock = i + 1 == _blocks.size();
        auto const& block = _blocks[i];
        std::vector<Target> blockResults;
        for (size_t j = 0; j < block.size(); ++j) {
            auto const& sequence = block[j];
            auto previousTargets = previousBlockTargets;
            auto n = evaluateRepetitions(sequence, _view);
            // With zero repetitions the sequence passes its inputs through, which meets the size
            // check below only if the previous block had exactly one result.
            for (int r = 0; r < n; ++r) {
                auto isLastRepetition = r == n - 1;
                for (size_t l = 0; l < sequence.steps.size(); ++l) {
                    auto const& step = sequence.steps[l];
                    // A non-raster step gets the current inputs but no target, and leaves the
                    // inputs unchanged for the step after it.
                    if (!step->isRasterStep()) {
                        executeStep(step, previousTargets, std::nullopt, r, commandBuffer, sharedParameters);
                        timePass(commandBuffer, i, step);
                        continue;
                    }
                    auto noLaterRasterStep = !isLaterRasterStep(sequence, l);
                    auto skipped = step->isSkipped(parameters, _view, _geometryBuffers);
                    if (skipped || (step->keepsEmptyPictureEmpty() && areEmptyPictures(previousTargets))) {
                        // A skipped step stands for an empty picture if it would have left one;
                        // otherwise its first input is passed on unchanged. In the first block
                        // there are no inputs, so at(0) would throw.
                        auto target = skipped && step->leftEmptyPicture() ? getEmptyPicture() : previousTargets.at(0);
                        // Skipping draws nothing, so in the last block the output could stay
                        // unwritten.
                        CHECK(!isLastBlock);
                        // A passed-on result of the previous block may still be input to other
                        // sequences of this block, so the next raster step must not pick it as its
                        // target and draw over it.
                        CHECK(std::ranges::find(previousBlockTargets, target) == previousBlockTargets.end() || !isNextStepWithTargetSelecting(sequence, l));
                        // The passed-on picture is now a result of this block. Without the new
                        // entry it would keep its older block index and could be reused while the
                        // next block still reads it.
                        if (auto usage = usages.find(target); usage != usages.end() && noLaterRasterStep && isLastRepetition) {
                            usage->second = {i, true};
                        }
                        previousTargets = {target};
                        continue;
                    }

                    Target chosen;
                    auto isResult = noLaterRasterStep && isLastRepetition;
                    // The step draws into one of its own inputs instead of a separate target.
                    if (auto k = step->getTargetIndex()) {
                        chosen = previousTargets.at(static_cast<size_t>(*k));
                        // The empty picture is shared: a selector may pass it on, no step may draw into it.
                        CHECK(!isEmptyPicture(chosen) || !step->getShader());
                        // The test keeps operator[] from adding the output target or the empty
                        // picture to the map, where they would become candidates for reuse.
                        if (usages.contains(chosen)) {
                            usages[chosen] = {i, isResult};
                        }
                    } else if (!isLaterRasterStepWithoutTargetIndex(sequence, l) && isLastBlock) {
                        // This is the last step that needs a target of its own; later steps with a
                        // target index continue on this same picture.
                        chosen = _outputTarget;
                    } else {
                        std::optional<Target> reused;
                        for (auto const& [target, usage] : usages) {
                            // A step cannot take one of its inputs as its separate target, since
                            // it would overwrite what it reads.
                            if (std::ranges::find(previousTargets, target) != previousTargets.end()) {
                                continue;
                            }
                            auto b = usage.blockIndex;
                            auto s = usage.isSequenceResult;
                            // In block 3, targets last used in block 1 or earlier are free, as are
                            // non-results of blocks 2 and 3. Results of block 2 are free only for
                            // the final draw of the last sequence, when no other step needs them.
                            // Results of block 3 itself are kept for block 4, unless 3 is the last
                            // block. If several qualify, the last in map order is taken.
                            auto eligible = (b + 1 < i) || (b + 1 == i && !s)
                                || (b + 1 == i && s && noLaterRasterStep && isLastRepetition && j + 1 == block.size()) || (b == i && (!s || isLastBlock));
                            if (eligible) {
                                reused = target;
                            }
                        }
                        chosen = reused ? *reused : Target(allocateTarget(allocationCounter));
                        usages[chosen] = {i, isResult};
                    }
                    executeStep(step, previousTargets, chosen, r, commandBuffer, sharedParameters);
                    timePass(commandBuffer, i, step);
                    previousTargets = {chosen};
                }
            }
            CHECK(previousTargets.size() == 1);
            blockResults.push_back(previousTargets.front());
        }
        previousBlockTargets = std::move(blockResults);
    }
    return outputTexture ? outputTexture->color : _finalTarget->color;
}

_RenderGraph::Target _RenderGraph::getEmptyPicture()
{
    // Created on first use and kept, so that comparing targets recognises the same empty picture
    // later.
    if (!_emptyPicture) {
        _emptyPicture = borrowImageAsTarget(VulkanContext::get().getDummyImage(), false);
    }
    return _emptyPicture;
}

bool _RenderGraph::isEmptyPicture(Target const& target) const
{
    return _emptyPicture && target == Target(_emptyPicture);
}

bool _RenderGraph::areEmptyPictures(std::vector<Target> const& targets) const
{
    // all_of is true for an empty list, so the first test is what keeps a step without inputs from
    // counting as having empty ones.
    return !targets.empty() && std::ranges::all_of(targets, [this](Target const& target) { return isEmptyPicture(target); });
}

// The counter is advanced by reference. With two pooled targets, the third request has index 2 and
// creates a new one; it is sized here because the resizing at the start of execute has already
// run.
TextureTarget _RenderGraph::allocateTarget(int& allocationCounter)
{
    auto index = static_cast<size_t>(allocationCounter++);
    if (index < _targets.size()) {
        return _targets[index];
    }
    auto target = createTextureTarget();
    target->resize(_view.viewSize, IntermediateFormat);
    _targets.push_back(target);
    return target;
}

void _RenderGraph::executeStep(
    RenderStep const& step,
    std::vector<Target> const& inputs,
    std::optional<Target> const& output,
    int iteration,
    VkCommandBuffer commandBuffer,
    std::shared_ptr<SimulationParameters const> const& parameters)
{
    RenderStepContext context;
    context.view = _view;
    context.geometryBuffers = _geometryBuffers;
    context.inputTextures = textureTargetsOf(inputs);
    context.clearTarget = false;
    context.iteration = iteration;
    if (output) {
        // The screen stands for the final target here; without an output the context's target is
        // left at its default.
        context.target = std::holds_alternative<ScreenTarget>(*output) ? _finalTarget : std::get<TextureTarget>(*output);
    }
    context.radiusFactor = 6.0f;
    context.commandBuffer = commandBuffer;
    context.simulationFacade = SimulationFacade::get();
    context.parameters = parameters;
    step->recordDrawing(std::move(context));
}

void _RenderGraph::resetTargets()
{
    for (auto const& target : _targets) {
        target->discardContents();
    }
    _finalTarget->discardContents();
}

// Empties the pool but keeps the final target; the next execution creates intermediate targets
// again on demand.
void _RenderGraph::releaseTargets()
{
    _targets.clear();
}
