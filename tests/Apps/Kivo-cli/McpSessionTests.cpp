#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Apps/Kivo-cli/McpSession.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "McpTools/Interface/McpToolsFacade.h"

namespace
{
    class McpSessionTests : public testing::Test
    {
    protected:
        McpSessionTests()
        {
            ConsoleStyle::init(true);
            SimulationFacade::setInstance(_simulation);
            McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
            _simulation->newSimulation(0, {100, 100}, SimulationParameters());
            _session = std::make_unique<McpSession>(_panel, 0);
        }
        ~McpSessionTests() override
        {
            _session.reset();
            _simulation->closeSimulation();
        }

        std::shared_ptr<_SimulationFacadeImpl> _simulation = std::make_shared<_SimulationFacadeImpl>();
        ConsoleStatusPanel _panel;
        std::unique_ptr<McpSession> _session;
    };
}

TEST_F(McpSessionTests, viewSizeIsTheReferencePictureDividedByTheZoom)
{
    EXPECT_EQ((RealVector2D{480, 270}), _session->getViewSize());

    _session->setView({10, 20}, 1.0f);

    EXPECT_EQ((RealVector2D{1920, 1080}), _session->getViewSize());
    EXPECT_EQ((RealVector2D{10, 20}), _session->getViewCenter());
}

TEST_F(McpSessionTests, newSimulationCentresTheViewOnTheNewWorld)
{
    _session->setView({1, 1}, 2.0f);

    _session->newSimulation("agent world", {800, 600});

    EXPECT_EQ((IntVector2D{800, 600}), _simulation->getWorldSize());
    EXPECT_EQ((RealVector2D{400, 300}), _session->getViewCenter());
    EXPECT_EQ(4.0f, _session->getZoom());
}

TEST_F(McpSessionTests, loadedSimulationSetsTheViewAndTheWorld)
{
    SimulationDesc desc;
    desc._worldSize = {300, 200};
    desc._center = {150, 60};
    desc._zoom = 8.0f;

    _session->loadSimulation(desc);

    EXPECT_EQ((IntVector2D{300, 200}), _simulation->getWorldSize());
    EXPECT_EQ((RealVector2D{150, 60}), _session->getViewCenter());
    EXPECT_EQ(8.0f, _session->getZoom());
}

TEST_F(McpSessionTests, picturesFailWithTheSameClearReasonEveryTime)
{
    auto reasonOfPictureFailure = [this](int format) -> std::string {
        try {
            _session->renderPicture({640, 360}, format);
        } catch (std::runtime_error const& error) {
            return error.what();
        }
        return "no failure";
    };

    auto firstReason = reasonOfPictureFailure(1);

    EXPECT_EQ(0u, firstReason.find("Pictures cannot be rendered on this system. ")) << firstReason;
    EXPECT_EQ(firstReason, reasonOfPictureFailure(0));
    EXPECT_FALSE(_session->takeScreenshot().has_value());
}

TEST_F(McpSessionTests, toolCallLineShowsArgumentsOnSuccessAndTheResultOnFailure)
{
    struct Case
    {
        bool isError;
        std::string expected;
        std::string unexpected;
    };
    for (auto const& testCase : {Case{false, "{\"steps\":5}", "went wrong"}, Case{true, "went wrong", "{\"steps\":5}"}}) {
        testing::internal::CaptureStdout();
        _session->logToolCall({.time = 0, .toolName = "calc_steps", .arguments = "{\"steps\":5}", .result = "went wrong", .isError = testCase.isError});
        auto output = testing::internal::GetCapturedStdout();

        EXPECT_NE(std::string::npos, output.find("calc_steps")) << output;
        EXPECT_NE(std::string::npos, output.find(testCase.expected)) << output;
        EXPECT_EQ(std::string::npos, output.find(testCase.unexpected)) << output;
    }
}
