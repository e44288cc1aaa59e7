/*
 * Drives the controller's MCP server with an HTTP client on a second thread while the test thread
 * runs frames, because tool calls are only answered from within controller.process(). The client's
 * work therefore sits in a std::async future, and runFramesUntilReady() keeps the frames coming
 * until it is done. Further tests cover a port in use, port changes, clamping and the settings
 * dialog. Settings, viewport, facades and dialogs are singletons shared with the code under test,
 * which is why SetUp() and TearDown() install and remove them around each test.
 */
#include <chrono>
#include <future>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Windows/Mcp/McpSettingsDialog.h"
#include "Gui/Windows/Mcp/McpWindow.h"
#include "GuiTestHarness.h"
#include "McpTestClient.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "McpTools/Interface/McpToolsFacade.h"

namespace
{
    class McpControllerTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
            SimulationFacade::get()->newSimulation(0, {200, 100}, SimulationParameters());
            // The work of one frame. A test that needs other content replaces it by a setContent()
            // of its own, and then the fixture's controller is no longer processed.
            setContent([this] {
                DelayedExecutionController::get().process();
                static_cast<MainLoopEntity&>(GenericMessageDialog::get()).process();
                controller.process();
                window.process();
            });
        }

        void TearDown() override
        {
            // A later message waits behind a shown one: each test starts with none shown.
            for (int i = 0; i < 10 && GenericMessageDialog::get().isOpen(); ++i) {
                // Frames must run before the click so that the button is drawn, and after it so
                // that the dialog can close. The limit of ten rounds keeps a dialog that stays
                // open from hanging the teardown.
                runFrames(2);
                clickText("OK");
                runFrames(3);
            }
            // Has to come before the instance is reset, as it is called on that instance. The
            // simulation is closed last, when no tools are installed any more.
            McpToolsFacade::get()->shutdown();
            McpToolsFacade::setInstance(nullptr);
            SimulationFacade::get()->closeSimulation();
            GuiTest::TearDown();
        }

        // The settings must be written before init(), which takes the port and the wish to run
        // from them and starts the server if enabled.
        void startWithSettings(int port, bool enabled)
        {
            GlobalSettings::get().setInt("settings.mcp server.port", port);
            GlobalSettings::get().setBool("settings.mcp server.enabled", enabled);
            controller.init();
        }

        // Tool calls wait for the main thread: frames run until the client's work is done.
        template <typename T>
        T runFramesUntilReady(std::future<T>& future)
        {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // A wait of zero only polls. Blocking here instead would stop the frames, and the
            // client would wait for an answer that no frame could give.
            while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
                runFrame();
            }
            EXPECT_EQ(std::future_status::ready, future.wait_for(std::chrono::milliseconds(0)));
            // Also rethrows an exception of the client's thread, so that it fails the test on this
            // thread.
            return future.get();
        }

        // The controller's callback reads this flag through the fixture on each call, so a test
        // can flip it later. Members are initialized in the order of their declaration: the flag
        // precedes the controller, and the controller the window built from it.
        bool operating = true;
        McpController controller{[this] { return operating; }};
        McpWindow window{controller};
    };
}

TEST_F(McpControllerTests, anAgentDrivesTheViewAndTheSelectionWhileTheInterfaceRunsAndTheWindowLogsItsCalls)
{
    auto port = findFreePort();
    startWithSettings(port, true);
    ASSERT_TRUE(controller.isServerRunning());
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(port) + "/mcp", controller.getUrl());
    window.init();
    window.setOn(true);
    Viewport::get().setViewSize({800, 400});
    Viewport::get().setZoomFactor(4);

    // Filled on the client's thread and handed over as a whole through the future, so the test
    // thread needs no lock to read it.
    struct Answers
    {
        std::string initialize;
        std::string toolList;
        std::string view;
        std::string selection;
        int foreignOriginStatus = 0;
    };
    auto future = std::async(std::launch::async, [port] {
        McpClient client(port);
        Answers answers;
        answers.initialize = boost::json::serialize(client.request(
            "initialize",
            {{"protocolVersion", "2025-03-26"}, {"capabilities", boost::json::object()}, {"clientInfo", {{"name", "test agent"}, {"version", "1"}}}}));
        // MCP expects the client to confirm the initialization with this notification before it
        // goes on to normal requests.
        client.notify("notifications/initialized");
        answers.toolList = boost::json::serialize(client.request("tools/list", {}));
        answers.view = client.callTool("set_view", {{"center_x", 30.0}, {"center_y", 40.0}, {"visible_width", 100.0}});
        answers.selection = client.callTool("select_area", {{"x1", 0.0}, {"y1", 0.0}, {"x2", 50.0}, {"y2", 50.0}});
        // With a foreign origin the answer is a plain number, the HTTP status. as_int64() throws
        // on any other kind of JSON value, so a request that got through would not pass unnoticed.
        answers.foreignOriginStatus = client.request("tools/list", {}, {{"Origin", "http://example.com"}}).as_int64();
        return answers;
    });
    auto answers = runFramesUntilReady(future);

    EXPECT_NE(std::string::npos, answers.initialize.find("serverInfo")) << answers.initialize;
    EXPECT_NE(std::string::npos, answers.toolList.find("\"set_view\"")) << answers.toolList;
    EXPECT_NE(std::string::npos, answers.toolList.find("\"select_area\""));
    EXPECT_NE(std::string::npos, answers.view.find("visible_area")) << answers.view;
    // Nothing lies in the selected area, since the simulation was created empty. That is a valid
    // result of 0 objects and not an error.
    EXPECT_EQ(std::string::npos, answers.selection.find("\"isError\":true")) << answers.selection;
    EXPECT_EQ(403, answers.foreignOriginStatus);
    EXPECT_FLOAT_EQ(30.0f, Viewport::get().getCenterInWorldPos().x);
    EXPECT_FLOAT_EQ(40.0f, Viewport::get().getCenterInWorldPos().y);
    // Only the width was asked for. The view of 800 x 400 keeps its 2:1 shape, so a visible width
    // of 100 brings a height of 50.
    EXPECT_FLOAT_EQ(100.0f, controller.getViewSize().x);
    EXPECT_FLOAT_EQ(50.0f, controller.getViewSize().y);

    runFrames(2);
    // Two entries for the two tool calls: the handshake and the tools/list requests are not logged
    // as commands.
    EXPECT_TRUE(drawnText().contains("Command log (2)")) << drawnText().describe();
    // The harness reads an underscore of the monospace font as a glyph of another line: the tool names are
    // found by their parts.
    EXPECT_TRUE(drawnText().contains("view")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Selected 0 objects"));
    EXPECT_TRUE(drawnText().contains(controller.getUrl())) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Running"));

    // Takes effect within the call: the server is down without another frame being run.
    controller.setServerEnabled(false);
    EXPECT_FALSE(controller.isServerRunning());
    EXPECT_FALSE(controller.isServerEnabled());
}

TEST_F(McpControllerTests, callsWaitUntilTheMainLoopOperates)
{
    auto port = findFreePort();
    startWithSettings(port, true);
    operating = false;
    auto future = std::async(std::launch::async, [port] { return McpClient(port).callTool("set_view", {{"center_x", 5.0}}); });
    // The controller is processed in these frames too, so it is the flag alone that holds the call
    // back.
    runFrames(5);
    EXPECT_EQ(std::future_status::timeout, future.wait_for(std::chrono::milliseconds(0)));
    operating = true;
    // The call held back earlier is answered now. It was neither refused nor lost, and the client
    // does not have to repeat it.
    auto answer = runFramesUntilReady(future);
    EXPECT_NE(std::string::npos, answer.find("visible_area")) << answer;
}

TEST_F(McpControllerTests, aTakenPortGivesAClearMessageAndTheWishToRunIsKept)
{
    // Occupies its port as long as it lives, which here is until the end of the test.
    TakenPort taken;
    startWithSettings(taken.getPort(), true);
    EXPECT_FALSE(controller.isServerRunning());
    EXPECT_EQ(
        "The MCP server could not be started because port " + std::to_string(taken.getPort()) + " is not available.", GenericMessageDialog::get().getMessage());

    // The settings are read after the shutdown to see what it leaves behind: the failed start has
    // not turned "enabled" to false, so an init() with these settings would try the port again.
    controller.shutdown();
    EXPECT_TRUE(GlobalSettings::get().getBool("settings.mcp server.enabled", false));
    EXPECT_EQ(taken.getPort(), GlobalSettings::get().getInt("settings.mcp server.port", 0));
}

TEST_F(McpControllerTests, aPortChangeRestartsARunningServerOnTheNewPortAndPortsAreClamped)
{
    startWithSettings(findFreePort(), true);
    ASSERT_TRUE(controller.isServerRunning());
    TakenPort taken;
    // The running server gives up its old port and fails on the new one. It ends up stopped but
    // still enabled, the same state as after a failed start.
    controller.setPort(taken.getPort());
    EXPECT_FALSE(controller.isServerRunning());
    EXPECT_TRUE(controller.isServerEnabled());
    EXPECT_NE(std::string::npos, GenericMessageDialog::get().getMessage().find(std::to_string(taken.getPort())));

    auto freePort = findFreePort();
    // A port change restarts only a running server. This one is stopped, so a free port alone does
    // not bring it back, although it still counts as enabled.
    controller.setPort(freePort);
    EXPECT_FALSE(controller.isServerRunning());
    // Enabling again is not skipped for being enabled already: it is the way to retry after a
    // failed start.
    controller.setServerEnabled(true);
    EXPECT_TRUE(controller.isServerRunning());
    // Stopped first, so that the changes below only test the clamping (0 becomes 1, 70000 becomes
    // 65535) and no server tries to listen on those ports.
    controller.setServerEnabled(false);

    controller.setPort(0);
    EXPECT_EQ(1, controller.getPort());
    controller.setPort(70000);
    EXPECT_EQ(65535, controller.getPort());
    EXPECT_EQ("http://127.0.0.1:65535/mcp", controller.getUrl());
}

TEST_F(McpControllerTests, theSettingsDialogSaysWhereItTakesAPortBeyondTheRangeAndAdoptsWhatItShows)
{
    struct Case
    {
        std::string typed;
        std::string message;
        int adopted;
    };
    // The dialog works on the controller singleton and not on the fixture's own controller, so
    // this test sets and reads the port through McpController::get().
    setContent([] { static_cast<MainLoopEntity&>(McpSettingsDialog::get()).process(); });
    for (auto const& [typed, message, adopted] :
         std::vector<Case>{{"70000", "Must lie between 1 and 65535, taken as 65535", 65535}, {"0", "Must lie between 1 and 65535, taken as 1", 1}}) {
        SCOPED_TRACE(typed);
        // A starting value in range and unlike both expected results. Its text also serves to find
        // the input field for the click.
        McpController::get().setPort(8800);
        McpSettingsDialog::get().open();
        runFrames(3);
        clickText("8800");
        // Selects the old number so that the typing replaces it. Appended to 8800, a "0" would
        // give 88000 and be clamped to the wrong end.
        pressKey(GLFW_KEY_A, true);
        typeCharacters(typed);
        runFrame();
        // The message already appears while typing. Enter then replaces the typed number by the
        // clamped one, and "Adopt" hands that one to the controller.
        EXPECT_TRUE(drawnText().contains(message)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_TRUE(drawnText().contains(std::to_string(adopted))) << drawnText().describe();
        clickText("Adopt");
        runFrames(3);
        EXPECT_EQ(adopted, McpController::get().getPort());
    }
}
