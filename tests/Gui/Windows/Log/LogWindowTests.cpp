/*
 * Checks by the drawn text that the log window lists the messages of the LoggingService newest
 * first, keeps unimportant ones back until "Verbose" is toggled and cuts a message at its first
 * line break. Messages are logged after the window is on, and a frame must run before drawnText()
 * can show them.
 */
#include <thread>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "Gui/Windows/Log/LogWindow.h"
#include "SimulationGuiTest.h"

class LogWindowTests : public SimulationGuiTest
{
protected:
    void showOn(LogWindow& window)
    {
        show(window);
        window.setOn(true);
        runFrame();
    }
};

TEST_F(LogWindowTests, showsImportantMessagesNewestFirstAndAllOfThemWhenVerbose)
{
    LogWindow window;
    showOn(window);
    LoggingService::get()->log(LogPriority::Important, "first important");
    LoggingService::get()->log(LogPriority::Unimportant, "quiet detail");
    // Logged from another thread, but joined at once: the order of the three messages stays fixed
    // and the last one is there before the next frame.
    std::thread([] { LoggingService::get()->log(LogPriority::Important, "second important\nwith details"); }).join();
    runFrame();

    auto first = drawnText().find("first important");
    auto second = drawnText().find("second important ...");
    ASSERT_TRUE(first && second) << drawnText().describe();
    // Screen y grows downwards, so the newer message has the smaller y.
    EXPECT_LT(second->first.y, first->first.y);
    EXPECT_FALSE(drawnText().contains("quiet detail"));
    EXPECT_FALSE(drawnText().contains("with details"));

    clickToggle("Verbose");
    runFrame();
    auto quiet = drawnText().find("quiet detail");
    ASSERT_TRUE(quiet) << drawnText().describe();
    EXPECT_LT(quiet->first.y, drawnText().find("first important")->first.y);
}

TEST_F(LogWindowTests, aTextStartingWithALineBreakShowsOnlyTheEllipsis)
{
    LogWindow window;
    showOn(window);
    LoggingService::get()->log(LogPriority::Important, "\nhidden line");
    runFrame();
    EXPECT_TRUE(drawnText().contains("..."));
    EXPECT_FALSE(drawnText().contains("hidden line"));
}
