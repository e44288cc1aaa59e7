/*
 * Calls the session directly, without HTTP, and checks its view arithmetic, its handling of the
 * renderer and its console lines. The simulation is real, while the renderer is a fake that counts
 * starts and shutdowns and keeps the views it was handed, so the tests see what the session asked
 * for. The session starts the renderer with the first picture and not before, which is why the
 * counters can be compared with exact numbers: each test gets a new fake and a new session.
 */
#include <memory>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Apps/Kivo-cli/McpSession.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "McpTools/McpScreenshotDecoding.h"
#include "Persister/Interface/MemoryHeldBesideTheWorld.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    // Remembers the views it is asked to render and answers with flat pictures of their size; its offscreen
    // start can be made to fail.
    class FakeRenderingFacade : public _RenderingFacade
    {
    public:
        void setWindowHints() override {}
        void init(GLFWwindow*) override {}
        void initSimulationRenderer(ImFont*) override {}
        // The attempt is counted before anything is thrown, so failed starts show in the counter
        // too. Lack of memory is checked first and wins when both failures are set.
        void initWithoutWindow() override
        {
            ++numStartAttempts;
            if (startFindsNoMemory) {
                throw std::bad_alloc();
            }
            if (startError) {
                throw std::runtime_error(*startError);
            }
        }
        void shutdown() override { ++numShutdowns; }
        void beginFrame() override {}
        void draw(RenderView const&) override {}
        void clearSimulationDrawing(FloatColorRGB const&) override {}
        void presentFrame(ImDrawData*) override {}
        void requestFrameCapture(int) override {}
        std::optional<PictureData> fetchCapturedFrame() override { return std::nullopt; }
        // Three bytes per pixel, all with the same value; 1920 x 1080 needs 6220800 bytes. The
        // cast comes before the multiplications so that they are done in size_t and not in int.
        PictureData renderSimulationPicture(RenderView const& view) override
        {
            renderedViews.emplace_back(view);
            return PictureData{.size = view.viewSize, .pixels = std::vector<uint8_t>(static_cast<size_t>(view.viewSize.x) * view.viewSize.y * 3, 60)};
        }
        // Throwing makes a test fail if the session ever takes the route that delivers a picture
        // in bands.
        SimulationPictureJob startSimulationPicture(RenderView const&, PictureBandReceiver const&) override
        {
            throw std::logic_error("the command-line program makes its pictures at once");
        }
        PictureData renderDrawList(ImDrawList*, IntVector2D const&, ImColor const&, int) override { return {}; }
        TextureData loadTextureFromFile(std::filesystem::path const&) override { return {}; }
        TextureData loadTextureFromMemory(std::string const&) override { return {}; }
        TextureData createTexture(uint8_t const*, int, int, TextureFormat, TextureFilter) override { return {}; }
        void deleteTexture(uint64_t) override {}
        void deleteTextureData(TextureData const&) override {}
        bool isRayTracingSupported() const override { return false; }
        int getMaxPictureExtent() const override { return 16384; }

        std::optional<std::string> startError;
        bool startFindsNoMemory = false;
        int numStartAttempts = 0;
        int numShutdowns = 0;
        std::vector<RenderView> renderedViews;
    };

    class McpSessionTests : public testing::Test
    {
    protected:
        // The facades are registered and a world exists before the session is made, so the session
        // finds them from its first moment on.
        McpSessionTests()
        {
            ConsoleStyle::init(true);
            SimulationFacade::setInstance(_simulation);
            McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
            RenderingFacade::setInstance(_rendering);
            _simulation->newSimulation(0, {100, 100}, SimulationParameters());
            _session = std::make_unique<McpSession>(_panel, 0);
        }
        ~McpSessionTests() override
        {
            // The session ends while simulation and renderer are still registered, since its end
            // may shut the renderer down. A test that has already reset it does no harm: resetting
            // an empty pointer does nothing.
            _session.reset();
            _simulation->closeSimulation();
            RenderingFacade::setInstance(nullptr);
        }

        // The command-line program's pictures are complete when the call returns.
        std::string renderAtOnce(IntVector2D const& size, int format)
        {
            // Stays empty unless the callback has run by the time renderPicture returns, which the
            // check below relies on. Exceptions are not caught here and reach the caller.
            std::optional<McpPictureOutcome> outcome;
            _session->renderPicture(size, format, [&](McpPictureOutcome const& result) { outcome = result; });
            EXPECT_TRUE(outcome.has_value());
            return outcome ? outcome->encodedPicture : std::string();
        }

        std::shared_ptr<_SimulationFacadeImpl> _simulation = std::make_shared<_SimulationFacadeImpl>();
        std::shared_ptr<FakeRenderingFacade> _rendering = std::make_shared<FakeRenderingFacade>();
        // Declared before the session, which holds on to it by reference, and therefore destroyed
        // after it.
        ConsoleStatusPanel _panel;
        std::unique_ptr<McpSession> _session;
    };
}

TEST_F(McpSessionTests, viewSizeIsTheReferencePictureDividedByTheZoom)
{
    // A new session has zoom 4, so 1920 / 4 = 480 and 1080 / 4 = 270 units are visible; at zoom 1
    // it is the reference size itself.
    EXPECT_EQ((RealVector2D{480, 270}), _session->getViewSize());

    _session->setView({10, 20}, 1.0f);

    EXPECT_EQ((RealVector2D{1920, 1080}), _session->getViewSize());
    EXPECT_EQ((RealVector2D{10, 20}), _session->getViewCenter());
}

TEST_F(McpSessionTests, newSimulationCentresTheViewOnTheNewWorld)
{
    // A view unlike the expected one, so that the checks below cannot pass merely because nothing
    // changed: the centre must become half of 800 x 600 and the zoom must return to 4.
    _session->setView({1, 1}, 2.0f);

    // Counting the calls, instead of setting a flag, also catches a callback that runs twice. An
    // empty exception pointer means success.
    int ends = 0;
    _session->newSimulation("agent world", {800, 600}, [&ends](std::exception_ptr failure) {
        EXPECT_FALSE(failure);
        ++ends;
    });

    EXPECT_EQ(1, ends) << "ended before the call returns";

    EXPECT_EQ((IntVector2D{800, 600}), _simulation->getWorldSize());
    EXPECT_EQ((RealVector2D{400, 300}), _session->getViewCenter());
    EXPECT_EQ(4.0f, _session->getZoom());
}

TEST_F(McpSessionTests, loadedSimulationSetsTheViewAndTheWorld)
{
    SimulationDesc desc;
    desc._worldSize = {300, 200};
    // The centre is deliberately not the middle of the world, which would be {150, 100}, and the
    // zoom is not the 4 of a new session, so both must come from the description.
    desc._center = {150, 60};
    desc._zoom = 8.0f;

    int ends = 0;
    _session->loadSimulation(desc, [&ends](std::exception_ptr failure) {
        EXPECT_FALSE(failure);
        ++ends;
    });

    EXPECT_EQ(1, ends) << "ended before the call returns";
    EXPECT_EQ((IntVector2D{300, 200}), _simulation->getWorldSize());
    EXPECT_EQ((RealVector2D{150, 60}), _session->getViewCenter());
    EXPECT_EQ(8.0f, _session->getZoom());
}

// A start of the renderer that failed, for want of a thread or memory under load, is tried again by the next
// picture, which renders once the start succeeds; a renderer that started is not started again.
TEST_F(McpSessionTests, aPictureAfterAFailedStartOfTheRendererStartsItAgainAndRendersOnceItStarts)
{
    _rendering->startError = "the system gave no thread for the renderer";
    // Turns the exception of a failed picture into its text, so that failure and success can be
    // compared as strings.
    auto reasonOfPictureFailure = [this](int format) -> std::string {
        try {
            renderAtOnce({640, 360}, format);
        } catch (std::runtime_error const& error) {
            return error.what();
        }
        return "no failure";
    };

    EXPECT_EQ("Pictures cannot be rendered now. the system gave no thread for the renderer", reasonOfPictureFailure(1));
    EXPECT_EQ(1, _rendering->numStartAttempts);
    // A screenshot reports the failure by an empty result where renderPicture throws, yet it tries
    // the start as well, hence the second attempt.
    EXPECT_FALSE(_session->takeScreenshot().has_value());
    EXPECT_EQ(2, _rendering->numStartAttempts);

    _rendering->startError.reset();
    // The third attempt succeeds, and the picture after it leaves the counter at 3.
    EXPECT_EQ("no failure", reasonOfPictureFailure(0));
    EXPECT_EQ(3, _rendering->numStartAttempts);
    EXPECT_FALSE(renderAtOnce({640, 360}, 1).empty());
    EXPECT_EQ(3, _rendering->numStartAttempts);
}

// The offscreen renderer is what a save that finds no memory is given back first after the engine's spare memory: it
// shuts down, says so in words for the save's answer, and the next picture starts it again.
TEST_F(McpSessionTests, aSaveThatFindsNoMemoryIsGivenTheRendererBackWhichTheNextPictureStartsAgain)
{
    // giveBack() is asked without naming a session, so what a session holds is known program-wide.
    // A session must therefore offer its renderer only while it runs, and withdraw the offer when
    // it ends.
    EXPECT_EQ(std::nullopt, MemoryHeldBesideTheWorld::giveBack()) << "no picture, no renderer";
    EXPECT_EQ(0, _rendering->numShutdowns);

    renderAtOnce({640, 360}, 1);
    EXPECT_EQ("the picture renderer's memory", MemoryHeldBesideTheWorld::giveBack());
    EXPECT_EQ(1, _rendering->numShutdowns);
    // The first call has already taken the renderer's memory, so a second one finds nothing and
    // must not shut down again.
    EXPECT_EQ(std::nullopt, MemoryHeldBesideTheWorld::giveBack()) << "given back once";

    EXPECT_FALSE(renderAtOnce({640, 360}, 1).empty());
    EXPECT_EQ(2, _rendering->numStartAttempts);

    // The picture before this started the renderer a second time, so the session ends with a
    // running one and the shutdown count goes from 1 to 2.
    _session.reset();
    EXPECT_EQ(2, _rendering->numShutdowns) << "the session's end shuts the renderer down";
    EXPECT_EQ(std::nullopt, MemoryHeldBesideTheWorld::giveBack()) << "the session that went holds nothing";
}

// A start that ran out of memory gives back what it took, which would leave the world no room for its next step or
// save; one that found no thread keeps its context for the next try.
TEST_F(McpSessionTests, aStartOfTheRendererThatFindsNoMemoryGivesBackWhatItTook)
{
    _rendering->startError = "the system gave no thread for the renderer";
    EXPECT_FALSE(_session->takeScreenshot().has_value());
    EXPECT_EQ(0, _rendering->numShutdowns);

    // The thread error is still set, but the fake looks at this flag first, so the start now ends
    // in bad_alloc, and one shutdown has to follow.
    _rendering->startFindsNoMemory = true;
    EXPECT_FALSE(_session->takeScreenshot().has_value());
    EXPECT_EQ(1, _rendering->numShutdowns);
    EXPECT_EQ(std::nullopt, MemoryHeldBesideTheWorld::giveBack()) << "nothing started, nothing held";
}

TEST_F(McpSessionTests, pictureOfAnyWidthShowsTheWorldAreaOfTheReferenceView)
{
    struct Case
    {
        IntVector2D size;
        int format;
        float expectedZoom;
        bool expectedPng;
    };
    _session->setView({50, 60}, 4.0f);
    // The zoom follows the width alone: 4 * 960 / 1920 = 2 and 4 * 480 / 1920 = 1. The last case
    // has another aspect ratio, to show that the height plays no part in it. Format 1 gives PNG
    // and 0 gives JPEG.
    for (auto const& testCase : {Case{{1920, 1080}, 1, 4.0f, true}, Case{{960, 540}, 0, 2.0f, false}, Case{{480, 100}, 1, 1.0f, true}}) {
        auto context = std::to_string(testCase.size.x) + " x " + std::to_string(testCase.size.y);

        auto picture = decodePicture(renderAtOnce(testCase.size, testCase.format));

        ASSERT_TRUE(picture.has_value()) << context;
        EXPECT_EQ(testCase.size, (IntVector2D{picture->width, picture->height})) << context;
        EXPECT_EQ(testCase.expectedPng, picture->isPng()) << context;
        EXPECT_EQ(!testCase.expectedPng, picture->isJpeg()) << context;
        auto const& view = _rendering->renderedViews.back();
        EXPECT_EQ(testCase.size, view.viewSize) << context;
        EXPECT_FLOAT_EQ(testCase.expectedZoom, view.zoom) << context;
        EXPECT_FLOAT_EQ(static_cast<float>(testCase.size.x) / 1920, view.renderScale) << context;
        // Half the visible height in world units: 1080 / 8 = 135 and 540 / 4 = 135, but 100 / 2 =
        // 50 for the flat picture, which shows less above and below.
        auto halfHeight = static_cast<float>(testCase.size.y) / (2 * testCase.expectedZoom);
        // 240 is half of the 480 units that the reference view shows at zoom 4, so the left edge
        // is at -190 for each of the widths.
        EXPECT_FLOAT_EQ(50 - 240, view.rectUpperLeft.x) << context;
        EXPECT_FLOAT_EQ(60 - halfHeight, view.rectUpperLeft.y) << context;
        // The lower right corner is the position of the last pixel, one pixel short of the full
        // extent. A pixel is 1 / zoom units wide, so the edge at 290 becomes 289.75 at zoom 4 and
        // 289 at zoom 1.
        EXPECT_FLOAT_EQ(50 + 240 - 1 / testCase.expectedZoom, view.rectLowerRight.x) << context;
        EXPECT_FLOAT_EQ(60 + halfHeight - 1 / testCase.expectedZoom, view.rectLowerRight.y) << context;
        EXPECT_FALSE(view.cellInfoOverlay) << context;
    }
    EXPECT_EQ(1, _rendering->numStartAttempts);
}

TEST_F(McpSessionTests, uploadPreviewIsRenderedAtThreeToTwoAndScaledDown)
{
    auto preview = _session->takeScreenshot();

    ASSERT_TRUE(preview.has_value());
    auto picture = decodePicture(*preview);
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(picture->isJpeg());
    // Both sizes have the ratio 3:2; 1920 x 1280 divided by 3.2 is 600 x 400. The decoded picture
    // shows the final size, and the view kept by the fake shows the size before scaling.
    EXPECT_EQ((IntVector2D{600, 400}), (IntVector2D{picture->width, picture->height}));
    ASSERT_EQ(1, _rendering->renderedViews.size());
    EXPECT_EQ((IntVector2D{1920, 1280}), _rendering->renderedViews[0].viewSize);
}

TEST_F(McpSessionTests, toolCallLineShowsArgumentsOnSuccessAndTheResultOnFailure)
{
    // Each case also names the text that must be absent, so a line that printed both arguments and
    // result would fail.
    struct Case
    {
        bool isError;
        std::string expected;
        std::string unexpected;
    };
    for (auto const& testCase : {Case{false, "{\"steps\":5}", "went wrong"}, Case{true, "went wrong", "{\"steps\":5}"}}) {
        // The capture has to end before the checks, or their messages would be swallowed with the
        // output.
        testing::internal::CaptureStdout();
        // Arguments and result are the same in both cases, so the error flag alone decides which
        // of them is printed.
        _session->logToolCall({.time = 0, .toolName = "calc_steps", .arguments = "{\"steps\":5}", .result = "went wrong", .isError = testCase.isError});
        auto output = testing::internal::GetCapturedStdout();

        EXPECT_NE(std::string::npos, output.find("calc_steps")) << output;
        EXPECT_NE(std::string::npos, output.find(testCase.expected)) << output;
        EXPECT_EQ(std::string::npos, output.find(testCase.unexpected)) << output;
    }
}
