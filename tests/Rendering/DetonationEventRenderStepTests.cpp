#include <gtest/gtest.h>

#include "LavapipeContext.h"
#include "Rendering/Impl/DetonationEventRenderStep.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "StepPictures.h"

namespace
{
    constexpr int64_t Ms = 1000000;

    DetonationEventVertexData eventOf(uint64_t id, float x, float y, float radius)
    {
        return {id, {x, y}, radius, 0};
    }
}

// Frames are given as (time, reported events); after each frame the number of flashes drawn and remembered.
TEST(DetonationFlashesTests, flashesLiveForTheirLifetimeAfterTheFirstReport)
{
    struct Frame
    {
        int64_t timeMs;
        std::vector<DetonationEventVertexData> events;
        size_t numDrawn;
        size_t numRemembered;
    };
    struct Scenario
    {
        std::string name;
        std::vector<Frame> frames;
    };
    auto const event = eventOf(7, 1.0f, 2.0f, 3.0f);
    std::vector<Scenario> const scenarios = {
        {"reported once", {{0, {event}, 1, 1}, {50, {}, 1, 1}, {99, {}, 1, 1}, {101, {}, 0, 0}}},
        {"reported every frame", {{0, {event}, 1, 1}, {60, {event}, 1, 1}, {120, {event}, 0, 1}, {1000, {event}, 0, 1}, {1010, {}, 0, 0}}},
        {"two detonations", {{0, {event}, 1, 1}, {50, {eventOf(8, 0, 0, 1)}, 2, 2}, {120, {}, 1, 1}, {160, {}, 0, 0}}},
    };
    for (auto const& scenario : scenarios) {
        DetonationFlashes flashes;
        for (auto const& frame : scenario.frames) {
            flashes.update(frame.events, frame.timeMs * Ms);
            EXPECT_EQ(frame.numDrawn, flashes.getVertices(frame.timeMs * Ms).size()) << scenario.name << " at " << frame.timeMs;
            EXPECT_EQ(frame.numRemembered, flashes.getNumFlashes()) << scenario.name << " at " << frame.timeMs;
        }
    }
}

TEST(DetonationFlashesTests, aKeySeenAgainKeepsItsFirstSightingPositionAndRadius)
{
    DetonationFlashes flashes;
    flashes.update({eventOf(7, 1.0f, 2.0f, 3.0f), eventOf(7, 5.0f, 6.0f, 7.0f)}, 0);
    flashes.update({eventOf(7, 8.0f, 9.0f, 10.0f)}, 40 * Ms);
    auto vertices = flashes.getVertices(40 * Ms);
    ASSERT_EQ(1u, vertices.size());
    EXPECT_EQ(1.0f, vertices[0].pos[0]);
    EXPECT_EQ(2.0f, vertices[0].pos[1]);
    EXPECT_EQ(3.0f, vertices[0].radius);
    EXPECT_FLOAT_EQ(0.04f, vertices[0].ageSeconds);
}

namespace
{
    class DetonationEventRenderStepTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();
        VulkanGeometryBuffers _buffers = _VulkanGeometryBuffers::create();

        // The scene is a uniform grey background; the flash step draws into a target of its own.
        StepPicture drawFlashes(std::vector<DetonationEventVertexData> const& events, RenderView const& view)
        {
            NumRenderObjects counts;
            counts.detonationEvents = events.size();
            _buffers->ensureCapacity(counts, {});
            if (!events.empty()) {
                _buffers->upload(GeometryBufferType_DetonationEvents, events.data(), events.size() * sizeof(DetonationEventVertexData));
            }
            RenderStepDescription background;
            background.shaderSource = FullscreenShaders::Background;
            background.setUniform("background", FloatColorRGB{0.2f, 0.2f, 0.2f});
            auto backgroundStep = _PostProcessingRenderStep::create(background);
            backgroundStep->getShader()->setBool("borderlessRendering", true);

            RenderStepDescription flash;
            flash.shaderSource = GeometryShaders::DetonationEvent;
            return renderStepPicture({{RenderSequence{{backgroundStep}}}, {RenderSequence{{_DetonationEventRenderStep::create(flash)}}}}, _buffers, view);
        }
    };
}

// A detonation of radius 0.5 at world (2, 1), zoom 4: its centre is pixel (8, 4) from the top, its light
// reaches 20 pixels.
TEST_F(DetonationEventRenderStepTests, flashLightsItsSurroundingsAndNothingBeyondItsReach)
{
    auto picture = drawFlashes({eventOf(1, 2.0f, 1.0f, 0.5f)}, viewAtZoom({64, 32}, 4.0f));
    EXPECT_EQ(255, picture.at(8, 4)[2]);
    EXPECT_GT(picture.at(8, 4)[2], picture.at(8, 20)[2]);
    EXPECT_GT(picture.at(8, 20)[2], 0);
    EXPECT_TRUE(picture.isBlack(40, 4));
    EXPECT_TRUE(picture.isBlack(8, 28));
    EXPECT_EQ(0, picture.at(8, 4)[3]);
}

// On a uniform scene the flash, its relief light and its shadows are symmetric around the centre (pixel 32, 32
// of the picture): pixels 11.5 pixels to the left, right, top and bottom receive the same light, up to the
// per-pixel jitter of the shadow samples (a few percent).
TEST_F(DetonationEventRenderStepTests, flashOnAUniformSceneIsSymmetricAroundItsCentre)
{
    auto picture = drawFlashes({eventOf(1, 8.0f, 8.0f, 0.5f)}, viewAtZoom({64, 64}, 4.0f));
    auto left = picture.at(20, 32)[2];
    ASSERT_GT(left, 50);
    ASSERT_LT(left, 250);
    for (auto other : {picture.at(43, 32)[2], picture.at(32, 20)[2], picture.at(32, 43)[2]}) {
        EXPECT_NEAR(left, other, 16);
    }
}

TEST_F(DetonationEventRenderStepTests, withoutDetonationsTheTargetIsStillCleared)
{
    auto picture = drawFlashes({}, viewAtZoom({8, 8}, 1.0f));
    EXPECT_TRUE(picture.isAllBlack());
}

TEST_F(DetonationEventRenderStepTests, flashWithoutASceneInputFailsBeforeRecording)
{
    NumRenderObjects counts;
    counts.detonationEvents = 1;
    _buffers->ensureCapacity(counts, {});
    auto event = eventOf(1, 2.0f, 1.0f, 0.5f);
    _buffers->upload(GeometryBufferType_DetonationEvents, &event, sizeof(event));
    RenderStepDescription flash;
    flash.shaderSource = GeometryShaders::DetonationEvent;
    auto step = _DetonationEventRenderStep::create(flash);
    RenderStepContext context;  // no command buffer: recording anything would crash
    context.geometryBuffers = _buffers;
    EXPECT_THROW(step->recordDrawing(context), std::out_of_range);
}
