/*
 * Renders worlds of 40 x 30 units to offscreen pictures and checks them by single pixels, by sums
 * over an area, by comparison of two pictures or against stored PNG files. A typical test fills a
 * facade with parameters and content, builds a view with viewOf, calls render and inspects the
 * bytes it returns. The facade is the real one with hooks for failures and events, and the
 * renderer is one shared instance that outlives a single test. Whatever a test leaves in that
 * renderer, such as a font or a running flash, has to be taken back or waited out before the next
 * test draws. Tests that build several worlds in a row close each simulation before they create
 * the next.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Base/KivoException.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "LavapipeContext.h"
#include "ReferencePictures.h"
#include "RendererTestWorld.h"
#include "Rendering/Impl/DetonationFlashes.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/SimulationRenderer/FluidBlock.h"
#include "ValidationLayerRun.h"

// Offscreen pictures of small fixed worlds, drawn by the real engine's geometry extraction and the rasterized
// graph on lavapipe. Reference pictures were reviewed once; KIVO_UPDATE_REFERENCE_PICTURES=1 writes them anew.
namespace
{
    // The geometry kernels hand out vertex slots by atomics, so on several GPU threads the draw order, and with it
    // the blending of overlapping particles, follows the scheduling. Read once per process, before the first launch.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;

    // Largest difference per colour channel that is accepted against a reference picture, in steps
    // of 0 to 255. The comparison of shrunk and full-size clouds builds on it and allows one step
    // more.
    constexpr int ChannelTolerance = 3;

    std::filesystem::path const ReferenceFolder = KIVO_RENDERING_REFERENCE_FOLDER;

    // Fills in objects only. Connections, creatures and energy particles have to be added to the
    // result afterwards.
    ContentDesc contentOf(std::vector<ObjectDesc> const& objects)
    {
        ContentDesc result;
        result._objects = objects;
        return result;
    }

    // Pixels lie row by row without padding, three bytes each: in a picture 120 wide, (5, 30)
    // starts at byte (30 * 120 + 5) * 3 = 10815. The at() call stops an index past the end of the
    // picture, but an x beyond the width silently reads from the next row.
    std::array<int, 3> pixelAt(PictureData const& picture, int x, int y)
    {
        auto pixel = &picture.pixels.at((static_cast<size_t>(y) * picture.size.x + x) * 3);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Rounds to the nearest byte, so 0.2 becomes 51 and 0.25 (63.75) becomes 64. Components must
    // lie between 0 and 1, since nothing is clamped here.
    std::array<int, 3> toBytes(FloatColorRGB const& color)
    {
        return {static_cast<int>(std::lround(color.r * 255)), static_cast<int>(std::lround(color.g * 255)), static_cast<int>(std::lround(color.b * 255))};
    }

    // Allows one step per channel, enough for a different rounding on the GPU. The check is
    // non-fatal, so a wrong pixel reports each deviating channel and the test goes on to its other
    // pixels.
    void expectNear(std::array<int, 3> const& expected, std::array<int, 3> const& actual, std::string const& where)
    {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(expected[channel], actual[channel], 1) << where << ", channel " << channel;
        }
    }

    void expectMatchesReference(PictureData const& picture, std::string const& name)
    {
        expectMatchesReferencePicture(picture, ReferenceFolder / (name + ".png"), ChannelTolerance);
    }
}

// The engine's facade, whose next geometry update (before the graph runs) or next world-size query (while the
// graph is recorded) fails with the given error.
// Also adds the given attack and detonation events to every geometry update: fixed worlds do not produce them.
class FailingFacade : public _SimulationFacadeImpl
{
public:
    // Thrown from the next geometry update and then forgotten. A test sets it right before the
    // picture that is to fail.
    std::function<void()> geometryUpdateFailure;
    // Mutable because getWorldSize is const and still has to clear the hook when it fires.
    mutable std::function<void()> worldSizeFailure;
    // Unlike the two failure hooks, the event lists stay in place and are uploaded again with each
    // geometry update until a test changes them.
    std::vector<AttackEventVertexData> attackEvents;
    std::vector<DetonationEventVertexData> detonationEvents;

    void tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view) override
    {
        // The exchange empties the hook before it is called. Clearing it after the call would
        // never happen, because the call throws, and the following picture would fail as well.
        if (auto fail = std::exchange(geometryUpdateFailure, {})) {
            fail();
        }
        // The base update comes first: it fills the buffers from the simulation, and the event
        // counts it leaves are replaced below.
        _SimulationFacadeImpl::tryUpdateGeometryBuffers(geometryBuffers, view);
        // If just one list is filled, the code below still runs and sets the count of the empty
        // one to zero.
        if (attackEvents.empty() && detonationEvents.empty()) {
            return;
        }
        // Starts from the counts of the base update, so the other kinds of geometry keep theirs
        // and only the two event counts change.
        auto counts = geometryBuffers->getNumRenderObjects();
        counts.attackEvents = attackEvents.size();
        counts.detonationEvents = detonationEvents.size();
        // The capacity has to cover the new counts before the uploads write into the event
        // buffers.
        geometryBuffers->ensureCapacity(counts, geometryBuffers->getShadowGridDescription());
        geometryBuffers->upload(GeometryBufferType_AttackEvents, attackEvents.data(), attackEvents.size() * sizeof(AttackEventVertexData));
        geometryBuffers->upload(GeometryBufferType_DetonationEvents, detonationEvents.data(), detonationEvents.size() * sizeof(DetonationEventVertexData));
    }

    IntVector2D getWorldSize() const override
    {
        // Same one-shot pattern as in the geometry update: the hook is emptied first, so the next
        // query answers normally.
        if (auto fail = std::exchange(worldSizeFailure, {})) {
            fail();
        }
        return _SimulationFacadeImpl::getWorldSize();
    }
};

// The tests share one way to make a world and one way to draw it. The failure and event hooks are
// reached through _facade, which is a FailingFacade here.
class SimulationRendererTests : public RendererWorldTest<FailingFacade>
{
protected:
    // The simulation must exist before it can take content. Without content the world is set to an
    // empty description, which leaves just the background to draw.
    void createWorld(IntVector2D const& worldSize, SimulationParameters const& parameters, ContentDesc const& content = {})
    {
        _facade->newSimulation(0, worldSize, parameters);
        _facade->setSimulationData(content);
    }

    // Finishes the offscreen frame after each picture. If renderPicture throws, that step is
    // skipped, and the caller has to finish the frame itself before it renders again.
    static PictureData render(RenderView const& view)
    {
        auto result = SimulationRenderer::get().renderPicture(view);
        VulkanContext::get().finishOffscreenFrame();
        return result;
    }

    // Sets the base value only; a layer with a colour of its own is configured separately by the
    // test that needs one.
    static SimulationParameters parametersWithBackground(FloatColorRGB const& color)
    {
        SimulationParameters result;
        result.backgroundColor.baseValue = color;
        return result;
    }
};

TEST_F(SimulationRendererTests, emptyWorldShowsTheBackgroundColourInsideAndBlackOutside)
{
    FloatColorRGB const background = {0.2f, 0.4f, 0.6f};
    createWorld({40, 30}, parametersWithBackground(background));

    // The world covers the pixels 20 to 100 across and 0 to 60 down; the rows below it lie outside.
    auto picture = render(viewOf({-10, 0}, 2, {120, 100}));

    // Fatal checks, because the pixel lookups below rely on this size and on three bytes per
    // pixel.
    ASSERT_EQ((IntVector2D{120, 100}), picture.size);
    ASSERT_EQ(120u * 100 * 3, picture.pixels.size());
    // The samples stay just inside the edges: of the columns 20 to 99 and the rows 0 to 59, they
    // take 21 and 98 across and 1 and 58 down, plus one point in the middle.
    for (auto [x, y] : {std::pair{21, 1}, std::pair{60, 30}, std::pair{98, 58}}) {
        expectNear(toBytes(background), pixelAt(picture, x, y), "inside at " + std::to_string(x) + "," + std::to_string(y));
    }
    // One point left of the world, one right of it and two below it. Row 62 lies just past the
    // lower edge at 60.
    for (auto [x, y] : {std::pair{5, 30}, std::pair{110, 30}, std::pair{60, 62}, std::pair{60, 99}}) {
        expectNear({0, 0, 0}, pixelAt(picture, x, y), "outside at " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST_F(SimulationRendererTests, borderlessRenderingFillsTheOutsideWithTheBackgroundColour)
{
    FloatColorRGB const background = {0.5f, 0.25f, 0.0f};
    auto parameters = parametersWithBackground(background);
    parameters.borderlessRendering.baseValue = true;
    createWorld({40, 30}, parameters);

    auto picture = render(viewOf({-10, 0}, 2, {120, 100}));

    // Steps of 7 across and 9 down give 18 x 12 = 216 samples, which fall both inside the world
    // and outside it, where the test above expects black.
    for (int y = 0; y < picture.size.y; y += 9) {
        for (int x = 0; x < picture.size.x; x += 7) {
            expectNear(toBytes(background), pixelAt(picture, x, y), "at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
}

TEST_F(SimulationRendererTests, borderlessRenderingRepeatsTheWorldOverTheView)
{
    FloatColorRGB const background = {0.0f, 0.0f, 0.2f};
    auto parameters = parametersWithBackground(background);
    parameters.borderlessRendering.baseValue = true;
    createWorld({40, 30}, parameters, contentOf({createObject(1, {10, 10}, SolidDesc{}, 2)}));

    // At zoom 4 the world is 160 x 120 pixels; the view shows it twice in each direction.
    auto picture = render(viewOf({0, 0}, 4, {320, 240}));

    // The background has neither red nor green, so a sum above 100 in these two channels can only
    // come from the object. Blue is ignored because the background has it too.
    auto const isLit = [&](int x, int y) {
        auto pixel = pixelAt(picture, x, y);
        return pixel[0] + pixel[1] > 100;
    };
    // The object at (10, 10) lands on pixel (40, 40) at zoom 4. Its copies follow 160 pixels to
    // the right and 120 pixels down.
    for (auto [x, y] : {std::pair{40, 40}, std::pair{200, 40}, std::pair{40, 160}, std::pair{200, 160}}) {
        EXPECT_TRUE(isLit(x, y)) << "copy at " << x << "," << y;
    }
    // Points well away from each copy: (120, 40) is 80 pixels from the copies at 40 and 200, and
    // (40, 100) is 60 pixels from those at 40 and 160.
    for (auto [x, y] : {std::pair{120, 40}, std::pair{40, 100}, std::pair{280, 200}}) {
        expectNear(toBytes(background), pixelAt(picture, x, y), "between the copies at " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST_F(SimulationRendererTests, glowSpreadsTheLightOfBrightObjectsIntoTheirSurroundings)
{
    // A body of 10 x 10 isolated solids covering the pixels 44 to 116 across; the bloom of a single small sprite
    // would be too faint to show at this zoom.
    std::vector<ObjectDesc> solids;
    // The column is i % 10 and the row i / 10, one unit apart. The solids get no connections, so
    // they stay separate sprites rather than one connected body.
    for (int i = 0; i < 100; ++i) {
        solids.push_back(createObject(1 + i, {15.5f + i % 10, 10.5f + i / 10}, SolidDesc{}, 5));
    }
    auto view = viewOf({10, 7.5f}, 8, {160, 120});

    std::vector<int> lightBesideTheBody;
    // The same body is drawn without and with glow, so glow is the one setting that differs
    // between the two sums.
    for (auto glow : {0.0f, 1.0f}) {
        auto parameters = parametersWithBackground({0, 0, 0});
        parameters.glow.baseValue = glow;
        createWorld({40, 30}, parameters, contentOf(solids));
        auto picture = render(view);
        _facade->closeSimulation();

        // Pixel (84, 64) is the centre of the solid at (20.5, 15.5), since (20.5 - 10) * 8 = 84
        // and (15.5 - 7.5) * 8 = 64. It has to be bright in both runs; otherwise a dark body would
        // explain a dark surrounding.
        auto sprite = pixelAt(picture, 84, 64);
        EXPECT_GT(sprite[0] + sprite[1] + sprite[2], 150) << "glow " << glow;
        int sum = 0;
        // Sums an area of 26 x 40 pixels to the right of the body. It starts 8 pixels, or one
        // unit, beyond the centres of the last column at 116, so the sprites themselves do not
        // reach it.
        for (int y = 40; y < 80; ++y) {
            for (int x = 124; x < 150; ++x) {
                auto pixel = pixelAt(picture, x, y);
                sum += pixel[0] + pixel[1] + pixel[2];
            }
        }
        lightBesideTheBody.push_back(sum);
    }
    EXPECT_EQ(0, lightBesideTheBody[0]) << "without glow the surroundings keep the background";
    // The area has 1040 pixels, so the limit asks for more than one step of light per pixel on
    // average, summed over the three channels.
    EXPECT_GT(lightBesideTheBody[1], 26 * 40) << "with full glow the bloom reaches beyond the body";
}

TEST_F(SimulationRendererTests, gridLinesBrightenTheBackgroundOnlyWhenSwitchedOn)
{
    FloatColorRGB const background = {0.0f, 0.0f, 0.2f};
    auto view = viewOf({0, 0}, 4, {160, 120});
    for (auto gridLines : {false, true}) {
        auto parameters = parametersWithBackground(background);
        parameters.gridLines.baseValue = gridLines;
        createWorld({40, 30}, parameters);
        auto picture = render(view);
        _facade->closeSimulation();

        // The background has no red, so any red stems from the grid lines. Taking the maximum over
        // the whole picture keeps the test independent of where the lines run.
        int largestRed = 0;
        for (int y = 0; y < picture.size.y; ++y) {
            for (int x = 0; x < picture.size.x; ++x) {
                largestRed = std::max(largestRed, pixelAt(picture, x, y)[0]);
            }
        }
        if (gridLines) {
            EXPECT_GT(largestRed, 10);
        } else {
            EXPECT_EQ(0, largestRed);
        }
    }
}

TEST_F(SimulationRendererTests, requestedRayTracingFallsBackToTheRasterizedGraphWithoutRayQueries)
{
    // With ray queries the two settings could lead to different graphs, and the comparison below
    // would prove nothing.
    ASSERT_FALSE(VulkanContext::get().isRayTracingSupported()) << "this test expects a device without ray queries";
    auto content = contentOf({createObject(1, {10, 10}, SolidDesc{}, 2), createObject(2, {14, 12}, FluidDesc{}, 1)});
    auto view = viewOf({0, 0}, 8, {160, 120});

    std::vector<PictureData> pictures;
    for (auto rayTracing : {true, false}) {
        SimulationParameters parameters;
        parameters.hardwareRayTracing.baseValue = rayTracing;
        createWorld({40, 30}, parameters, content);
        pictures.push_back(render(view));
        _facade->closeSimulation();
    }
    // Compares without tolerance: both settings must run the same graph on the same content, and a
    // single GPU thread keeps the draw order equal.
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(SimulationRendererTests, fluidBlockHasFourBlocksForOneOrTwoLayersAndRefusesMore)
{
    // Expected sizes of the four blocks are 1, 2, 2, 1 for one selection and 2, 4, 4, 1 for two.
    // The last block stays at one sequence because it does not grow with the layers.
    for (auto const& selections : std::vector<std::vector<FluidParticleSelection>>{{Selection_Fluids}, {Selection_Fluids, Selection_EnergyParticles}}) {
        auto blocks = createFluidBlock(selections);
        ASSERT_EQ(4u, blocks.size());
        EXPECT_EQ(selections.size(), blocks[0].size());
        EXPECT_EQ(2 * selections.size(), blocks[1].size()) << "a cloud and a core sequence per layer";
        EXPECT_EQ(2 * selections.size(), blocks[2].size());
        EXPECT_EQ(1u, blocks[3].size());
    }
    try {
        createFluidBlock({Selection_Fluids, Selection_EnergyParticles, Selection_EnergyParticlesAndGlowCores});
        ADD_FAILURE() << "three selections were accepted";
    } catch (KivoException const& exception) {
        // The message contains the text of the checked condition, so rewording that condition in
        // createFluidBlock breaks this test even if the limit stays the same.
        EXPECT_EQ(std::string("CHECK failed with expression: selections.size() <= 2"), exception.what());
    }
}

// Calls a static function with plain numbers, so it needs neither a world nor the fixture. The
// remembered failure is fixed at 800 x 600 with 1000 objects, and the cases vary the present
// state.
TEST(SimulationRendererRayTracingTests, rememberedFailureStandsUntilTheSizeChangesOrAThirdOfTheObjectsIsGone)
{
    struct Case
    {
        IntVector2D viewportSize;
        uint64_t objects;
        bool remembered;
    };
    // Two thirds of 1000 is 666.7: with 667 objects the failure still stands, with 666 it is
    // dropped. More objects, here 5000, never help, while one pixel more in either direction is
    // enough for a new attempt.
    std::vector<Case> const cases = {
        {{800, 600}, 1000, true},
        {{800, 600}, 667, true},
        {{800, 600}, 666, false},
        {{800, 600}, 5000, true},
        {{801, 600}, 1000, false},
        {{800, 601}, 1000, false},
    };
    for (auto const& [viewportSize, objects, remembered] : cases) {
        EXPECT_EQ(remembered, SimulationRenderer::isRayTracingFailureRemembered({800, 600}, 1000, viewportSize, objects))
            << viewportSize.x << " x " << viewportSize.y << ", " << objects << " objects";
    }
}

TEST_F(SimulationRendererTests, pictureSizeIsLimitedByTheLargestImageOfTheDevice)
{
    createWorld({40, 30}, SimulationParameters());
    // The limit is read from the device, so the test holds on devices with different maximum image
    // sizes.
    auto limit = static_cast<int>(VulkanContext::get().getDeviceProperties().limits.maxImageDimension2D);

    // The limit itself is still allowed. A height of one pixel keeps the picture small in memory
    // although its width is the largest possible.
    EXPECT_EQ((IntVector2D{limit, 1}), render(viewOf({0, 0}, 1, {limit, 1})).size);

    auto expectedMessage = "The resolution must not exceed " + std::to_string(limit) + " pixels per dimension on this GPU.";
    // Each dimension exceeds the limit alone by one pixel, so both have to be checked separately.
    for (auto size : {IntVector2D{limit + 1, 1}, IntVector2D{1, limit + 1}}) {
        try {
            render(viewOf({0, 0}, 1, size));
            ADD_FAILURE() << "no exception for " << size.x << " x " << size.y;
        } catch (KivoException const& exception) {
            EXPECT_EQ(expectedMessage, exception.what());
        }
    }
}

TEST_F(SimulationRendererTests, failuresWhileRenderingAPictureAreReportedAndTheNextPictureIsComplete)
{
    FloatColorRGB const background = {0.2f, 0.4f, 0.6f};
    createWorld({40, 30}, parametersWithBackground(background));
    auto view = viewOf({0, 0}, 2, {80, 60});
    // Two kinds of error: a plain runtime error gets the explanation in front of its text, while a
    // KivoException already carries a message for the user and must arrive unchanged.
    auto const outOfMemory = [] { throw std::runtime_error("Vulkan error -2 in vkAllocateMemory."); };
    auto const unreachable = [] { throw KivoException("GPU worker thread is not reachable."); };
    std::string const wrapped = "The picture could not be rendered, possibly because the GPU memory does not suffice for this resolution. ";
    struct Case
    {
        // Chooses the hook: false fails in the geometry update before the graph runs, true in the
        // world-size query while commands are being recorded.
        bool whileRecording;
        std::function<void()> failure;
        std::string expectedMessage;
    };
    std::vector<Case> const cases = {
        {false, outOfMemory, wrapped + "Vulkan error -2 in vkAllocateMemory."},
        {false, unreachable, "GPU worker thread is not reachable."},
        {true, outOfMemory, wrapped + "Vulkan error -2 in vkAllocateMemory."},
        {true, unreachable, "GPU worker thread is not reachable."},
    };
    // The cases run one after another on the same world and renderer, so anything a failure left
    // behind would also show up in the later cases.
    for (auto const& [whileRecording, failure, expectedMessage] : cases) {
        (whileRecording ? _facade->worldSizeFailure : _facade->geometryUpdateFailure) = failure;
        try {
            render(view);
            ADD_FAILURE() << "no exception, expected: " << expectedMessage;
        } catch (KivoException const& exception) {
            EXPECT_EQ(expectedMessage, exception.what());
        }
        // The exception left render() before it could finish the frame, so this has to be done
        // here before the next picture starts.
        VulkanContext::get().finishOffscreenFrame();
        // Pixel (40, 30) shows the middle of the world at zoom 2. Its colour proves that the hook
        // was used up and that a normal picture follows the failure.
        expectNear(toBytes(background), pixelAt(render(view), 40, 30), "after \"" + expectedMessage + "\", while recording " + std::to_string(whileRecording));
    }
}

TEST_F(SimulationRendererTests, animationTimestepKeepsTheLow16BitsOfTheTimestep)
{
    createWorld({40, 30}, SimulationParameters());
    // The timestep is taken modulo 65536: 65535 stays as it is and 70000 becomes 70000 - 65536 =
    // 4464. Whole numbers of this size are exact in a float, so the comparison needs no tolerance.
    for (auto [timestep, expected] : {std::pair{0ull, 0.0f}, std::pair{65535ull, 65535.0f}, std::pair{70000ull, 4464.0f}}) {
        _facade->setCurrentTimestep(timestep);
        EXPECT_EQ(expected, SimulationRenderer::getAnimationTimestep(_facade)) << timestep;
    }
}

// Without borderless rendering the clouds' sprites are drawn shrunk straight away: at half size below zoom 4, at a
// quarter from there on; borderless rendering draws them at full size, repeats them and shrinks them by half. Over a
// view that shows exactly the world both look alike, also where the clouds are blurred (zoom 12) and where the
// sprites reach the device's largest point size (zoom 32). The quarter-size clouds may differ by one level more
// than the rounding allows.
TEST_F(SimulationRendererTests, cloudsDrawnShrunkLookLikeFullSizeCloudsShrunk)
{
    ContentDesc content;
    uint64_t id = 1;
    // 48 particles in 8 columns 1.5 units apart and 6 rows one unit apart, with three colours
    // alternating by column, so that clouds of different colours overlap.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            content._objects.push_back(createObject(id++, {14.5f + x * 1.5f, 11.5f + y}, FluidDesc{100, 0.0f}, x % 3));
        }
    }
    for (auto zoom : {4.0f, 12.0f, 32.0f}) {
        std::vector<PictureData> pictures;
        for (auto borderless : {false, true}) {
            SimulationParameters parameters;
            parameters.borderlessRendering.baseValue = borderless;
            createWorld({40, 30}, parameters, content);
            // The picture has exactly the size of the world, 160 x 120 pixels at zoom 4 and 1280 x
            // 960 at zoom 32. A larger view would show black on one side and repeated clouds on
            // the other.
            pictures.push_back(render(viewOf({0, 0}, zoom, {static_cast<int>(40 * zoom), static_cast<int>(30 * zoom)})));
            _facade->closeSimulation();
        }
        ASSERT_EQ(pictures[0].size, pictures[1].size);
        int largestDeviation = 0;
        for (size_t i = 0; i < pictures[0].pixels.size(); ++i) {
            largestDeviation = std::max(largestDeviation, std::abs(static_cast<int>(pictures[0].pixels[i]) - static_cast<int>(pictures[1].pixels[i])));
        }
        EXPECT_LE(largestDeviation, ChannelTolerance + 1) << "zoom " << zoom;
    }
}

TEST_F(SimulationRendererTests, fluidPatchMatchesItsReferencePicture)
{
    ContentDesc content;
    uint64_t id = 1;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // One particle, at (19.5, 14.5), gets 1 instead of 0 as its second value, so the
            // picture contains both states side by side.
            content._objects.push_back(createObject(id++, {17.5f + x, 12.5f + y}, FluidDesc{100, x == 2 && y == 2 ? 1.0f : 0.0f}, x % 3));
        }
    }
    EnergyDesc energy;
    // Continues the numbering of the 36 particles, which gives the energy particle the id 37 and
    // keeps the ids distinct.
    energy._id = id++;
    energy._pos = {13, 9};
    energy._energy = 50;
    content._energies.push_back(energy);
    createWorld({40, 30}, SimulationParameters(), content);

    expectMatchesReference(render(viewOf({0, 0}, 4, {160, 120})), "fluid-patch");
}

TEST_F(SimulationRendererTests, solidsMatchTheirReferencePicture)
{
    ContentDesc content;
    content._objects = {
        createObject(1, {14, 12}, SolidDesc{}),
        createObject(2, {15, 12}, SolidDesc{}),
        createObject(3, {14.5f, 12.9f}, SolidDesc{}),
        createObject(4, {20, 13}, SolidDesc{}, 2),
        createObject(5, {23, 16}, SolidDesc{}, 4),
    };
    // Joins the first three solids to a triangle with sides of about one unit. Solids 4 and 5 stay
    // unconnected, so the picture shows both connected and single ones.
    content.addConnection(1, 2).addConnection(2, 3).addConnection(3, 1);
    createWorld({40, 30}, SimulationParameters(), content);

    expectMatchesReference(render(viewOf({12, 10}, 20, {240, 160})), "solids");
}

TEST_F(SimulationRendererTests, creatureWithConnectionsMatchesItsReferencePicture)
{
    ContentDesc content;
    std::vector<ObjectDesc> cells;
    for (int i = 0; i < 5; ++i) {
        // A slight zigzag: y alternates between 14 and 14.3, so the connections are not all drawn
        // along one straight line.
        cells.push_back(createObject(10 + i, {16.0f + i, 14.0f + 0.3f * (i % 2)}, CellDesc(), 1));
    }
    cells.push_back(createObject(15, {18, 15}, CellDesc(), 3));
    CreatureDesc creature;
    creature._id = 100;
    GenomeDesc genome;
    genome._id = 200;
    content.addCreature(cells, creature, genome);
    // Links the ids 10 to 14 to a chain. The extra link from 12 to 15 below gives the middle cell
    // three neighbours, a branch in the picture.
    for (int i = 0; i < 4; ++i) {
        content.addConnection(10 + i, 11 + i);
    }
    content.addConnection(12, 15);
    createWorld({40, 30}, SimulationParameters(), content);

    expectMatchesReference(render(viewOf({14, 11}, 20, {160, 120})), "creature");
}

TEST_F(SimulationRendererTests, selectedCreatureShowsHighlightsAndConnectionArrows)
{
    ContentDesc content;
    std::vector<ObjectDesc> cells = {
        createObject(10, {18, 14}, CellDesc(), 0), createObject(11, {19, 14}, CellDesc(), 0), createObject(12, {18.5f, 14.8f}, CellDesc(), 0)};
    CreatureDesc creature;
    creature._id = 100;
    GenomeDesc genome;
    genome._id = 200;
    content.addCreature(cells, creature, genome);
    content.addConnection(10, 11).addConnection(11, 12).addConnection(12, 10);
    createWorld({40, 30}, SimulationParameters(), content);
    // Selects after the content is set, as there is nothing to select before. The three cells lie
    // within 0.65 units of the given point, far less than the 3 passed along with it.
    _facade->setSelection({18.5f, 14.4f}, 3);

    expectMatchesReference(render(viewOf({16.5f, 12.9f}, 40, {160, 120})), "selection");
}

TEST_F(SimulationRendererTests, attackEventMatchesItsReferencePicture)
{
    ContentDesc content;
    CreatureDesc creature;
    creature._id = 100;
    GenomeDesc genome;
    genome._id = 200;
    CellDesc attacker;
    attacker._cellType = AttackerDesc();
    content.addCreature({createObject(10, {16, 12}, attacker, 0)}, creature, genome);
    content._objects.push_back(createObject(1, {19, 12}, FreeCellDesc{}, 1));
    createWorld({40, 30}, SimulationParameters(), content);
    // The animation time is derived from the timestep, so a fixed number keeps anything that moves
    // with it the same in each run.
    _facade->setCurrentTimestep(20);
    // The two events form a pair, first the attacker's end and then the victim's. Their positions
    // repeat those of the two objects above and have to be changed together with them.
    AttackEventVertexData const attackerEnd = {{16, 12}, {1.0f, 0.5f, 0.2f}, 1.0f, 0.3f};
    AttackEventVertexData const victimEnd = {{19, 12}, {1.0f, 0.5f, 0.2f}, 1.0f, 0.3f};
    _facade->attackEvents = {attackerEnd, victimEnd};

    expectMatchesReference(render(viewOf({14, 10}, 40, {200, 160})), "attack-event");
}

TEST_F(SimulationRendererTests, freshDetonationFlashMatchesItsReferencePicture)
{
    // A row of solids three units below the flash, which gives its light something to fall on
    // besides the background.
    std::vector<ObjectDesc> solids;
    for (int i = 0; i < 8; ++i) {
        solids.push_back(createObject(1 + i, {14.0f + 1.5f * i, 18}, SolidDesc{}, 3));
    }
    createWorld({40, 30}, SimulationParameters(), contentOf(solids));
    // A flash younger than 15 ms shines at full strength; the renderer remembers each detonation by its id.
    auto id = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The id comes from the clock because a fixed one would already be known to the renderer when
    // the test is repeated in the same process. At (20, 15) the flash sits on pixel (80, 60), the
    // centre of the picture.
    _facade->detonationEvents = {{id, {20, 15}, 1.0f, 0}};

    expectMatchesReference(render(viewOf({10, 7.5f}, 8, {160, 120})), "detonation-flash");

    // The renderer lives on for the next test, whose picture the flash must not reach.
    std::this_thread::sleep_for(std::chrono::duration<float>(DetonationFlashes::LifetimeSeconds) + std::chrono::milliseconds(20));
}

TEST_F(SimulationRendererTests, layerWithItsOwnBackgroundMatchesItsReferencePicture)
{
    SimulationParameters parameters = parametersWithBackground({0.0f, 0.0f, 0.2f});
    // Needed only because the service edits two parameter sets at once; the world is created from
    // the first.
    auto original = parameters;
    ASSERT_TRUE(ParametersEditService::get().insertDefaultLayer(parameters, original, 0, {40, 30}).has_value());
    // The layer values are written at index 0 below, which requires that the insertion produced
    // exactly one layer.
    ASSERT_EQ(1, parameters.numLayers);
    auto index = 0;
    // At zoom 4 the centre falls on pixel (120, 68). The core radius of 6 units covers 24 pixels
    // and the fade-out another 16, so the layer fits into the picture.
    parameters.layerPosition.layerValues[index] = {25, 12};
    parameters.layerShape.layerValues[index] = 0;
    parameters.layerCoreRadius.layerValues[index] = 6;
    parameters.layerFadeoutRadius.layerValues[index] = 4;
    parameters.backgroundColor.layerValues[index] = {{0.3f, 0.1f, 0.0f}, true};
    createWorld({40, 30}, parameters);

    expectMatchesReference(render(viewOf({-5, -5}, 4, {200, 160})), "layer");
}

TEST_F(SimulationRendererTests, cellTypeLabelsMatchTheirReferencePicture)
{
    // Dear ImGui's built-in font; it must outlive the renderer's graph.
    static ImFontAtlas atlas;
    static ImFont* font = atlas.AddFontDefault();
    atlas.Build();
    SimulationRenderer::get().init(font);

    ContentDesc content;
    CellDesc attacker;
    attacker._cellType = AttackerDesc();
    CreatureDesc creature;
    creature._id = 100;
    GenomeDesc genome;
    genome._id = 200;
    content.addCreature({createObject(10, {11, 11}, attacker, 0), createObject(11, {11, 13}, CellDesc(), 0)}, creature, genome);
    // The four objects stand in one column at pixel 30 across, 60 pixels apart, which leaves room
    // beside each. A solid and a free cell join the two creature cells to show how they look with
    // the overlay on.
    content._objects.push_back(createObject(1, {11, 15}, SolidDesc{}, 2));
    content._objects.push_back(createObject(2, {11, 17}, FreeCellDesc{}, 4));
    createWorld({40, 30}, SimulationParameters(), content);

    auto view = viewOf({10, 10}, 30, {240, 240});
    view.cellInfoOverlay = true;
    auto picture = render(view);
    // Takes the font back before the picture is compared, so later tests draw without it whatever
    // the comparison reports.
    SimulationRenderer::get().init(nullptr);

    expectMatchesReference(picture, "cell-type-labels");
}

// The whole rasterized graph, over a world of every drawn kind, at a far and a near zoom.
TEST(SimulationRendererValidationTests, picturesRaiseNoValidationMessage)
{
    // The context is started here and not by a fixture, because the validation layer has to be
    // active from its creation. Where that is impossible the test is skipped with the reason.
    if (auto reason = startContextUnderValidationLayer()) {
        GTEST_SKIP() << *reason;
    }
    auto& context = VulkanContext::get();
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    // The facade is registered as the global instance before the renderer is used, and removed
    // again at the end so that no later test finds a closed simulation.
    SimulationFacade::setInstance(facade);
    SimulationParameters parameters;
    auto original = parameters;
    ParametersEditService::get().insertDefaultLayer(parameters, original, 0, {40, 30});
    parameters.gridLines.baseValue = true;
    facade->newSimulation(0, {40, 30}, parameters);
    auto content = contentOf(
        {createObject(1, {14, 12}, SolidDesc{}),
         createObject(2, {15, 12}, SolidDesc{}),
         createObject(3, {14.5f, 12.9f}, SolidDesc{}),
         createObject(4, {20, 15}, FluidDesc{100, 1.0f}),
         createObject(5, {21, 15}, FreeCellDesc{})});
    content.addConnection(1, 2).addConnection(2, 3).addConnection(3, 1);
    facade->setSimulationData(content);
    facade->setSelection({14.5f, 12.5f}, 2);

    SimulationRenderer::get().init(nullptr);
    // Zoom 4 lies below the range from 15 to 40 in which details fade in, and zoom 30 inside it,
    // so the two pictures take different settings through the graph.
    for (auto zoom : {4.0f, 30.0f}) {
        RenderView view;
        view.viewSize = {120, 90};
        view.zoom = zoom;
        // Keeps (14.5, 12.5) in the centre: half of 120 x 90 pixels is 15 x 11.25 units at zoom 4
        // and 2 x 1.5 units at zoom 30. The far view therefore starts at x = -0.5 and also shows a
        // strip outside the world.
        view.rectUpperLeft = {14.5f - 60 / zoom, 12.5f - 45 / zoom};
        view.rectLowerRight = {14.5f + 60 / zoom, 12.5f + 45 / zoom};
        SimulationRenderer::get().renderPicture(view);
        context.finishOffscreenFrame();
    }
    // The renderer gives up its resources while the context still exists. The messages are checked
    // last, after the release and the closing of the simulation.
    SimulationRenderer::get().reset();
    facade->closeSimulation();
    SimulationFacade::setInstance(nullptr);
    expectNoValidationMessageAndShutDown();
}
