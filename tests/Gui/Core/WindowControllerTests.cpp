#include <stdexcept>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Gui/Core/StoredDisplaySettings.h"
#include "Gui/Core/WindowController.h"

TEST(WindowControllerTests, modeTextHoldsSixNumbersInTheOrderOfAVideoMode)
{
    auto mode = WindowController::parseVideoMode("1920 1080 8 8 8 60");
    EXPECT_EQ(1920, mode.width);
    EXPECT_EQ(1080, mode.height);
    EXPECT_EQ(8, mode.redBits);
    EXPECT_EQ(60, mode.refreshRate);
    EXPECT_EQ("1920 1080 8 8 8 60", WindowController::createModeText(mode));
    EXPECT_EQ("1920 x 1080 @ 60Hz", WindowController::createLogText(mode));
}

TEST(WindowControllerTests, malformedModeTextsFailAsTheStoredTextDeserves)
{
    for (auto const& text : {"1920 1080 8 8 8", "1920  1080 8 8 8 60", "desktop", ""}) {
        EXPECT_THROW(WindowController::parseVideoMode(text), KivoException) << "'" << text << "'";
    }
    EXPECT_THROW(WindowController::parseVideoMode("1920 1080 8 8 8 x"), std::invalid_argument);
    EXPECT_THROW(WindowController::parseVideoMode("1920 1080 8 8 8 99999999999"), std::out_of_range);
}

TEST(WindowControllerTests, aStoredModeThatIsUnreadableOrNotOfferedFallsBackToTheDesktopMode)
{
    std::vector<GLFWvidmode> const offered = {{1280, 800, 8, 8, 8, 60}, {1920, 1080, 8, 8, 8, 60}};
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
        EXPECT_EQ("desktop", StoredDisplaySettings::toUsableMode(text, offered)) << "'" << text << "'";
    }
    EXPECT_EQ("desktop", StoredDisplaySettings::toUsableMode("1920 1080 8 8 8 60", {})) << "a monitor that offers no mode";
}

TEST(WindowControllerTests, userDefinedContentScaleIsKeptBetweenOneAndFour)
{
    WindowController controller;
    controller.setUserDefinedContentScaleFactor(0.5f);
    EXPECT_FLOAT_EQ(1.0f, controller.getUserDefinedContentScaleFactor());
    controller.setUserDefinedContentScaleFactor(6.0f);
    EXPECT_FLOAT_EQ(4.0f, controller.getUserDefinedContentScaleFactor());
    EXPECT_FLOAT_EQ(1.0f, controller.getContentScaleChange()) << "nothing stored from a last run";
}
