#include <thread>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "Gui/Windows/Log/LogWindow.h"
#include "GuiTestHarness.h"

class LogWindowTests : public GuiTest
{
protected:
    void show(LogWindow& window)
    {
        window.init();
        window.setOn(true);
        setContent([&window] { window.process(); });
        runFrames(2);
    }

    void clickToggle(std::string const& name)
    {
        auto label = drawnText().find(name);
        ASSERT_TRUE(label) << name << " in " << drawnText().describe();
        auto switchWidth = 1.55f * ImGui::GetFrameHeight();
        clickAt(ImVec2{label->first.x - ImGui::GetStyle().ItemSpacing.x - switchWidth / 2, (label->first.y + label->second.y) / 2});
    }
};

TEST_F(LogWindowTests, showsImportantMessagesNewestFirstAndAllOfThemWhenVerbose)
{
    LogWindow window;
    show(window);
    LoggingService::get()->log(LogPriority::Important, "first important");
    LoggingService::get()->log(LogPriority::Unimportant, "quiet detail");
    std::thread([] { LoggingService::get()->log(LogPriority::Important, "second important\nwith details"); }).join();
    runFrame();

    auto first = drawnText().find("first important");
    auto second = drawnText().find("second important ...");
    ASSERT_TRUE(first && second) << drawnText().describe();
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
    show(window);
    LoggingService::get()->log(LogPriority::Important, "\nhidden line");
    runFrame();
    EXPECT_TRUE(drawnText().contains("..."));
    EXPECT_FALSE(drawnText().contains("hidden line"));
}
