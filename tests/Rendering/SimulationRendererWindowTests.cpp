/*
 * Draws a world of three solids through the rendering facade twice, into a window frame whose
 * capture was requested and then offscreen, and expects equal sizes and pixels. The tests share
 * one window for the whole suite, while the engine and the rendering facade are new for each test.
 * The engine is registered as the process-wide simulation instance in SetUp and unregistered in
 * TearDown, after rendering has ended.
 */
#include <memory>

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"
#include "TestWindow.h"

// The world drawn into the frames of a real window under Xvfb on lavapipe, through the rendering facade.
class SimulationRendererWindowTests : public testing::Test
{
protected:
    static void SetUpTestSuite() { _window = openTestWindow("kivo simulation window tests", 320, 240); }

    static void TearDownTestSuite()
    {
        glfwDestroyWindow(_window);
        glfwTerminate();
    }

    void SetUp() override { SimulationFacade::setInstance(_engine); }

    void TearDown() override
    {
        // Rendering ends while both the simulation and the window still exist; the window itself
        // goes later, with the suite.
        _rendering.shutdown();
        _engine->closeSimulation();
        SimulationFacade::setInstance(nullptr);
    }

    static GLFWwindow* _window;
    std::shared_ptr<_SimulationFacadeImpl> _engine = std::make_shared<_SimulationFacadeImpl>();
    _RenderingFacadeImpl _rendering;
};
GLFWwindow* SimulationRendererWindowTests::_window = nullptr;

TEST_F(SimulationRendererWindowTests, drawnFrameShowsTheSamePictureAsTheOffscreenRendering)
{
    SimulationParameters parameters;
    parameters.backgroundColor.baseValue = {0.1f, 0.2f, 0.3f};
    _engine->newSimulation(0, {40, 30}, parameters);
    ContentDesc content;
    for (int i = 0; i < 3; ++i) {
        ObjectDesc solid(false);
        solid._id = 1 + i;
        solid._pos = {15.0f + 3 * i, 12.5f + i};
        solid._type = SolidDesc{};
        solid._color = i;
        content._objects.push_back(solid);
    }
    _engine->setSimulationData(content);

    _rendering.init(_window);
    _rendering.initSimulationRenderer(nullptr);
    RenderView view;
    view.viewSize = {160, 120};
    view.zoom = 8;
    // Matches the view's size and zoom: 160 / 8 = 20 and 120 / 8 = 15 world units, so 8 + 20 = 28
    // and 6 + 15 = 21.
    view.rectUpperLeft = {8, 6};
    view.rectLowerRight = {28, 21};

    _rendering.requestFrameCapture(0);
    _rendering.beginFrame();
    _rendering.draw(view);
    _rendering.presentFrame(nullptr);
    auto frame = _rendering.fetchCapturedFrame();
    // Stops the test here, since the lines below dereference the frame.
    ASSERT_TRUE(frame.has_value()) << "the drawn frame recorded no world picture";

    auto picture = _rendering.renderSimulationPicture(view);
    ASSERT_EQ(picture.size, frame->size);
    EXPECT_EQ(picture.pixels, frame->pixels);
    // Pixel (80, 60) at three bytes each. It shows world position (18, 13.5), where the solid with
    // i = 1 lies: 15 + 3 and 12.5 + 1.
    auto centre = &picture.pixels[(60 * 160 + 80) * 3];
    EXPECT_GT(centre[0] + centre[1] + centre[2], 100) << "the middle solid lies in the middle of the picture";
}
