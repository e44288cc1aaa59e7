/*
 * Checks the user list on two levels: static functions for time texts and bar lengths are called
 * directly, while the GPU column is read from real frames of the browser window. The fixture sets
 * its replies and list width through the base class's hooks, which the base SetUp uses before the
 * window starts. The GPU test is one sequence in which login and sharing state carry over from
 * step to step.
 */
#include "Gui/Browser/BrowserUserListWidget.h"
#include "Gui/Controllers/LoginController.h"

#include "BrowserWindowTest.h"

namespace
{
    class BrowserUserListTests : public BrowserWindowTest
    {
    protected:
        float simulatorsWidth() const override { return 360; }

        void setServerReplies() override
        {
            BrowserWindowTest::setServerReplies();
            // Comes after the base call, so that this two-user list stands in for the base's
            // single user; bob's empty GPU yields "not shared" later.
            _server().setReply("/getuserlist", {.body = R"([
                {"userName": "ann", "starsReceived": 2, "starsGiven": 0, "timestamp": "2026-12-01 10:00:00", "online": true,
                 "lastDayOnline": true, "timeSpent": 3600, "gpu": "NVIDIA GeForce RTX 4090"},
                {"userName": "bob", "starsReceived": 3, "starsGiven": 1, "timestamp": "2026-12-02 10:00:00", "online": false,
                 "lastDayOnline": true, "timeSpent": 59, "gpu": ""}
            ])"});
        }

        void loginAs(std::string const& userName)
        {
            _server().setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
            int errorCode = -1;
            ASSERT_TRUE(NetworkService::get().login(errorCode, userName, "s3cret", {}).isDone());
            // The login bypasses the window, so the list has to be fetched again before the GPU
            // column can follow the new user.
            BrowserWindow::get().requestRefresh();
            ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
            runFrames(2);
        }
    };
}

TEST_F(BrowserUserListTests, timeSpentAndPlaceholderBars)
{
    struct TimeCase
    {
        int seconds;
        std::string text;
    };
    // Hours and minutes are cut, not rounded: 3599 s is 59m, and 12345678 / 3600 = 3429.35 gives
    // "3,429h". Zero and negative times give no text.
    for (auto const& [seconds, text] : std::vector<TimeCase>{{0, ""}, {-5, ""}, {59, "0m"}, {3599, "59m"}, {3600, "1h"}, {12345678, "3,429h"}}) {
        EXPECT_EQ(text, _BrowserUserListWidget::getTimeSpentText(seconds)) << seconds;
    }
    for (auto const& name : {"ann", "bob", "a much longer user name"}) {
        auto length = _BrowserUserListWidget::getPlaceholderBarLength(name);
        EXPECT_EQ(length, _BrowserUserListWidget::getPlaceholderBarLength(name));
        EXPECT_GE(length, 64);
        EXPECT_LT(length, 64 + 87);
    }
    EXPECT_EQ(150, _BrowserUserListWidget::getPlaceholderBarLength(""));
}

TEST_F(BrowserUserListTests, gpuModelsShowOnlyToLoggedInUsersWhoShareTheirOwn)
{
    for (auto const& text : {"Simulators", "5 active", "9 last day", "ann", "bob", "GPU model", "Log in to see"}) {
        EXPECT_TRUE(shows(text)) << text << "\n" << drawnText().describe();
    }
    EXPECT_FALSE(shows("RTX 4090")) << "nobody logged in sees no GPU model";

    // Sharing is switched off before the login, so carl's first list already shows the offer to
    // share.
    LoginController::get().setShareGpuInfo(false);
    loginAs("carl");
    EXPECT_TRUE(shows("Share yours to see"));
    EXPECT_FALSE(shows("RTX 4090"));

    clickText("Share yours to see");
    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
    runFrames(2);
    EXPECT_TRUE(LoginController::get().isShareGpuInfo());
    EXPECT_TRUE(shows("RTX 4090")) << drawnText().describe();
    EXPECT_TRUE(shows("not shared"));
    EXPECT_FALSE(shows("Share yours to see"));
}
