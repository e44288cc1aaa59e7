/*
 * Asks a running session for screenshots and checks that the answers decode to pictures of the
 * right size and format that show the world in the right place. Simulation, renderer and session
 * are built once for the suite and shared, so a view set by one test stays set for the next. A
 * tool call takes two threads: a helper posts the request and blocks until the reply, while the
 * test's own thread carries out the tool's work.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <unistd.h>

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <httplib.h>

#include "Apps/Kivo-cli/McpSession.h"
#include "Base/LoggingService.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "McpTools/McpScreenshotDecoding.h"
#include "Network/McpArguments.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"
#include "Rendering/Interface/RenderingFacade.h"

// kivo-cli's MCP session with the real offscreen renderer on Mesa's software Vulkan driver, asked for
// screenshots over HTTP as an agent would.
namespace
{
    // The Vulkan loader reads the driver list from the environment when it looks for drivers, so
    // this has to run before the renderer starts. Naming a single driver file keeps the loader
    // from picking a graphics card's driver.
    void useLavapipe()
    {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
        // The process id in the name keeps test programs that run side by side out of each other's
        // folder.
        auto runtimeFolder = std::filesystem::temp_directory_path() / ("kivo-cli-screenshot-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(runtimeFolder);
        // A runtime folder has to be accessible to its owner alone; replacing the permissions
        // drops whatever create_directories granted to others.
        std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    }

    // The last matching line counts, in case the log holds several starts. stoi stops at the first
    // character that is no digit, so a line ending in ":40123" gives 40123. Without a match the
    // result is 0, which the first test checks.
    int readServerPortFromLog()
    {
        std::string const prefix = "mcp: server started at http://127.0.0.1:";
        auto log = LoggingService::get()->getMessagesAsText();
        auto start = log.rfind(prefix);
        return start == std::string::npos ? 0 : std::stoi(log.substr(start + prefix.size()));
    }

    // One session for the whole program: rendering starts once per process and is shut down at the end.
    class McpScreenshotTests : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            useLavapipe();
            ConsoleStyle::init(true);
            RenderingFacade::setInstance(std::make_shared<_RenderingFacadeImpl>());
            _simulation = std::make_shared<_SimulationFacadeImpl>();
            SimulationFacade::setInstance(_simulation);
            McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
            _simulation->newSimulation(0, {100, 100}, SimulationParameters());
            _panel = std::make_unique<ConsoleStatusPanel>();
            // Port 0 leaves the choice of a port to the system, so the real number has to be read
            // from the log once the session is constructed.
            _session = std::make_unique<McpSession>(*_panel, 0);
            _port = readServerPortFromLog();
        }
        static void TearDownTestSuite()
        {
            // The session goes first, while the panel it was given by reference, the simulation
            // and the renderer still exist.
            _session.reset();
            _panel.reset();
            _simulation->closeSimulation();
            SimulationFacade::setInstance(nullptr);
            _simulation.reset();
            RenderingFacade::get()->shutdown();
            RenderingFacade::setInstance(nullptr);
        }

        // tools/call from another thread while this thread runs the MCP wait loop's work.
        boost::json::object callTool(std::string const& name, boost::json::object const& arguments)
        {
            boost::json::object params{{"name", name}, {"arguments", arguments}};
            boost::json::object request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", params}};
            // The launch policy forces a real thread. A deferred task would never report ready,
            // and the loop below would not end.
            auto reply = std::async(std::launch::async, [port = _port, body = boost::json::serialize(request)] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(std::chrono::seconds(120));
                auto result = client.Post("/mcp", body, "application/json");
                return result ? result->body : std::string("no reply");
            });
            auto tools = McpToolsFacade::get();
            // Waiting for the reply alone would block forever, because the tool runs inside
            // process() on this thread. The 5 ms bound the wait for work, so a finished reply is
            // noticed soon.
            while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
                tools->process();
                tools->waitForWork(std::chrono::milliseconds(5));
            }
            auto text = reply.get();
            // The text "no reply" is not JSON, so a failed connection ends the test here with a
            // parse exception.
            auto parsed = boost::json::parse(text);
            return parsed.at("result").as_object();
        }

        static inline std::shared_ptr<_SimulationFacadeImpl> _simulation;
        static inline std::unique_ptr<ConsoleStatusPanel> _panel;
        static inline std::unique_ptr<McpSession> _session;
        static inline int _port = 0;
    };
}

TEST_F(McpScreenshotTests, screenshotDecodesToAPictureOfTheRequestedSizeShowingTheWorld)
{
    ASSERT_NE(0, _port);
    struct Case
    {
        boost::json::object arguments;
        IntVector2D expectedSize;
        bool expectedPng;
    };
    // The first case has no arguments and thus checks the defaults, 1024 x 576 as JPEG; the second
    // sets size and format itself.
    std::vector<Case> const cases{
        {{}, {1024, 576}, false},
        {{{"center_x", 50}, {"center_y", 50}, {"visible_width", 200}, {"width", 400}, {"height", 240}, {"format", "png"}}, {400, 240}, true},
    };
    for (auto const& testCase : cases) {
        auto context = McpArguments::toCompactJson(testCase.arguments);

        auto result = callTool("take_screenshot", testCase.arguments);

        ASSERT_FALSE(result.at("isError").as_bool()) << context << ": " << result;
        auto screenshot = decodeScreenshot(result);
        ASSERT_TRUE(screenshot.has_value()) << context;
        EXPECT_EQ(testCase.expectedSize, (IntVector2D{screenshot->width, screenshot->height})) << context;
        EXPECT_EQ(testCase.expectedPng, screenshot->isPng()) << context;
        EXPECT_EQ(!testCase.expectedPng, screenshot->isJpeg()) << context;
    }
}

TEST_F(McpScreenshotTests, pictureIsBlackOutsideTheWorldOnly)
{
    // The world of 100 x 100 fills the middle half of a 200-unit wide view.
    _session->setView({10, 20}, 4.0f);

    // 400 pixels for 200 units are 2 pixels per unit. The view starts at x = 50 - 100 = -50, so
    // the world covers columns 100 to 300; it is 120 units high and starts at y = -10, so the
    // world covers rows 20 to 220. The points probed below lie well clear of these edges.
    auto result = callTool("take_screenshot", {{"center_x", 50}, {"center_y", 50}, {"visible_width", 200}, {"width", 400}, {"height", 240}, {"format", "png"}});

    ASSERT_FALSE(result.at("isError").as_bool()) << result;
    auto screenshot = decodeScreenshot(result);
    ASSERT_TRUE(screenshot.has_value());
    // Comparing with exact zeros works because PNG is lossless; JPEG could shift the values
    // slightly.
    auto isBlack = [&](int x, int y) {
        auto pixel = screenshot->pixelAt(x, y);
        return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
    };
    EXPECT_TRUE(isBlack(20, 120)) << "left of the world";
    EXPECT_TRUE(isBlack(380, 120)) << "right of the world";
    EXPECT_TRUE(isBlack(200, 5)) << "above the world";
    EXPECT_FALSE(isBlack(200, 120)) << "inside the world";
    EXPECT_EQ((RealVector2D{10, 20}), _session->getViewCenter()) << "the view of the session is restored";
    EXPECT_EQ(4.0f, _session->getZoom());
}
