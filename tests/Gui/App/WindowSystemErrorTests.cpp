/*
 * Errors that GLFW reports through its callback are driven into WindowSystemErrors in both phases
 * of the program: after the start-up, where each kind is logged once and the main loop goes on,
 * and during it, where some of them end the start-up. The switch between the phases is endStartUp,
 * which throws a std::runtime_error if a decisive error came in since install. One fixture runs
 * the real program with its window; the other is a bare test that calls install and endStartUp
 * itself. Both read the outcome from a LogRecorder they own, by counting messages that contain a
 * text.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/App/MainWindow.h"
#include "Gui/App/WindowSystemErrors.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Windows/SimulationView.h"
#include "LogRecorder.h"
#include "MainLoopTest.h"

// GLFW's errors on a running window and at the start-up. The X server of the tests has no window manager,
// so a full-screen window cannot be iconified there, as on a desktop without one.
namespace
{
    // The callback that GLFW holds, so that an error that GLFW cannot be made to give here still goes the way
    // of one it gives.
    void raiseThroughTheInstalledCallback(int code, std::string const& description)
    {
        // GLFW has no getter for the error callback, but setting one returns the previous one. The
        // callback is therefore taken out and put back at once, before it is called.
        auto installed = glfwSetErrorCallback(nullptr);
        glfwSetErrorCallback(installed);
        ASSERT_NE(nullptr, installed);
        installed(code, description.c_str());
    }

    size_t countMessagesWith(LogRecorder const& log, std::string const& text)
    {
        // Counts messages, not occurrences, and matches parts of them, so an expected text may
        // stop before the details that vary.
        auto messages = log.getMessages();
        return static_cast<size_t>(
            std::count_if(messages.begin(), messages.end(), [&](auto const& message) { return message.find(text) != std::string::npos; }));
    }

    std::string glfwErrorText(int code, std::string const& description)
    {
        // With GLFW_PLATFORM_ERROR (0x00010008) and "X11:" this gives "Glfw error 65544: X11:". An
        // empty description leaves "Glfw error <code>: ", which matches each message of that code.
        return "Glfw error " + std::to_string(code) + ": " + description;
    }

    // A code that this GLFW does not name.
    constexpr int UnknownErrorCode = 0x0001000E;

    class WindowSystemErrorTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram();
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }

        // The harness has started GLFW and the window: from here on the program runs, with no kind logged yet.
        void SetUp() override
        {
            // The order matters: install begins a start-up and endStartUp closes it, so the errors
            // raised by the tests meet the rules for a running program.
            WindowSystemErrors::install();
            WindowSystemErrors::endStartUp();
            MainLoopTest::SetUp();
            ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }));
            runFrame();
            // A message dialog still open after the start is confirmed, so that the frames run by
            // the tests begin without it.
            if (GenericMessageDialog::get().isOpen()) {
                clickText("OK");
                runFrames(3);
            }
        }

        static GLFWwindow* window() { return WindowController::get().getWindow().window; }

        // Checks both ways in which an error could stop the program: an exception out of a frame,
        // and a request to close, kept by the controller and by the GLFW window separately. The
        // label names the table row in a failure.
        void expectTheMainLoopRuns(std::string const& label)
        {
            EXPECT_NO_THROW(runFrames(3)) << label;
            EXPECT_TRUE(MainLoopController::get().isOperating()) << label;
            EXPECT_FALSE(MainLoopController::get().shouldClose()) << label;
            EXPECT_FALSE(glfwWindowShouldClose(window())) << label;
        }

        size_t countLogged(std::string const& text) const { return countMessagesWith(_log, text); }

    private:
        // As a member of the fixture it is new for each test and exists before SetUp runs, so
        // counts do not mix between tests.
        LogRecorder _log;
    };

    class WindowSystemStartUpErrorTests : public testing::Test
    {
    protected:
        size_t countLogged(std::string const& text) const { return countMessagesWith(_log, text); }

    private:
        LogRecorder _log;
    };
}

TEST_F(WindowSystemErrorTests, anErrorOfEachKindOnTheRunningWindowIsLoggedOnceAndTheMainLoopGoesOn)
{
    struct Case
    {
        std::string name;
        // Raised twice, with the attempt 0 and 1.
        std::function<void(int attempt)> raise;
        // Part of the message that must be found exactly once after both attempts.
        std::string logged;
    };
    // The description serves as the case's name as well. The lambda captures by value because it
    // is called after the parameters are gone, and it ignores the attempt, so both raises are
    // identical.
    auto throughCallback = [](int code, std::string const& description) {
        return Case{description, [=](int) { raiseThroughTheInstalledCallback(code, description); }, glfwErrorText(code, description)};
    };
    std::vector<Case> cases{
        {"a full-screen window iconified without a window manager",
         [](int) {
             // The error arises for full-screen windows, hence the switch before iconifying; the
             // switch back gives the following cases a normal window.
             WindowController::get().setDesktopMode();
             glfwIconifyWindow(window());
             WindowController::get().setWindowedMode();
         },
         glfwErrorText(GLFW_PLATFORM_ERROR, "X11: Iconification of full screen windows requires a WM that supports EWMH full screen")},
        {"a clipboard that nobody owns", [](int) { glfwGetClipboardString(window()); }, glfwErrorText(GLFW_FORMAT_UNAVAILABLE, "X11:")},
        {"keys unknown to GLFW, told apart only by their number",
         [](int attempt) { glfwGetKey(window(), 100000 + attempt); },
         glfwErrorText(GLFW_INVALID_ENUM, "Invalid key")},
        {"a context made current on a Vulkan window", [](int) { glfwMakeContextCurrent(window()); }, glfwErrorText(GLFW_NO_WINDOW_CONTEXT, "")},
        {"a swap interval without a context", [](int) { glfwSwapInterval(0); }, glfwErrorText(GLFW_NO_CURRENT_CONTEXT, "")},
        throughCallback(GLFW_PLATFORM_ERROR, "X11: Failed to create standard cursor"),
        throughCallback(GLFW_PLATFORM_ERROR, "X11: Failed to set the window icon"),
        throughCallback(GLFW_PLATFORM_ERROR, "X11: Gamma ramp access not supported by server"),
        throughCallback(GLFW_PLATFORM_ERROR, "X11: Failed to query the video mode of the monitor"),
        throughCallback(GLFW_PLATFORM_ERROR, "X11: Failed to convert the clipboard's selection"),
        throughCallback(GLFW_INVALID_VALUE, "Invalid window opacity 2.000000"),
        throughCallback(GLFW_OUT_OF_MEMORY, "Out of memory while reading the clipboard"),
        throughCallback(GLFW_API_UNAVAILABLE, "Vulkan: Loader not found"),
        throughCallback(GLFW_VERSION_UNAVAILABLE, "Requested client API version is not available"),
        throughCallback(GLFW_NOT_INITIALIZED, "The GLFW library is not initialized"),
        throughCallback(UnknownErrorCode, "An error of a later GLFW"),
    };
    // Two raises with frames between them must leave one message. For the keys the texts differ,
    // with 100000 and then 100001, and still count as one kind; the platform errors share one code
    // and are kept apart by their texts.
    for (auto const& [name, raise, logged] : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            raise(attempt);
            expectTheMainLoopRuns(name);
        }
        EXPECT_EQ(1u, countLogged(logged)) << name;
    }
    // The notice comes once with each logged kind, so its count equals the number of rows; a
    // further kind logged by the way would break the equality.
    EXPECT_EQ(cases.size(), countLogged("the window stays usable; errors of this kind are logged once"));
}

TEST_F(WindowSystemErrorTests, theKindsLoggedAreBoundedSoThatErrorsNamingEverChangingNamesCannotFillTheLog)
{
    // The name grows from 1 to 299 letters, giving 299 different texts. Letters are needed here,
    // since texts that differ just in a number count as one kind.
    for (std::string device = "a"; device.size() < 300; device += "a") {
        raiseThroughTheInstalledCallback(GLFW_PLATFORM_ERROR, "X11: Failed to open the device " + device);
    }
    expectTheMainLoopRuns("many kinds");
    // The two bounds leave the exact limit open: more than 10 shows that the texts are not merged,
    // at most 100 that the log stays bounded. At least 199 errors go unlogged, yet the notice
    // about them appears once.
    EXPECT_GT(countLogged("Failed to open the device"), 10u) << "distinct texts are distinct kinds";
    EXPECT_LE(countLogged("Failed to open the device"), 100u);
    EXPECT_EQ(1u, countLogged("Further kinds of window-system errors are not logged."));
}

TEST_F(WindowSystemStartUpErrorTests, anErrorSayingThatTheWindowSystemCannotServeKivoEndsTheStartUpAndTheOthersAreLogged)
{
    struct Case
    {
        int code;
        std::string description;
        bool endsStartUp;
    };
    // The code alone decides in these rows, and an unknown code counts as decisive. The errors
    // that do not end the start-up concern a single call, such as a bad hint or a missing context.
    for (auto const& [code, description, endsStartUp] : std::vector<Case>{
             {GLFW_PLATFORM_ERROR, "X11: Failed to open display :7", true},
             {GLFW_PLATFORM_ERROR, "X11: Vulkan: Failed to create surface", true},
             {GLFW_API_UNAVAILABLE, "Vulkan: Window surface creation extensions not found", true},
             {GLFW_VERSION_UNAVAILABLE, "Requested client API version is not available", true},
             {GLFW_OUT_OF_MEMORY, "Out of memory", true},
             {GLFW_NOT_INITIALIZED, "The GLFW library is not initialized", true},
             {UnknownErrorCode, "An error of a later GLFW", true},
             {GLFW_FORMAT_UNAVAILABLE, "X11: Failed to convert selection to string", false},
             {GLFW_INVALID_ENUM, "Invalid window hint 0x00021099", false},
             {GLFW_INVALID_VALUE, "Invalid window size 0x0", false},
             {GLFW_NO_CURRENT_CONTEXT, "Cannot set swap interval without a current OpenGL or OpenGL ES context", false},
             {GLFW_NO_WINDOW_CONTEXT, "Cannot make current with a window that has no OpenGL or OpenGL ES context", false},
         }) {
        // The previous row has ended the start-up, so each row begins a new one.
        WindowSystemErrors::install();
        // Stands outside the try block: the callback must just take note of the error, and the
        // exception has to come from endStartUp.
        raiseThroughTheInstalledCallback(code, description);
        auto text = glfwErrorText(code, description);
        std::optional<std::string> thrown;
        try {
            WindowSystemErrors::endStartUp();
        } catch (std::runtime_error const& error) {
            thrown = error.what();
        }
        // Compares optionals, so one line covers both outcomes: the exception's text must equal
        // the whole error text, or nothing may have been thrown.
        EXPECT_EQ(endsStartUp ? std::optional(text) : std::nullopt, thrown) << text;
        EXPECT_EQ(1u, countLogged(text)) << text;

        // This holds for the decisive rows too: an endStartUp that threw has still ended the
        // start-up.
        raiseThroughTheInstalledCallback(code, description);
        EXPECT_NO_THROW(WindowSystemErrors::endStartUp()) << text << ": once running, the same error is only logged";
    }
}

// The program's own start-up on no display: GLFW's word ends it, as kivo then reports it with the save.
TEST_F(WindowSystemStartUpErrorTests, theMainWindowsStartUpWithoutADisplayEndsNamingWhatGlfwSaid)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("kivo-start-up-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "resources");
    auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
    // The value is copied into a string before unsetenv, which may invalidate the pointer from
    // getenv.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");

    std::string thrown;
    try {
        _MainWindow mainWindow;
    } catch (std::runtime_error const& error) {
        thrown = error.what();
    }
    // If nothing was thrown the text is empty and both checks fail. They are EXPECTs so that the
    // restoring lines below still run.
    EXPECT_NE(std::string::npos, thrown.find(glfwErrorText(GLFW_PLATFORM_ERROR, "X11:"))) << thrown;
    EXPECT_NE(std::string::npos, thrown.find("DISPLAY")) << thrown;

    setenv("DISPLAY", display.c_str(), 1);
    SimulationFacade::setInstance(nullptr);
    // Leaves the temporary folder before it is removed.
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
}
