/*
 * Checks how the render graph orders its steps and which targets it hands them. Most tests build a
 * graph from probe steps that draw nothing and log their name, target, inputs and iteration; the
 * log and the graph's pooled targets are then compared by pointer identity. Steps without content,
 * resizing, memory shortage and rejected arrangements are covered the same way. The last test
 * draws for real, from a pooled target into the final picture, and reads the pixels back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AddressSpaceCap.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/RenderGraph.h"

namespace
{
    // The pointers do not own their targets; they serve to tell targets apart and stay meaningful
    // while the graph or the test keeps those targets alive.
    struct StepCall
    {
        std::string step;
        _TextureTarget* target;
        std::vector<_TextureTarget*> inputs;
        int iteration;
    };

    struct ProbeOptions
    {
        // Unset lets the graph pick a target; a value selects one of the previous block's or
        // step's results to draw over.
        std::optional<int> targetIndex;
        bool raster = true;
        bool skipped = false;
        bool const* hasContent = nullptr;  // set: the step leaves an empty picture while this is false
        bool keepsEmptyPictureEmpty = false;
    };
    ProbeOptions skipped()
    {
        ProbeOptions result;
        result.skipped = true;
        return result;
    }
    ProbeOptions compute()
    {
        ProbeOptions result;
        result.raster = false;
        return result;
    }
    // Keeps the address of the flag, so the variable must outlive the step, and a test can flip it
    // between two executions of the same graph. Passing a temporary would leave a dangling
    // pointer.
    ProbeOptions layerWithContent(bool const& hasContent)
    {
        ProbeOptions result;
        result.hasContent = &hasContent;
        return result;
    }
    ProbeOptions keepingEmptyPictureEmpty()
    {
        ProbeOptions result;
        result.keepsEmptyPictureEmpty = true;
        return result;
    }
    ProbeOptions onTarget(int index)
    {
        ProbeOptions result;
        result.targetIndex = index;
        return result;
    }

    // Records what the graph hands it instead of drawing.
    class ProbeStep : public _RenderStep
    {
    public:
        static RenderStep create(std::string name, std::vector<StepCall>& calls, ProbeOptions options = ProbeOptions())
        {
            RenderStepDescription description;
            description.targetIndex = options.targetIndex;
            if (options.skipped) {
                // Ignores uniforms and view, so the step is left out in every execution.
                description.skipCondition = [](UniformMap const&, RenderView const&) { return true; };
            }
            // Without a flag the description keeps its default, and the step is not treated as a
            // layer that can be empty.
            if (options.hasContent) {
                description.withoutContent = WithoutContent::LeavesEmptyPicture;
            }
            description.keepsEmptyPictureEmpty = options.keepsEmptyPictureEmpty;
            // The constructor is private, which rules out make_shared; the name is moved because
            // the description does not need it.
            return RenderStep(new ProbeStep(description, std::move(name), calls, options));
        }

        void recordDrawing(RenderStepContext context) override
        {
            std::vector<_TextureTarget*> inputs;
            for (auto const& input : context.inputTextures) {
                inputs.push_back(input.get());
            }
            // A compute step gets no target, so the logged pointer may be null.
            _calls.push_back({_name, context.target.get(), inputs, context.iteration});
        }
        bool isRasterStep() const override { return _options.raster; }

    protected:
        // Reads the flag anew on every call, which is what makes a later change visible to the
        // graph; a step without a flag always has content.
        bool hasContent(VulkanGeometryBuffers const& geometryBuffers) override { return !_options.hasContent || *_options.hasContent; }

    private:
        ProbeStep(RenderStepDescription const& description, std::string name, std::vector<StepCall>& calls, ProbeOptions const& options)
            : _RenderStep(description, DepthMode_None)
            , _name(std::move(name))
            , _calls(calls)
            , _options(options)
        {}

        std::string _name;
        // Refers to the fixture's log, which therefore has to outlive the graph holding this step.
        std::vector<StepCall>& _calls;
        ProbeOptions _options;
    };

    // Vertex indices 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one oversized
    // triangle that covers the whole viewport without a vertex buffer.
    constexpr auto FullScreenVertex = R"(
#version 450
void main()
{
    vec2 pos = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    gl_Position = vec4(pos * 2.0 - 1.0, 0.0, 1.0);
}
)";

    constexpr auto ColorFragment = R"(
#version 450
uniform vec3 color;
out vec4 result;
void main() { result = vec4(color, 1.0); }
)";

    // Dividing the fragment position by the viewport size hits texel centres when source and
    // target have equal size, for example (0.5, 0.5) / (4, 2) = (0.125, 0.25). The .bgra swap
    // makes the copy distinguishable from its source.
    constexpr auto CopyFragment = R"(
#version 450
uniform vec2 viewportSize;
uniform sampler2D source;
out vec4 result;
void main() { result = texture(source, gl_FragCoord.xy / viewportSize).bgra; }
)";

    // Draws one full-screen triangle into its target, sampling the inputs as "source".
    class FullScreenStep : public _RenderStep
    {
    public:
        static RenderStep create(RenderStepDescription const& description) { return RenderStep(new FullScreenStep(description)); }

        void recordDrawing(RenderStepContext context) override
        {
            beginRendering(context, context.inputTextures);
            // A step in the first block has no inputs, and front() on an empty list would be
            // undefined.
            if (!context.inputTextures.empty()) {
                _shader->setTexture("source", context.inputTextures.front()->color);
            }
            // The pipeline's colour format must match the target it renders to, and that varies:
            // pooled targets are half-float, the final one is 8-bit.
            _shader->bind(context.commandBuffer, PipelineKey{.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, .colorFormat = context.target->color.format});
            // Has to stay between beginRendering and endRendering and after the bind, as Vulkan
            // requires an active rendering scope and a bound pipeline for a draw.
            vkCmdDraw(context.commandBuffer, 3, 1, 0, 0);
            endRendering(context);
        }

    private:
        explicit FullScreenStep(RenderStepDescription const& description)
            : _RenderStep(description, DepthMode_None)
        {}
    };

    RenderView viewOf(IntVector2D const& size)
    {
        RenderView result;
        result.viewSize = size;
        return result;
    }

    RenderStepDescription fullScreenDescription(char const* fragment)
    {
        RenderStepDescription result;
        result.shaderSource.vertex = FullScreenVertex;
        result.shaderSource.fragment = fragment;
        return result;
    }

    // Fixture with a call log and a 4 x 2 view. Graphs are locals of the tests and so are
    // destroyed before the log their probes refer to.
    class RenderGraphTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();
        std::vector<StepCall> _calls;
        RenderView _view = viewOf({4, 2});

        RenderStep probe(std::string name, ProbeOptions options = ProbeOptions()) { return ProbeStep::create(std::move(name), _calls, options); }

        void execute(_RenderGraph& graph, TextureTarget const& output = nullptr)
        {
            // The log covers a single execution, so indices into it start at zero again each time.
            _calls.clear();
            // Probes never touch the command buffer, so a null handle will do; steps that really
            // draw need a recorded one, as in the last test.
            graph.execute(VK_NULL_HANDLE, _view, SimulationParameters(), output);
        }

        // Assumes four bytes per pixel, so it suits the 8-bit final picture but not the half-float
        // pooled targets, which take eight.
        std::vector<uint8_t> readBack(VulkanImage& image)
        {
            // Widened before multiplying so that the product is computed in 64 bits.
            auto numBytes = static_cast<uint64_t>(image.size.x) * image.size.y * 4;
            auto readback = _context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
            _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                // Must precede the copy, which passes image.layout on to Vulkan as the current
                // layout.
                transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {static_cast<uint32_t>(image.size.x), static_cast<uint32_t>(image.size.y), 1};
                vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
            });
            std::vector<uint8_t> result(numBytes);
            // Copied out before the buffer goes away, since the mapped pointer ends with it.
            std::memcpy(result.data(), readback.mapped, numBytes);
            _context.destroyBuffer(readback);
            return result;
        }
    };

    // An empty result means that nothing was thrown, which no expected message matches.
    std::string checkMessage(std::function<void()> const& call)
    {
        try {
            call();
        } catch (std::exception const& e) {
            return e.what();
        }
        return {};
    }
}

TEST_F(RenderGraphTests, singleStepDrawsStraightIntoTheFinalTargetWithoutPooling)
{
    _RenderGraph graph({{RenderSequence{{probe("only")}}}}, nullptr);
    execute(graph);
    ASSERT_EQ(1u, _calls.size());
    EXPECT_EQ(graph.getFinalTarget().get(), _calls[0].target);
    // The only step is also the last one and draws into the final target, so no intermediate
    // target is ever needed.
    EXPECT_TRUE(graph.getPooledTargets().empty());
    EXPECT_EQ(_view.viewSize, graph.getFinalTarget()->color.size);
    EXPECT_EQ(VK_FORMAT_R8G8B8A8_UNORM, graph.getFinalTarget()->color.format);
}

TEST_F(RenderGraphTests, sequencesOfABlockReadThePreviousBlockAndHandTheirResultsOnInOrder)
{
    _RenderGraph graph({{RenderSequence{{probe("a")}}, RenderSequence{{probe("b")}}}, {RenderSequence{{probe("merge"), probe("post")}}}}, nullptr);
    execute(graph);
    // The log order is a, b, merge, post, which the indices below rely on.
    ASSERT_EQ(4u, _calls.size());
    auto a = _calls[0].target;
    auto b = _calls[1].target;
    EXPECT_TRUE(_calls[0].inputs.empty());
    EXPECT_NE(a, b);
    // The inputs arrive in the order of the sequences, not in some order of the pool; a merge
    // shader depends on this to tell them apart.
    EXPECT_EQ((std::vector<_TextureTarget*>{a, b}), _calls[2].inputs);
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[2].target}), _calls[3].inputs);
    EXPECT_EQ(graph.getFinalTarget().get(), _calls[3].target);
    // The merge result lives in a reused target that is not among its own inputs.
    EXPECT_NE(a, _calls[2].target);
    EXPECT_NE(b, _calls[2].target);
    // One each for a, b and merge; post writes to the final target instead.
    EXPECT_EQ(3u, graph.getPooledTargets().size());
    for (auto const& target : graph.getPooledTargets()) {
        // Half-float targets can carry negative values and values above one between steps, unlike
        // the 8-bit final target.
        EXPECT_EQ(VK_FORMAT_R16G16B16A16_SFLOAT, target->color.format);
    }
}

TEST_F(RenderGraphTests, repeatedSequenceAlternatesBetweenTwoPooledTargets)
{
    _RenderGraph graph({{RenderSequence{{probe("blur")}, 3}}, {RenderSequence{{probe("final")}}}}, nullptr);
    execute(graph);
    ASSERT_EQ(4u, _calls.size());
    // An iteration reads the result of the one before and cannot write to the same image, so two
    // targets take turns: first, second, first.
    EXPECT_NE(_calls[0].target, _calls[1].target);
    EXPECT_EQ(_calls[0].target, _calls[2].target);
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[0].target}), _calls[1].inputs);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), (std::vector<int>{_calls[0].iteration, _calls[1].iteration, _calls[2].iteration}));
    // After three iterations the newest result lies in the first target again, and that is what
    // the next block has to receive.
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[2].target}), _calls[3].inputs);
    EXPECT_EQ(2u, graph.getPooledTargets().size());
}

TEST_F(RenderGraphTests, targetIndexDrawsOverThePreviousResultAndSkippedOrComputeStepsPassItOn)
{
    _RenderGraph graph(
        {{RenderSequence{{probe("base"), probe("skipped", skipped()), probe("compute", compute()), probe("overlay", onTarget(0))}}},
         {RenderSequence{{probe("final")}}}},
        nullptr);
    execute(graph);
    // Four of the five steps are logged: base, compute, overlay and final.
    ASSERT_EQ(4u, _calls.size());
    EXPECT_EQ("compute", _calls[1].step);
    EXPECT_EQ(nullptr, _calls[1].target);
    // The compute step still receives the latest result as input, though it has no target of its
    // own.
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[0].target}), _calls[1].inputs);
    // Index 0 refers to base's result, which got past the skipped and the compute step unchanged,
    // so the overlay lands on the same image.
    EXPECT_EQ(_calls[0].target, _calls[2].target);
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[0].target}), _calls[3].inputs);
    EXPECT_EQ(1u, graph.getPooledTargets().size());
}

// A layer without content costs no pass: later steps read a shared black picture, and the steps that turn black
// into black pass it on without a pass of their own.
TEST_F(RenderGraphTests, layerWithoutContentLeavesAnEmptyPictureThatOnlyItsReadersSee)
{
    bool hasContent = false;
    _RenderGraph graph(
        {{RenderSequence{{probe("a")}},
          RenderSequence{{probe("layer", layerWithContent(hasContent)), probe("blur", keepingEmptyPictureEmpty())}},
          RenderSequence{{probe("second layer", layerWithContent(hasContent)), probe("tint")}}},
         {RenderSequence{{probe("merge")}}},
         {RenderSequence{{probe("final")}}}},
        nullptr);
    execute(graph);

    // Neither layer runs, and blur is passed over because black stays black for it. That leaves a,
    // tint, merge and final; tint has to run since it may turn black into something else.
    ASSERT_EQ(4u, _calls.size());
    EXPECT_EQ("a", _calls[0].step);
    EXPECT_EQ("tint", _calls[1].step);
    auto empty = _calls[1].inputs.at(0);
    EXPECT_EQ((IntVector2D{1, 1}), empty->color.size);
    // The black picture is shared between readers, so it must not be in the pool, where it could
    // be handed out as a target.
    EXPECT_TRUE(std::ranges::none_of(graph.getPooledTargets(), [&](auto const& target) { return target.get() == empty; }));
    EXPECT_EQ("merge", _calls[2].step);
    // The empty layer keeps its place between the other two, so the merge inputs do not shift.
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[0].target, empty, _calls[1].target}), _calls[2].inputs);

    hasContent = true;
    execute(graph);
    // The same graph now runs everything in the order a, layer, blur, second layer, tint, merge,
    // final, so emptiness is decided per execution and not when the graph is built.
    ASSERT_EQ(7u, _calls.size());
    EXPECT_EQ("blur", _calls[2].step);
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[1].target}), _calls[2].inputs);
    // The merge sits at index 5 and reads the last result of each sequence: a at 0, blur at 2 and
    // tint at 4.
    EXPECT_EQ((std::vector<_TextureTarget*>{_calls[0].target, _calls[2].target, _calls[4].target}), _calls[5].inputs);
}

TEST_F(RenderGraphTests, pooledTargetsFollowTheViewSizeAndAnOutputTextureLeavesTheFinalTargetAlone)
{
    _RenderGraph graph({{RenderSequence{{probe("a")}}}, {RenderSequence{{probe("final")}}}}, nullptr);
    execute(graph);
    auto pooled = graph.getPooledTargets().front();
    auto image = pooled->color.image;
    execute(graph);
    // An unchanged view size must reuse the image; creating a new one per frame would be costly.
    EXPECT_EQ(image, pooled->color.image);
    EXPECT_EQ(1u, graph.getPooledTargets().size());

    _view.viewSize = {6, 3};
    auto output = createTextureTarget();
    // The caller sizes the output texture itself, here to the new view size.
    output->resize({6, 3}, VK_FORMAT_R8G8B8A8_UNORM);
    execute(graph, output);
    // The pooled target is the same object as before, with its image resized in place.
    EXPECT_EQ((IntVector2D{6, 3}), pooled->color.size);
    // With an output texture given, the final target is neither drawn to nor resized, so it still
    // has the first view size.
    EXPECT_EQ((IntVector2D{4, 2}), graph.getFinalTarget()->color.size);
    EXPECT_EQ(output.get(), _calls[1].target);
}

TEST_F(RenderGraphTests, aResizeThatFindsNoMemoryLeavesEveryTargetUsableAtTheNextSize)
{
    _RenderGraph graph({{RenderSequence{{probe("a")}}, RenderSequence{{probe("b")}}}, {RenderSequence{{probe("merge"), probe("post")}}}}, nullptr);
    execute(graph);
    // Confirms that all three targets already own an image; otherwise the null checks after the
    // failure would prove nothing.
    ASSERT_EQ(3u, graph.getPooledTargets().size());

    // At 8192 x 8192 each target takes 512 MiB: the first finds memory, the second does not.
    _view.viewSize = {8192, 8192};
    {
        // The cap is 700 MiB, enough for one target of 512 MiB but not for two. Its scope ends
        // before the next execution, which has to allocate normally again.
        AddressSpaceCap cap(700ull << 20);
        EXPECT_THROW(execute(graph), std::exception);
    }
    for (auto const& target : graph.getPooledTargets()) {
        EXPECT_NE(VK_NULL_HANDLE, target->color.image) << "a target keeps an image when its new one finds no memory";
    }

    // Targets may differ in size after the aborted resize, as some grew and others did not; the
    // next execution has to bring them all back to the view size.
    _view.viewSize = {4, 2};
    execute(graph);
    for (auto const& target : graph.getPooledTargets()) {
        EXPECT_NE(VK_NULL_HANDLE, target->color.image);
        EXPECT_EQ(_view.viewSize, target->color.size);
    }
    EXPECT_EQ(4u, _calls.size());
}

TEST_F(RenderGraphTests, inconsistentArrangementsAreRejected)
{
    // The arrangement errors in the first two checks come up in the constructor, the remaining
    // ones only during execution.
    EXPECT_EQ("CHECK failed with expression: !_blocks.empty()", checkMessage([] { _RenderGraph({}, nullptr); }));
    EXPECT_EQ("CHECK failed with expression: _blocks.back().size() == 1", checkMessage([&] {
                  _RenderGraph({{RenderSequence{{probe("a")}}, RenderSequence{{probe("b")}}}}, nullptr);
              }));
    // A skipped step passes its input on, but the last block has no one to pass it to and the
    // final target would stay undrawn.
    _RenderGraph skippedLast({{RenderSequence{{probe("a")}}}, {RenderSequence{{probe("b", skipped())}}}}, nullptr);
    EXPECT_EQ("CHECK failed with expression: !isLastBlock", checkMessage([&] { execute(skippedLast); }));
    // False means that the layer has no content, so the following step gets the shared black
    // picture.
    bool noContent = false;
    auto drawing = fullScreenDescription(ColorFragment);
    // Drawing over the previous result would here paint into the shared black picture and spoil it
    // for its other readers. The check stops the graph before the step records anything, so the
    // null command buffer does no harm.
    drawing.targetIndex = 0;
    _RenderGraph drawingIntoEmpty(
        {{RenderSequence{{probe("layer", layerWithContent(noContent))}}},
         {RenderSequence{{FullScreenStep::create(drawing)}}},
         {RenderSequence{{probe("final")}}}},
        nullptr);
    EXPECT_EQ("CHECK failed with expression: !isEmptyPicture(chosen) || !step->getShader()", checkMessage([&] { execute(drawingIntoEmpty); }));
    // A compute step produces no target and hands on the previous one, which is ambiguous when the
    // block before delivers two.
    _RenderGraph twoInputsCompute({{RenderSequence{{probe("a")}}, RenderSequence{{probe("b")}}}, {RenderSequence{{probe("c", compute())}}}}, nullptr);
    EXPECT_EQ("CHECK failed with expression: previousTargets.size() == 1", checkMessage([&] { execute(twoInputsCompute); }));
}

TEST_F(RenderGraphTests, fullScreenStepsDrawAKnownColourThroughAPooledTargetIntoTheFinalPicture)
{
    auto colorDescription = fullScreenDescription(ColorFragment);
    // The second call for the same name must not replace the first, so the colour stays red; had
    // it won, the copy would show yellow instead of blue.
    colorDescription.setUniform("color", FloatColorRGB{1.0f, 0.0f, 0.0f}).setUniform("color", FloatColorRGB{0.0f, 1.0f, 1.0f});
    auto copyDescription = fullScreenDescription(CopyFragment);
    _RenderGraph graph({{RenderSequence{{FullScreenStep::create(colorDescription)}}}, {RenderSequence{{FullScreenStep::create(copyDescription)}}}}, nullptr);

    VulkanImage* picture = nullptr;
    // The pointer refers to an image held by the graph, so the graph must still exist when the
    // picture is read back.
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) { picture = &graph.execute(commandBuffer, _view, SimulationParameters()); });
    auto pixels = readBack(*picture);
    // 4 x 2 pixels with 4 bytes each, 32 bytes in total.
    ASSERT_EQ(4u * 2 * 4, pixels.size());
    // Red from the first setUniform, swapped to blue by the copy's .bgra.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)) << i / 4;
    }
    _context.finishOffscreenFrame();
}
