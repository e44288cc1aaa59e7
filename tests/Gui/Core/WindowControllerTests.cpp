/*
 * Checks the text form of video modes, the limits on the content scale, and what becomes of stored
 * display settings that are damaged or do not fit the screen. The first tests call the parsing and
 * the fallback directly with modes made by hand. The parameterised fixture redirects the settings
 * folder to a temporary one, writes a settings.json for the case, reads it against a 1280 x 800
 * desktop and compares the values, along with whether anything was logged. The redirection and the
 * log callback have to be in place before the read.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/TemporaryFolder.h"
#include "Gui/Core/StoredDisplaySettings.h"
#include "Gui/Core/WindowController.h"
#include "TestCaseName.h"

TEST(WindowControllerTests, modeTextHoldsSixNumbersInTheOrderOfAVideoMode)
{
    auto mode = WindowController::parseVideoMode("1920 1080 8 8 8 60");
    EXPECT_EQ(1920, mode.width);
    EXPECT_EQ(1080, mode.height);
    EXPECT_EQ(8, mode.redBits);
    EXPECT_EQ(60, mode.refreshRate);
    // The two colour depths not compared above are covered by the way back, since the text has to
    // come out unchanged. The log form leaves the depths out.
    EXPECT_EQ("1920 1080 8 8 8 60", WindowController::createModeText(mode));
    EXPECT_EQ("1920 x 1080 @ 60Hz", WindowController::createLogText(mode));
}

TEST(WindowControllerTests, malformedModeTextsFailAsTheStoredTextDeserves)
{
    // Six fields parted by single spaces are required: the first text has five, and the doubled
    // space in the second counts as malformed too.
    for (auto const& text : {"1920 1080 8 8 8", "1920  1080 8 8 8 60", "desktop", ""}) {
        EXPECT_THROW(WindowController::parseVideoMode(text), KivoException) << "'" << text << "'";
    }
    // With six fields present the number itself is at fault, and the exceptions are of the types
    // std::stoi throws: x has no digits, and 99999999999 does not fit a 32-bit int. A handler for
    // KivoException alone does not catch these two.
    EXPECT_THROW(WindowController::parseVideoMode("1920 1080 8 8 8 x"), std::invalid_argument);
    EXPECT_THROW(WindowController::parseVideoMode("1920 1080 8 8 8 99999999999"), std::out_of_range);
}

TEST(WindowControllerTests, aStoredModeThatIsUnreadableOrNotOfferedFallsBackToTheDesktopMode)
{
    std::vector<GLFWvidmode> const offered = {{1280, 800, 8, 8, 8, 60}, {1920, 1080, 8, 8, 8, 60}};
    // The words window and desktop are no video modes and are kept although the list does not hold
    // them; a mode text has to match an entry.
    for (auto const& text : {"window", "desktop", "1920 1080 8 8 8 60", "1280 800 8 8 8 60"}) {
        EXPECT_EQ(text, StoredDisplaySettings::toUsableMode(text, offered));
    }
    for (auto const& text :
         {"banana",
          "",
          "7",
          "1920 1080 8 8 8",
          "1920 1080 8 8 8 x",
          "1920 1080 8 8 8 99999999999",
          "-5 -5 8 8 8 60",
          "99999 99999 8 8 8 60",
          "1920 1080 8 8 8 144",
          "0 0 0 0 0 0"}) {
        // The size alone makes no match: 1920 x 1080 is offered at 60 Hz, so the text with 144 is
        // turned down. Texts on which parseVideoMode throws have to end in the fallback as well,
        // with no exception reaching the caller.
        EXPECT_EQ("desktop", StoredDisplaySettings::toUsableMode(text, offered)) << "'" << text << "'";
    }
    EXPECT_EQ("desktop", StoredDisplaySettings::toUsableMode("1920 1080 8 8 8 60", {})) << "a monitor that offers no mode";
}

TEST(WindowControllerTests, userDefinedContentScaleIsKeptBetweenOneAndFour)
{
    WindowController controller;
    // The setter clamps instead of rejecting: 0.5 becomes 1, and 6 becomes 4.
    controller.setUserDefinedContentScaleFactor(0.5f);
    EXPECT_FLOAT_EQ(1.0f, controller.getUserDefinedContentScaleFactor());
    controller.setUserDefinedContentScaleFactor(6.0f);
    EXPECT_FLOAT_EQ(4.0f, controller.getUserDefinedContentScaleFactor());
    EXPECT_FLOAT_EQ(1.0f, controller.getContentScaleChange()) << "nothing stored from a last run";
}

namespace
{
    // A file content and what has to come out of it. lastFactor is empty when the file holds no
    // content scale factor, and userFactor is 0 when it holds no user defined one.
    struct StoredDisplayCase
    {
        std::string settingsJson;
        std::string mode;
        IntVector2D windowSize;
        int fps;
        std::optional<float> lastFactor;
        float userFactor;
        bool logged;
    };

    class StoredDisplaySettingsTests : public testing::TestWithParam<StoredDisplayCase>
    {
    protected:
        void SetUp() override
        {
            // The last argument replaces a value already in the environment, so the test uses its
            // own folder even where the variable is set.
            setenv("KIVO_SETTINGS_DIR", _folder.path().c_str(), 1);
            LoggingService::get()->registerCallBack(&_log);
        }
        // The logging service was handed a pointer to a member of this fixture, so it has to let
        // go of it before the fixture is destroyed.
        void TearDown() override { LoggingService::get()->unregisterCallBack(&_log); }

        class CountingCallBack : public LoggingCallBack
        {
        public:
            void newLogMessage(LogMessage const& message) override { messages.emplace_back(message.message); }
            std::vector<std::string> messages;
        };

        TemporaryFolder _folder;
        CountingCallBack _log;
    };
}

// What a damaged or hand-edited settings file may hold, on a 1280 x 800 screen that offers two modes.
TEST_P(StoredDisplaySettingsTests, takesOnlyWhatTheDialogOffersAndTheScreenHoldsAndLogsEveryChange)
{
    auto const& expected = GetParam();
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before it is read below.
    std::ofstream(_folder.path() / "settings.json") << expected.settingsJson;
    GLFWvidmode const desktop{1280, 800, 8, 8, 8, 60};
    // The default window does not fit the desktop, so even an empty settings file yields 1280 x
    // 800. The user defined factor is not named here and keeps its initial value, which the table
    // expects as 0.
    StoredDisplaySettings const defaults{.mode = "desktop", .windowSize = {1440, 810}, .fps = 40, .lastContentScaleFactor = std::nullopt};

    auto stored = StoredDisplaySettings::read(defaults, desktop, {desktop, {1024, 768, 8, 8, 8, 60}});

    EXPECT_EQ(expected.mode, stored.mode);
    EXPECT_EQ(expected.windowSize, stored.windowSize);
    EXPECT_EQ(expected.fps, stored.fps);
    EXPECT_EQ(expected.lastFactor, stored.lastContentScaleFactor);
    EXPECT_FLOAT_EQ(expected.userFactor, stored.userDefinedContentScaleFactor);
    // Only whether something was logged is compared, not the wording. The test for an empty list
    // guards front(), which is undefined on an empty vector.
    EXPECT_EQ(expected.logged, !_log.messages.empty()) << (_log.messages.empty() ? "" : _log.messages.front());
}

// Numbers outside their range move to the nearest limit: an fps of 0 becomes 20 and 100000 becomes
// 100, a window of -5 x 99 becomes 100 x 100. A value of the wrong kind, such as the fps text 40x
// or the mode 7, gives way to the default. These changes are logged, while fitting the default
// window to the screen in the first case is not. The index goes into the test name because many
// cases share the mode desktop.
INSTANTIATE_TEST_SUITE_P(
    Settings,
    StoredDisplaySettingsTests,
    testing::Values(
        StoredDisplayCase{"{}", "desktop", {1280, 800}, 40, std::nullopt, 0.0f, false},
        StoredDisplayCase{
            R"({"settings.display.mode": "1024 768 8 8 8 60", "settings.display.window width": 800, "settings.display.window height": 600,
                "settings.display.fps": 60, "settings.display.content scale factor": "1.500000",
                "settings.display.user defined content scale factor": "2.000000"})",
            "1024 768 8 8 8 60",
            {800, 600},
            60,
            1.5f,
            2.0f,
            false},
        StoredDisplayCase{R"({"settings.display.user defined content scale factor": "1000.000000"})", "desktop", {1280, 800}, 40, std::nullopt, 4.0f, true},
        StoredDisplayCase{R"({"settings.display.user defined content scale factor": "-2.000000"})", "desktop", {1280, 800}, 40, std::nullopt, 1.0f, true},
        StoredDisplayCase{R"({"settings.display.content scale factor": "1000.000000"})", "desktop", {1280, 800}, 40, 4.0f, 0.0f, true},
        StoredDisplayCase{R"({"settings.display.fps": 0})", "desktop", {1280, 800}, 20, std::nullopt, 0.0f, true},
        StoredDisplayCase{R"({"settings.display.fps": 100000})", "desktop", {1280, 800}, 100, std::nullopt, 0.0f, true},
        StoredDisplayCase{R"({"settings.display.fps": "40x"})", "desktop", {1280, 800}, 40, std::nullopt, 0.0f, true},
        StoredDisplayCase{R"({"settings.display.mode": 7})", "desktop", {1280, 800}, 40, std::nullopt, 0.0f, true},
        StoredDisplayCase{R"({"settings.display.mode": "-5 -5 8 8 8 60"})", "desktop", {1280, 800}, 40, std::nullopt, 0.0f, true},
        StoredDisplayCase{R"({"settings.display.mode": "99999 99999 8 8 8 60"})", "desktop", {1280, 800}, 40, std::nullopt, 0.0f, true},
        StoredDisplayCase{
            R"({"settings.display.mode": "window", "settings.display.window width": 1440, "settings.display.window height": 810})",
            "window",
            {1280, 800},
            40,
            std::nullopt,
            0.0f,
            true},
        StoredDisplayCase{
            R"({"settings.display.window width": -5, "settings.display.window height": 99})",
            "desktop",
            {100, 100},
            40,
            std::nullopt,
            0.0f,
            true}),
    [](auto const& info) { return TestCaseName::numbered(info.index, info.param.mode); });
