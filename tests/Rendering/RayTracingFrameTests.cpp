/*
 * Checks the constants computed for one ray-traced frame and the state carried from frame to
 * frame. A shared input goes through computeRayTracingFrameConstants, and the tests read the
 * packed result by array slot, so a changed slot order shows up here as wrong values. The state
 * tests turn such constants into bytes and feed them to RayTracingFrameState, where the order of
 * calls decides the outcome. Each test builds its own input and state, so none depends on another.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Rendering/Impl/RayTracing/RayTracingFrameConstants.h"
#include "Rendering/Impl/RayTracing/RayTracingFrameState.h"

namespace
{
    // The zoom is twice the screen zoom because the render scale is 2, so dividing by the scale
    // gives the argument back. For 20 the zoom is 40, and the 200 by 100 view covers 5 by 2.5
    // world units from (10, 20).
    RayTracingFrameInput inputAtScreenZoom(float screenZoom)
    {
        RayTracingFrameInput result;
        result.view.viewSize = {200, 100};
        result.view.zoom = 2 * screenZoom;
        result.view.renderScale = 2;
        result.view.rectUpperLeft = {10, 20};
        result.view.rectLowerRight = {10 + 200 / result.view.zoom, 20 + 100 / result.view.zoom};
        result.layout.gasNodes = {10, 10};
        result.worldSize = {1000, 500};
        return result;
    }

    // Copies the raw bytes of the struct, which requires it to be trivially copyable. The state
    // tests can then compare whole frames without naming fields.
    std::vector<uint8_t> bytesOf(RayTracingFrameConstants const& constants)
    {
        std::vector<uint8_t> result(sizeof(constants));
        std::memcpy(result.data(), &constants, sizeof(constants));
        return result;
    }
}

TEST(RayTracingFrameTests, radicalInverseMirrorsTheDigitsBehindThePoint)
{
    struct Case
    {
        uint32_t k;
        uint32_t base;
        float expected;
    };
    // In base 2, k = 2 is written 10 and mirrored to 0.01, which is 1/4. In base 3, k = 3 is also
    // written 10, but 0.01 is 1/9 there.
    for (auto const& c : std::vector<Case>{{1, 2, 0.5f}, {2, 2, 0.25f}, {3, 2, 0.75f}, {1, 3, 1.0f / 3}, {2, 3, 2.0f / 3}, {3, 3, 1.0f / 9}}) {
        EXPECT_FLOAT_EQ(c.expected, radicalInverse(c.k, c.base)) << c.k << " in base " << c.base;
    }
}

TEST(RayTracingFrameTests, withoutAccumulationTheFrameIsNeitherJitteredNorAveraged)
{
    auto constants = computeRayTracingFrameConstants(inputAtScreenZoom(20));
    EXPECT_EQ(0.0f, constants.rect[2]);
    EXPECT_EQ(0.0f, constants.rect[3]);
    EXPECT_EQ(1.0f, constants.parameters[1]);
    EXPECT_EQ(1.0f, constants.parameters[2]);
    EXPECT_FLOAT_EQ(1.0f / 1.2f, constants.parameters[0]);
}

TEST(RayTracingFrameTests, accumulatedFramesSampleSixteenSubPixelPositionsAndAverage)
{
    auto input = inputAtScreenZoom(20);
    input.accumulating = true;
    std::vector<std::pair<float, float>> jitters;
    // Seventeen frames are one more than the cycle of sixteen offsets, so the last one has to
    // repeat the first.
    for (uint32_t frame = 0; frame < 17; ++frame) {
        input.accumulatedFrames = frame;
        auto constants = computeRayTracingFrameConstants(input);
        EXPECT_EQ(0.0f, constants.parameters[1]);
        // With the weight 1 / (frame + 1) all frames count equally in a running mean: the first is
        // taken fully, the fourth by a quarter.
        EXPECT_FLOAT_EQ(1.0f / (frame + 1), constants.parameters[2]);
        jitters.emplace_back(constants.rect[2], constants.rect[3]);
    }
    EXPECT_FLOAT_EQ(0.0f, jitters[0].first);
    // Both values match radicalInverse at k = 1 minus one half: 1/2 - 1/2 = 0 in base 2 and 1/3 -
    // 1/2 = -1/6 in base 3.
    EXPECT_FLOAT_EQ(-1.0f / 6, jitters[0].second);
    EXPECT_EQ(jitters[0], jitters[16]);
    // Sorting moves the entries, so it has to come after the checks by index. It also brings equal
    // pairs together, since std::unique finds only adjacent duplicates; it returns the end of the
    // range when there are none.
    std::sort(jitters.begin(), jitters.begin() + 16);
    EXPECT_EQ(jitters.begin() + 16, std::unique(jitters.begin(), jitters.begin() + 16));
}

TEST(RayTracingFrameTests, tissueAndDetailVisibilityFollowTheScreenZoom)
{
    struct Case
    {
        float screenZoom;
        float tissueVisibility;
        float solidDetailVisibility;
    };
    // Detail fades in between 15 and 40, so halfway at 27.5 it is (27.5 - 15) / 25 = 0.5. Tissue
    // is already fully visible at 10, where detail is still 0.
    for (auto const& c : std::vector<Case>{{4, 0, 0}, {10, 1, 0}, {15, 1, 0}, {27.5f, 1, 0.5f}, {40, 1, 1}}) {
        auto constants = computeRayTracingFrameConstants(inputAtScreenZoom(c.screenZoom));
        EXPECT_NEAR(c.tissueVisibility, constants.tissue[3], 1e-6) << c.screenZoom;
        EXPECT_NEAR(c.solidDetailVisibility, constants.parameters[3], 1e-6) << c.screenZoom;
        EXPECT_FLOAT_EQ(c.screenZoom, constants.view[3]);
        EXPECT_FLOAT_EQ(1.0f / (2 * c.screenZoom), constants.tissue[2]);
    }
}

TEST(RayTracingFrameTests, countsGridsAndSourceLightsComeFromTheFrameInputs)
{
    auto input = inputAtScreenZoom(20);
    input.numRenderObjects.objects = 7;
    // Index counts turn into primitive counts: 10 line indices make 5 lines and 9 triangle indices
    // make 3 triangles.
    input.numRenderObjects.lineIndices = 10;
    input.numRenderObjects.triangleIndices = 9;
    input.numRenderObjects.fluidParticles = 11;
    // The step has to arrive as 12, so it wraps before it is stored as a float. This keeps it in a
    // range where a float holds whole steps exactly.
    input.timestep = 65536 + 12;
    input.fluidIllumination = 0.25f;
    input.borderlessRendering = true;
    input.layout.gasNodeDistance = 0.5f;
    input.layout.blurDeviation = 6;
    input.shadowGrid = {{-4, -8}, 2.0f, 30, 20};
    RayTracingSourceLight light{{5, 6}, {3, 4}, 20, false, {1, 2, 3}, 0.5f};
    // 45 lights are more than the 40 that are passed on, so the count below is 40 and the last
    // filled entry is 39.
    input.layout.sourceLights.assign(45, light);

    auto constants = computeRayTracingFrameConstants(input);
    EXPECT_EQ(7u, constants.counts[0]);
    EXPECT_EQ(5u, constants.counts[1]);
    EXPECT_EQ(3u, constants.counts[2]);
    EXPECT_EQ(11, constants.gasSize[3]);
    EXPECT_EQ(12.0f, constants.world[3]);
    EXPECT_EQ(1.0f, constants.world[2]);
    EXPECT_EQ(1.0f, constants.gasLighting[2]);
    EXPECT_FLOAT_EQ(1.5f, constants.shadowGrid[3]);  // 6 gas nodes of 0.5 in shadow nodes of 2
    EXPECT_EQ(5, constants.shadowGridSize[2]);
    EXPECT_EQ(30, constants.shadowGridSize[0]);
    EXPECT_EQ(40, constants.numSourceLights[0]);
    auto const& entry = constants.sourceLights[39];
    // A light that is not circular is marked by 1 in the shape slot.
    EXPECT_EQ(1.0f, entry.centerRangeShape[3]);
    EXPECT_EQ(20.0f, entry.centerRangeShape[2]);
    EXPECT_EQ(0.5f, entry.color[3]);
    EXPECT_EQ(4.0f, entry.extent[1]);
}

TEST(RayTracingFrameTests, onlyEverySecondFrameOfARunningSimulationCanBeUnchanged)
{
    auto bytes = bytesOf(computeRayTracingFrameConstants(inputAtScreenZoom(20)));
    RayTracingFrameState running;
    std::vector<bool> unchanged;
    // The first frame has no predecessor to match, the second repeats it, and the third counts as
    // changed although its bytes are equal, so two unchanged frames never follow each other here.
    for (int frame = 0; frame < 4; ++frame) {
        running.compareFrameConstants(bytes, 100, true);
        unchanged.push_back(running.areFrameConstantsUnchanged());
    }
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), unchanged);

    // With the last argument false, even identical frames at the same step count as changed.
    RayTracingFrameState paused;
    for (int frame = 0; frame < 3; ++frame) {
        paused.compareFrameConstants(bytes, 100, false);
        EXPECT_FALSE(paused.areFrameConstantsUnchanged());
    }
}

TEST(RayTracingFrameTests, framesTooFarApartOrChangedCountAsChanged)
{
    auto bytes = bytesOf(computeRayTracingFrameConstants(inputAtScreenZoom(20)));
    auto otherBytes = bytesOf(computeRayTracingFrameConstants(inputAtScreenZoom(21)));
    struct Case
    {
        char const* name;
        std::vector<uint8_t> secondBytes;
        uint64_t secondTimestep;
        bool accumulating;
        bool expectedUnchanged;
    };
    // The first frame is at step 100, so a gap of 4 is accepted and a gap of 5 is not. Step 99
    // needs its own row because the steps are unsigned: 99 - 100 would wrap to a huge number
    // instead of becoming negative.
    std::vector<Case> cases = {
        {"four steps later", bytes, 104, false, true},
        {"five steps later", bytes, 105, false, false},
        {"earlier step", bytes, 99, false, false},
        {"other view", otherBytes, 100, false, false},
        {"accumulating", bytes, 100, true, false},
    };
    for (auto const& c : cases) {
        RayTracingFrameState state;
        state.requestReset(c.accumulating);
        state.compareFrameConstants(bytes, 100, true);
        state.compareFrameConstants(c.secondBytes, c.secondTimestep, true);
        EXPECT_EQ(c.expectedUnchanged, state.areFrameConstantsUnchanged()) << c.name;
    }
}

TEST(RayTracingFrameTests, accumulationCountsPresentedFramesAndTheHistoryAlternates)
{
    RayTracingFrameState state;
    EXPECT_FALSE(state.isAccumulating());
    EXPECT_TRUE(state.isTissueVisible());
    // Outside accumulation a frame flips the history index but leaves the count at 0.
    state.advanceFrame();
    EXPECT_EQ(0u, state.getAccumulatedFrames());
    EXPECT_EQ(1, state.getHistoryIndex());

    state.requestReset(true);
    EXPECT_FALSE(state.hasAccumulatedFrames());
    state.advanceFrame();
    state.advanceFrame();
    EXPECT_EQ(2u, state.getAccumulatedFrames());
    EXPECT_TRUE(state.hasAccumulatedFrames());
    // The index was 1 before the reset, and two flips bring it back to 1, so requestReset did not
    // touch it.
    EXPECT_EQ(1, state.getHistoryIndex());

    state.setTissueVisible(false);
    EXPECT_TRUE(state.isAccumulatingOrTissueVisible());
    // Unlike requestReset, this also sets the history index back to 0.
    state.restartHistory();
    EXPECT_EQ(0, state.getHistoryIndex());
    EXPECT_FALSE(state.hasAccumulatedFrames());

    // Tissue was hidden above, so accumulation was the only thing keeping the combined condition
    // true.
    state.requestReset(false);
    EXPECT_FALSE(state.isAccumulatingOrTissueVisible());
}
