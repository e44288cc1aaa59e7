/*
 * Starts the renderer on a real window, presents frames and compares pixels that are read back
 * from the screen, from captures or from rendered draw lists. A test steers the start through a
 * probe engine, schedules a scene or user interface between beginFrame and presentFrame, and polls
 * the screen until the expected colour arrives. The window and the screen reader are shared by the
 * suite, while facade, engine and log are new for each test. Each test ends with a shutdown, after
 * which the recorded log must hold no message of the validation layer.
 */
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingCallBack.h"
#include "Base/LoggingService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/Presenter/VulkanPresenter.h"
#include "Rendering/Impl/RenderGraph.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanGeometryBuffers.h"
#include "Rendering/Interface/TextureService.h"
#include "Rendering/Shaders/QuadVS.h"
#include "TestWindow.h"
#include "X11ScreenReader.h"

// Runs under Xvfb on lavapipe: a real window, a real swapchain, and the window's contents read back from the
// X server to see what was presented.
namespace
{
    constexpr int WindowWidth = 320;
    constexpr int WindowHeight = 240;

    enum class InteropAnswer
    {
        Working,
        NotWorking,
        Throws,
        Engines,  // the engine's own check, without a world
    };

    // The real engine, with the device identifier and the interop check under the test's control.
    class InteropProbeFacade : public _SimulationFacadeImpl
    {
    public:
        // The exception plays an engine that has no device to name; start-up then leaves out the
        // interop check and keeps geometry buffers unshared.
        std::array<uint8_t, 16> getGpuIdentifier() const override
        {
            if (identifierFails) {
                throw std::runtime_error("no GPU device found");
            }
            return {};
        }

        // The call and the tested capacity are noted before an answer is chosen, so both are on
        // record even when the answer is an exception.
        bool testGeometryBufferInterop(GeometryBuffers const& geometryBuffers) override
        {
            ++numInteropTests;
            capacityOfTestedObjects = geometryBuffers->getCapacity(GeometryBufferType_Objects);
            if (answer == InteropAnswer::Throws) {
                throw std::runtime_error("import failed");
            }
            if (answer == InteropAnswer::Engines) {
                return _SimulationFacadeImpl::testGeometryBufferInterop(geometryBuffers);
            }
            return answer == InteropAnswer::Working;
        }

        bool identifierFails = false;
        InteropAnswer answer = InteropAnswer::Working;
        int numInteropTests = 0;
        uint64_t capacityOfTestedObjects = 0;
    };

    // Keeps the text of the messages that arrive while it is registered. The counts run over the
    // whole list, so a test that starts the renderer several times has to clear it in between.
    class RecordingCallBack : public LoggingCallBack
    {
    public:
        void newLogMessage(LogMessage const& message) override { messages.push_back(message.message); }
        int count(std::string const& text) const { return static_cast<int>(std::count(messages.begin(), messages.end(), text)); }
        int countStartingWith(std::string const& text) const
        {
            // With a start position of 0, rfind can match at index 0 only, which makes this a
            // prefix test.
            return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](auto const& m) { return m.rfind(text, 0) == 0; }));
        }

        int countEndingWith(std::string const& text) const
        {
            return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](auto const& m) { return m.ends_with(text); }));
        }

        std::vector<std::string> messages;
    };

    struct Rgb
    {
        // The channels are int rather than uint8_t, so streams print them as numbers and not as
        // characters.
        int red = 0;
        int green = 0;
        int blue = 0;
        bool operator==(Rgb const&) const = default;
    };

    // GoogleTest picks this operator up to print the colours of a failed comparison.
    std::ostream& operator<<(std::ostream& stream, Rgb const& color)
    {
        return stream << "(" << color.red << ", " << color.green << ", " << color.blue << ")";
    }

    // The scene image of a frame: its first (bottom) half of memory rows in one colour, the rest in another.
    class PatternImage
    {
    public:
        // Builds the pixels on the host and copies them through a staging buffer. For a height of
        // 32, rows 0 to 15 get firstRows and rows 16 to 31 lastRows; with an odd height the middle
        // row belongs to lastRows, as 5 / 2 = 2 leaves rows 2 to 4 to it. The context must be
        // running.
        PatternImage(IntVector2D const& size, Rgb const& firstRows, Rgb const& lastRows)
        {
            auto& context = VulkanContext::get();
            std::vector<uint8_t> pixels;
            for (int y = 0; y < size.y; ++y) {
                auto const& color = y < size.y / 2 ? firstRows : lastRows;
                for (int x = 0; x < size.x; ++x) {
                    pixels.insert(pixels.end(), {uint8_t(color.red), uint8_t(color.green), uint8_t(color.blue), 255});
                }
            }
            auto staging = context.createBuffer(pixels.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT, BufferMemory::hostVisible);
            std::memcpy(staging.mapped, pixels.data(), pixels.size());
            image = context.createImage(
                size, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 1);
            context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                transitionImageLayout(commandBuffer, image, ImageUsage::transferDestination);
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), 1};
                vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            });
            // The copy has finished once submitAndWait returns, so the staging buffer need not
            // wait for a frame.
            context.destroyBuffer(staging);
        }
        // A frame presented shortly before may still read the image, hence the deferred destroy.
        // As a local of the test body the object dies before TearDown shuts the context down.
        ~PatternImage() { VulkanContext::get().destroyImageLater(image); }

        VulkanImage image;
    };

    // Starting the facade is left to the tests, since some examine the start itself and one starts
    // without a window. TearDown shuts it down in either case.
    class WindowPresenterTests : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Every test runs under the validation layer and fails on any message of it.
            GlobalSettings::get().setDebugMode(true);
            _window = openTestWindow("kivo window tests", WindowWidth, WindowHeight);
            _screen = new X11ScreenReader();
            ImGui::CreateContext();
            ImGui::GetIO().Fonts->AddFontDefault();
            // Without a file name ImGui neither loads nor saves its settings, so one run cannot
            // influence the next.
            ImGui::GetIO().IniFilename = nullptr;
        }

        static void TearDownTestSuite()
        {
            ImGui::DestroyContext();
            delete _screen;
            glfwDestroyWindow(_window);
            // Comes last, because destroying the window needs GLFW to be initialized still.
            glfwTerminate();
        }

        void SetUp() override
        {
            // Registered before a test can start the renderer, so the messages of the start are
            // recorded too.
            LoggingService::get()->registerCallBack(&_log);
            // A start whose interop check fails switches this setting off for the whole process,
            // so it is set again around each test.
            GlobalSettings::get().setInteropEnabled(true);
            SimulationFacade::setInstance(_engine);
        }

        void TearDown() override
        {
            // Shutting down before the log is searched makes complaints about the teardown count
            // as well. The start-up test has already shut the facade down by then, so a second
            // call has to be harmless.
            _facade.shutdown();
            for (auto const& message : _log.messages) {
                EXPECT_NE(0u, message.rfind("Vulkan: ", 0)) << message;
            }
            SimulationFacade::setInstance(nullptr);
            // The service holds a pointer to a member of this fixture, which is gone after the
            // test.
            LoggingService::get()->unregisterCallBack(&_log);
            GlobalSettings::get().setInteropEnabled(true);
        }

        // Presents frames until the window shows the expected colour at a pixel; the X server receives the
        // presented image asynchronously.
        Rgb presentUntil(Rgb const& expected, int x, int y, std::function<void()> const& drawFrame)
        {
            Rgb seen;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Draws at least one frame and repeats it while the colour differs. After ten seconds
            // the colour last seen is returned, so the caller's comparison reports it instead of
            // the test hanging.
            do {
                drawFrame();
                seen = readWindowPixel(x, y);
            } while (seen != expected && std::chrono::steady_clock::now() < deadline);
            return seen;
        }

        static Rgb readWindowPixel(int x, int y)
        {
            // Xvfb runs no window manager, so nothing covers the window on the root window.
            int left = 0;
            int top = 0;
            glfwGetWindowPos(_window, &left, &top);
            // The window's position turns window coordinates into those of the root window: with
            // the window at (30, 40), pixel (10, 10) is read at (40, 50). Both count rows from the
            // top.
            auto [red, green, blue] = _screen->readPixel(left + x, top + y);
            return {red, green, blue};
        }

        // Whatever a frame shows has to be scheduled between the two calls, since it does not
        // carry over to the next frame. Null draw data gives a frame without user interface.
        void presentPlainFrame(std::function<void()> const& betweenBeginAndPresent, ImDrawData* drawData = nullptr)
        {
            _facade.beginFrame();
            betweenBeginAndPresent();
            _facade.presentFrame(drawData);
        }

        // Set in SetUpTestSuite and released in TearDownTestSuite, so these two outlive the single
        // tests.
        static GLFWwindow* _window;
        static X11ScreenReader* _screen;
        // Held by its concrete type, so a test can choose the answers and read the counts while
        // the renderer sees it as the simulation facade.
        std::shared_ptr<InteropProbeFacade> _engine = std::make_shared<InteropProbeFacade>();
        _RenderingFacadeImpl _facade;
        RecordingCallBack _log;
    };
    GLFWwindow* WindowPresenterTests::_window = nullptr;
    X11ScreenReader* WindowPresenterTests::_screen = nullptr;

    // Only the beginnings of the log lines: the device names follow, so the tests count by prefix.
    std::string const WorkingLine = "interop is working: the Vulkan device ";
    std::string const NotWorkingLine = "interop is not working: the Vulkan device ";
    std::string const CheckFailedLine = "interop check of the Vulkan device ";
}

TEST_F(WindowPresenterTests, startUpTestsInteropOnlyWhenSwitchedOnAndSupported)
{
    struct Case
    {
        std::string name;
        bool settingOn;
        bool identifierFails;
        InteropAnswer answer;
        int expectedTests;
        bool expectedSettingAfterwards;
        int expectedWorkingLines;
        int expectedNotWorkingLines;
        int expectedCheckFailedLines;
        bool expectedSharedBuffers;
    };
    // The check runs only with the setting on and a device named by the engine. A negative answer
    // or an exception switches the setting off, and the exception logs two lines, the failed check
    // and the result. Without an engine device the setting stays on, yet nothing is shared.
    std::vector<Case> cases = {
        {"working", true, false, InteropAnswer::Working, 1, true, 1, 0, 0, true},
        {"the engine's check before any world exists", true, false, InteropAnswer::Engines, 1, true, 1, 0, 0, true},
        {"not working", true, false, InteropAnswer::NotWorking, 1, false, 0, 1, 0, false},
        {"check throws", true, false, InteropAnswer::Throws, 1, false, 0, 1, 1, false},
        {"--no-interop", false, false, InteropAnswer::Working, 0, false, 0, 0, 0, false},
        {"no engine device", true, true, InteropAnswer::Working, 0, true, 0, 0, 0, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so the log and the counter of the case before
        // have to be reset.
        _log.messages.clear();
        _engine->numInteropTests = 0;
        _engine->identifierFails = c.identifierFails;
        _engine->answer = c.answer;
        // The setting and the probe's answers must be in place before init, which is where they
        // are used.
        GlobalSettings::get().setInteropEnabled(c.settingOn);

        _facade.init(_window);

        EXPECT_EQ(c.expectedTests, _engine->numInteropTests);
        EXPECT_EQ(c.expectedSettingAfterwards, GlobalSettings::get().isInteropEnabled());
        EXPECT_EQ(c.expectedWorkingLines, _log.countStartingWith(WorkingLine));
        EXPECT_EQ(c.expectedNotWorkingLines, _log.countStartingWith(NotWorkingLine));
        EXPECT_EQ(c.expectedCheckFailedLines, _log.countStartingWith(CheckFailedLine));
        // Each line names what was tested: the Vulkan device and the engine's device, and the reason of a failure.
        std::string const vulkanDevice = VulkanContext::get().getDeviceProperties().deviceName;
        // Checks whichever of the three lines were logged; a case without a check logs none of
        // them and passes here, as the counts above already cover it.
        for (auto const& line : {WorkingLine, NotWorkingLine, CheckFailedLine}) {
            for (auto const& message : _log.messages) {
                if (message.starts_with(line)) {
                    EXPECT_THAT(message, testing::HasSubstr(vulkanDevice + " "));
                    EXPECT_THAT(message, testing::HasSubstr(" kivo CPU device "));
                }
            }
        }
        // The line of a failed check ends with the text of the exception that the probe threw.
        EXPECT_EQ(c.expectedCheckFailedLines, _log.countEndingWith(" failed: import failed"));
        // Without a check the field still holds the value of an earlier case, so it is compared
        // only where one ran. The check has to see a buffer of the real initial capacity.
        if (c.expectedTests > 0) {
            EXPECT_EQ(getInitialCapacity(GeometryBufferType_Objects), _engine->capacityOfTestedObjects);
        }
        EXPECT_EQ(c.expectedSharedBuffers, _VulkanGeometryBuffers::create()->isInteropEnabled()) << "buffers made after start-up";
        EXPECT_TRUE(VulkanPresenter::get().isInitialized());
        // The log was cleared before this start, so the count must be exactly one. It also shows
        // that the layer is active, without which the search for its messages in TearDown would
        // prove nothing.
        EXPECT_EQ(1, _log.count("Vulkan validation layer enabled"));

        // The next case needs a start from scratch, so context and presenter both have to be down.
        _facade.shutdown();
        EXPECT_FALSE(VulkanContext::get().isInitialized());
        EXPECT_FALSE(VulkanPresenter::get().isInitialized());
    }
}

TEST_F(WindowPresenterTests, clearedSimulationDrawingShowsOnlyTheBackgroundColor)
{
    _facade.init(_window);
    // The blue channel is 0.1 * 255 = 25.5, which is stored rounded as 26.
    auto seen = presentUntil({0, 0, 26}, WindowWidth / 2, WindowHeight / 2, [&] {
        presentPlainFrame([&] { _facade.clearSimulationDrawing({0.0f, 0.0f, 0.1f}); });
    });
    EXPECT_EQ((Rgb{0, 0, 26}), seen);

    seen = presentUntil({0, 0, 0}, WindowWidth / 2, WindowHeight / 2, [&] { presentPlainFrame([] {}); });
    EXPECT_EQ((Rgb{0, 0, 0}), seen) << "a new frame starts with black";
}

TEST_F(WindowPresenterTests, sceneIsStretchedOverTheWindowWithItsFirstRowsAtTheBottom)
{
    _facade.init(_window);
    // The first 16 rows in memory are red. They are expected at the lower edge of the window, so
    // the scene is stored with its bottom row first.
    PatternImage pattern({64, 32}, {255, 0, 0}, {0, 255, 0});
    auto& presenter = VulkanPresenter::get();
    int numPrepared = 0;
    auto drawScene = [&] {
        presentPlainFrame([&] {
            presenter.scheduleSceneRendering([&] { ++numPrepared; }, [&](VkCommandBuffer, TextureTarget const&) -> VulkanImage& { return pattern.image; });
        });
    };
    // Window rows count from the top, so row 240 - 10 = 230 lies near the lower edge, in the part
    // filled from the red rows.
    EXPECT_EQ((Rgb{255, 0, 0}), presentUntil({255, 0, 0}, WindowWidth / 2, WindowHeight - 10, drawScene));
    // Read without presenting again: the frame that brought the red pixel holds the rest of the
    // picture too.
    EXPECT_EQ((Rgb{0, 255, 0}), readWindowPixel(WindowWidth / 2, 10));
    EXPECT_EQ((Rgb{0, 255, 0}), readWindowPixel(5, 10));
    EXPECT_GT(numPrepared, 0);
}

// A graph that draws red into the rows it stores first and green into the others, once into the window's image
// as offered and once into a target of its own that the presenter copies: the window shows both the same way.
TEST_F(WindowPresenterTests, sceneDrawnIntoTheOfferedWindowImageLooksLikeTheCopiedScene)
{
    _facade.init(_window);
    RenderStepDescription halves;
    halves.shaderSource = {
        QuadVS,
        "\n#version 450\nin vec2 texCoord;\nout vec4 FragColor;\n"
        "void main() { FragColor = texCoord.y < 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0); }\n",
        {}};
    // No geometry buffers are given, because the only step is a post-processing one that computes
    // its colour from texCoord.
    _RenderGraph graph({{RenderSequence{{_PostProcessingRenderStep::create(halves)}}}}, nullptr);
    RenderView view;
    // The view has the size of the window, so the graph's picture fits the offered window image
    // pixel for pixel.
    view.viewSize = {WindowWidth, WindowHeight};
    auto& presenter = VulkanPresenter::get();
    auto offered = false;
    auto drawScene = [&](bool intoWindow) {
        presentPlainFrame([&] {
            presenter.scheduleSceneRendering(
                [] {},
                [&, intoWindow](VkCommandBuffer commandBuffer, TextureTarget const& windowTarget) -> VulkanImage& {
                    // Notes whether the presenter made an offer, apart from whether the graph
                    // takes it; the checks below expect an offer in both rounds.
                    offered = windowTarget != nullptr;
                    // An empty target makes the graph draw into an image of its own, which the
                    // presenter then has to copy to the window.
                    return graph.execute(commandBuffer, view, SimulationParameters(), intoWindow ? windowTarget : TextureTarget());
                });
        });
    };
    for (auto intoWindow : {false, true}) {
        SCOPED_TRACE(intoWindow ? "into the window" : "copied");
        // Presents black between the rounds, so the second round is not judged by the picture that
        // the first one left.
        presentPlainFrame([] {});
        EXPECT_EQ((Rgb{255, 0, 0}), presentUntil({255, 0, 0}, WindowWidth / 2, WindowHeight - 10, [&] { drawScene(intoWindow); }));
        EXPECT_EQ((Rgb{0, 255, 0}), readWindowPixel(WindowWidth / 2, 10));
        EXPECT_TRUE(offered);
    }

    // Zero frames are skipped, so the very next scene frame is captured. No target is offered for
    // it, and the graph falls back to its own image although intoWindow is true.
    _facade.requestFrameCapture(0);
    drawScene(true);
    EXPECT_FALSE(offered) << "a captured picture is read from the scene's own image";
    EXPECT_TRUE(_facade.fetchCapturedFrame().has_value());
}

TEST_F(WindowPresenterTests, captureTakesTheWorldPictureOfTheRequestedSceneFrameOnce)
{
    _facade.init(_window);
    PatternImage pattern({40, 30}, {255, 0, 0}, {0, 0, 255});
    auto& presenter = VulkanPresenter::get();
    auto sceneFrame = [&] {
        presentPlainFrame(
            [&] { presenter.scheduleSceneRendering([] {}, [&](VkCommandBuffer, TextureTarget const&) -> VulkanImage& { return pattern.image; }); });
    };
    auto emptyFrame = [&] { presentPlainFrame([] {}); };

    // With skip = 2, two scene frames pass without a picture and the third one is captured; the
    // frame without a scene before them is not counted.
    for (int skip : {0, 1, 2}) {
        SCOPED_TRACE("frames to skip: " + std::to_string(skip));
        _facade.requestFrameCapture(skip);
        emptyFrame();
        EXPECT_FALSE(_facade.fetchCapturedFrame().has_value()) << "frames without a scene do not count";
        for (int frame = 0; frame < skip; ++frame) {
            sceneFrame();
            EXPECT_FALSE(_facade.fetchCapturedFrame().has_value()) << "skipped scene frame " << frame;
        }
        sceneFrame();
        auto captured = _facade.fetchCapturedFrame();
        ASSERT_TRUE(captured.has_value());
        EXPECT_FALSE(_facade.fetchCapturedFrame().has_value()) << "each capture is handed out once";

        // The capture has the size of the scene image, not that of the window, with three bytes
        // per pixel: 40 * 30 * 3 = 3600.
        ASSERT_EQ((IntVector2D{40, 30}), captured->size);
        ASSERT_EQ(40u * 30u * 3u, captured->pixels.size());
        auto pixelAt = [&](int x, int y) {
            // Rows follow each other without padding. Pixel (39, 29) starts at (29 * 40 + 39) * 3
            // = 3597, which makes it the last one of the 3600 bytes.
            auto p = &captured->pixels[(y * 40 + x) * 3];
            return Rgb{p[0], p[1], p[2]};
        };
        EXPECT_EQ((Rgb{0, 0, 255}), pixelAt(0, 0)) << "the picture's first row is the image's last one";
        EXPECT_EQ((Rgb{255, 0, 0}), pixelAt(39, 29));

        sceneFrame();
        EXPECT_FALSE(_facade.fetchCapturedFrame().has_value()) << "the request is used up";
    }
}

TEST_F(WindowPresenterTests, presentedFrameAdvancesTheFrameNumberAndRunsTheDeferredDestroysOfThePreviousFrame)
{
    _facade.init(_window);
    auto& context = VulkanContext::get();
    presentPlainFrame([] {});
    auto frameNumber = context.getFrameNumber();
    bool destroyed = false;
    // Queued between two frames, the destroy belongs to the frame presented next. It is still
    // pending when that frame has been presented, and runs with the one after it.
    context.destroyLater([&] { destroyed = true; });

    presentPlainFrame([] {});
    EXPECT_EQ(frameNumber + 1, context.getFrameNumber());
    EXPECT_FALSE(destroyed) << "the frame that released it may still be on the GPU";
    presentPlainFrame([] {});
    EXPECT_TRUE(destroyed);
}

TEST_F(WindowPresenterTests, userInterfaceIsDrawnOverTheSceneWithTexturesByTheirIds)
{
    _facade.init(_window);
    // One colour for both halves, so the expected background does not depend on the row.
    PatternImage pattern({16, 16}, {0, 255, 0}, {0, 255, 0});
    std::vector<uint8_t> cyan = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};
    auto texture = _facade.createTexture(cyan.data(), 2, 2, TextureFormat::RGBA, TextureFilter::Nearest);
    auto& presenter = VulkanPresenter::get();
    auto frame = [&] {
        _facade.beginFrame();
        presenter.scheduleSceneRendering([] {}, [&](VkCommandBuffer, TextureTarget const&) -> VulkanImage& { return pattern.image; });
        auto& io = ImGui::GetIO();
        // No platform backend feeds ImGui in this test, so the display size and the time step are
        // set by hand before NewFrame.
        io.DisplaySize = ImVec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // The foreground list needs no ImGui window, so no frame or title bar gets in the way of
        // the pixels that are read.
        auto drawList = ImGui::GetForegroundDrawList();
        drawList->AddRectFilled(ImVec2(20, 20), ImVec2(60, 50), IM_COL32(255, 0, 255, 255));
        drawList->AddRectFilled(ImVec2(100, 20), ImVec2(140, 50), IM_COL32(255, 0, 0, 128));
        // The texture's id travels through ImGui in place of a Vulkan handle, and the presenter
        // has to find the image for it when it draws.
        drawList->AddImage(reinterpret_cast<ImTextureID>(texture.id), ImVec2(200, 100), ImVec2(240, 140));
        ImGui::Render();
        _facade.presentFrame(ImGui::GetDrawData());
    };
    EXPECT_EQ((Rgb{255, 0, 255}), presentUntil({255, 0, 255}, 40, 35, frame));
    EXPECT_EQ((Rgb{0, 255, 0}), readWindowPixel(10, 10));
    // An alpha of 128 / 255 is about 0.502, so red becomes 255 * 0.502 = 128 and the green below
    // keeps 255 * 0.498 = 127. The tolerance of 2 allows for rounding.
    auto blended = readWindowPixel(120, 35);
    EXPECT_NEAR(128, blended.red, 2) << "half-transparent red over green";
    EXPECT_NEAR(127, blended.green, 2);
    EXPECT_EQ((Rgb{0, 255, 255}), readWindowPixel(220, 120)) << "the texture drawn by its id";
    // Given back while the renderer still runs, ahead of the shutdown in TearDown.
    _facade.deleteTextureData(texture);
}

TEST_F(WindowPresenterTests, newImGuiContextGetsItsFontAtlasUploaded)
{
    _facade.init(_window);
    presentPlainFrame([] {});
    // The context replaced here is the one that SetUpTestSuite made. The new one stays for the
    // tests that follow and is destroyed by TearDownTestSuite.
    ImGui::DestroyContext();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().Fonts->AddFontDefault();
    auto frame = [&] {
        _facade.beginFrame();
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
        ImGui::NewFrame();
        // Even a filled rectangle samples a white pixel of the font atlas, so its colour comes out
        // right only if the atlas of the new context is on the device.
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(50, 50), ImVec2(90, 90), IM_COL32(255, 128, 0, 255));
        ImGui::Render();
        _facade.presentFrame(ImGui::GetDrawData());
    };
    EXPECT_EQ((Rgb{255, 128, 0}), presentUntil({255, 128, 0}, 70, 70, frame));
    // A fresh atlas has no texture id, so one that is set shows that the renderer has dealt with
    // this context.
    EXPECT_NE(nullptr, ImGui::GetIO().Fonts->TexID);
}

TEST_F(WindowPresenterTests, resizedWindowGetsANewSwapchainOfItsSize)
{
    _facade.init(_window);
    auto& presenter = VulkanPresenter::get();
    EXPECT_EQ(static_cast<uint32_t>(WindowWidth), presenter.getExtent().width);

    glfwSetWindowSize(_window, 200, 150);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int width = 0;
    int height = 0;
    // The X server resizes asynchronously, so events are processed until the framebuffer reports
    // the new size or ten seconds have passed.
    do {
        glfwWaitEventsTimeout(0.05);
        glfwGetFramebufferSize(_window, &width, &height);
    } while ((width != 200 || height != 150) && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(200, width);

    // Pixel (190, 140) lies near the lower right corner of the new 200 x 150 area. Frames are
    // presented before the extent is read, as the swapchain is adapted in the course of
    // presenting.
    auto seen = presentUntil({0, 0, 26}, 190, 140, [&] { presentPlainFrame([&] { _facade.clearSimulationDrawing({0.0f, 0.0f, 0.1f}); }); });
    EXPECT_EQ(200u, presenter.getExtent().width);
    EXPECT_EQ(150u, presenter.getExtent().height);
    EXPECT_EQ((Rgb{0, 0, 26}), seen);

    // The window belongs to the whole suite, and the other tests compute their pixels from its
    // original size.
    glfwSetWindowSize(_window, WindowWidth, WindowHeight);
    do {
        glfwWaitEventsTimeout(0.05);
        glfwGetFramebufferSize(_window, &width, &height);
    } while (width != WindowWidth && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10));
}

TEST_F(WindowPresenterTests, drawListPictureIsScaledAndOpaque)
{
    _facade.init(_window);
    _facade.beginFrame();
    ImGui::GetIO().DisplaySize = ImVec2(600, 400);
    ImGui::NewFrame();
    // This list stands outside the ImGui windows and takes only the shared data of the context. It
    // has to be reset and given a clip rectangle and a texture by hand before anything is added.
    ImDrawList drawList(ImGui::GetDrawListSharedData());
    drawList._ResetForNewFrame();
    drawList.PushClipRect(ImVec2(0, 0), ImVec2(600, 400));
    drawList.PushTextureID(ImGui::GetIO().Fonts->TexID);
    drawList.AddRectFilled(ImVec2(10, 20), ImVec2(30, 40), IM_COL32(255, 255, 0, 255));
    // The ImGui frame is closed without Render, because only the separate list is drawn and no
    // draw data of the frame is needed.
    ImGui::EndFrame();

    // The factor 2 applies to the size and the coordinates alike: 600 x 400 becomes 1200 x 800,
    // and the rectangle from (10, 20) to (30, 40) doubles with it.
    auto picture = _facade.renderDrawList(&drawList, {600, 400}, ImColor(0.0f, 0.0f, 1.0f, 0.0f), 2);
    // Completes the frame begun above; the picture was rendered in the middle of it without
    // disturbing the presentation.
    _facade.presentFrame(nullptr);

    ASSERT_EQ((IntVector2D{1200, 800}), picture.size);
    // Three bytes per pixel and no alpha: 1200 * 800 * 3 = 2880000.
    ASSERT_EQ(2880000u, picture.pixels.size());
    auto pixelAt = [&](int x, int y) {
        auto p = &picture.pixels[(static_cast<size_t>(y) * 1200 + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ((Rgb{0, 0, 255}), pixelAt(0, 0)) << "the background is opaque although its alpha is 0";
    EXPECT_EQ((Rgb{255, 255, 0}), pixelAt(40, 60)) << "the rectangle from (20, 40) to (60, 80) pixels";
    // The remaining pixels sit just beside the edges: (21, 41) is inside the corner at (20, 40),
    // column 61 is past the right edge at 60, and row 81 is past the lower edge at 80.
    EXPECT_EQ((Rgb{255, 255, 0}), pixelAt(21, 41));
    EXPECT_EQ((Rgb{0, 0, 255}), pixelAt(61, 60));
    EXPECT_EQ((Rgb{0, 0, 255}), pixelAt(40, 81));
}

TEST_F(WindowPresenterTests, drawListPictureNeedsTheProgramWindow)
{
    // This start creates no window presentation, which is what renderDrawList depends on. The list
    // stays empty, since the call has to be refused whatever it holds.
    _facade.initWithoutWindow();
    ImDrawList drawList(ImGui::GetDrawListSharedData());
    try {
        _facade.renderDrawList(&drawList, {600, 400}, ImColor(0, 0, 0), 2);
        FAIL() << "no exception";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("A picture of the user interface can only be rendered with the program window.", error.what());
    }
}
