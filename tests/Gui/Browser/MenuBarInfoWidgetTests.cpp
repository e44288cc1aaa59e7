/*
 * Draws the widget in a menu bar together with the browser and checks which of its displays
 * appears: a server resource, a library file or the project name. The tests steer it through the
 * origin and local file in SimulationOriginService and through the project name in the simulation
 * parameters, run frames, and then look for the drawn texts. Hovering checks the tooltips, and
 * clicking checks the browser's workspace and selection. The services are singletons that outlive
 * a test, so the fixture clears origin and local file both before and after. The last test calls
 * the name fitting directly.
 */
#include "Base/StringHelper.h"
#include "Gui/App/MenuBarInfoWidget.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Widgets/KivoGui.h"

#include "BrowserWindowTest.h"

// The widget at the right end of a real main menu bar, over the browser with the test server's resources and
// a library with one saved simulation.
namespace
{
    // Drawn in front of the reaction count, separated by one blank, as in the texts searched for
    // below.
    auto constexpr HeartIcon = "\xef\x80\x84";

    class MenuBarInfoWidgetTests : public BrowserWindowTest
    {
    protected:
        void prepareLibrary() override
        {
            LocalLibraryController::get().saveSimulationToLibrary("runs/first", std::string("the first run"), "");
            // The save has to be finished before a test calls savedEntry, which takes the first
            // entry without checking that there is one.
            waitForLibrarySaves();
        }

        void SetUp() override
        {
            BrowserWindowTest::SetUp();
            _server().setReply("/togglelikesimulationanonymously", {.body = R"({"result": true})"});
            // The widget shows nothing while the browser is open, so each test starts with it
            // closed.
            BrowserWindow::get().setOn(false);
            SimulationOriginService::get().setOrigin(std::nullopt);
            SimulationOriginService::get().setLocalFile(std::nullopt);
            // The widget is processed after the library, the browser controller and the window, so
            // it sees their state of the same frame. Delayed actions run last, outside the menu
            // bar.
            setContent([this] {
                LocalLibraryController::get().process();
                BrowserController::get().process();
                BrowserWindow::get().process();
                KivoGui::BeginMenuBar();
                _widget->process();
                KivoGui::EndMenuBar();
                DelayedExecutionController::get().process();
            });
            runFrames(2);
        }

        void TearDown() override
        {
            SimulationOriginService::get().setOrigin(std::nullopt);
            SimulationOriginService::get().setLocalFile(std::nullopt);
            BrowserWindowTest::TearDown();
        }

        void setProjectName(std::string const& name)
        {
            // Reads all parameters, changes the name and writes them back, so the other parameters
            // keep their values. The sizeof passes the capacity of the name's buffer to the copy.
            auto parameters = SimulationFacade::get()->getSimulationParameters();
            StringHelper::copy(parameters.projectName.baseValue, sizeof(parameters.projectName.baseValue), name);
            SimulationFacade::get()->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
        }

        LocalLibraryEntry const& savedEntry() const { return LocalLibraryController::get().getLibraryEntries().simulations.front(); }

        std::string selectedId() const
        {
            // Empty when nothing is selected and also when a folder is, since only a leaf carries
            // a resource.
            auto const& selected = data()->getSelectedTreeTO();
            return selected && selected->isLeaf() ? selected->getLeaf().rawTO->id : std::string();
        }

        // The tooltip repeats the name, so the mouse leaves the button first.
        void clickName(std::string const& name)
        {
            moveMouse({WindowWidth / 2.0f, WindowHeight / 2.0f});
            runFrames(2);
            clickText(name);
        }

        void waitUntilBrowserIsIdle()
        {
            // A failed ASSERT leaves only this helper. The calling test goes on and its own checks
            // fail afterwards.
            ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
            runFrames(2);
        }

        MenuBarInfoWidget _widget = _MenuBarInfoWidget::create();
    };
}

TEST_F(MenuBarInfoWidgetTests, aServerResourceShowsItsNameUploaderAndHeartAndTheNameShowsItInTheBrowser)
{
    SimulationOriginService::get().setOrigin("17");
    runFrames(2);
    ASSERT_TRUE(shows("Swarms/Fish/school by ann")) << drawnText().describe();
    EXPECT_TRUE(shows(std::string(HeartIcon) + " 2"));

    hoverText("Swarms/Fish/school");
    runFrame();
    for (auto const& text : {"Uploaded", "2026-12-01", "Reactions", "Downloads", "Click to show it in the browser."}) {
        EXPECT_TRUE(shows(text)) << text << "\n" << drawnText().describe();
    }
    EXPECT_FALSE(shows("2026-12-0110:00")) << "the upload date without its time";

    hoverText(std::string(HeartIcon) + " 2");
    runFrame();
    EXPECT_TRUE(shows("Give ann a heart"));
    EXPECT_TRUE(shows("No account needed.")) << "nobody is logged in";
    EXPECT_TRUE(shows("It is also kept in the Liked list of the browser."));

    // The count rises from 2 to 3 and the own reaction is set before the test waits for the
    // request to reach the server.
    clickText(std::string(HeartIcon) + " 2");
    runFrame();
    EXPECT_EQ(1, data()->getOwnEmojiType("17")) << "a heart is given";
    EXPECT_TRUE(shows(std::string(HeartIcon) + " 3"));
    ASSERT_TRUE(runFramesUntil([this] { return !_server().getRequests("/togglelikesimulationanonymously").empty(); }));
    EXPECT_EQ("1", _server().getRequests("/togglelikesimulationanonymously").front().fields.find("likeType")->second);
    hoverText(std::string(HeartIcon) + " 3");
    runFrame();
    EXPECT_TRUE(shows("You reacted to school")) << "the resource's name without its folders, as the project has none";
    EXPECT_TRUE(shows("Click to take your reaction back."));

    clickName("Swarms/Fish/school");
    EXPECT_TRUE(BrowserWindow::get().isOn());
    waitUntilBrowserIsIdle();
    EXPECT_EQ((WorkspaceId{NetworkResourceType_Simulation, WorkspaceType_Featured}), currentWorkspace());
    EXPECT_EQ("17", selectedId());
    EXPECT_FALSE(shows("Swarms/Fish/school by ann")) << "with the browser open the menu bar shows nothing";
}

TEST_F(MenuBarInfoWidgetTests, aServerResourceMissingFromTheListsShowsNothingWhileTheBrowserReloadsAndThenTheLocalDisplay)
{
    setProjectName("Tide pools");
    SimulationOriginService::get().setOrigin("17");
    runFrames(2);
    ASSERT_TRUE(shows("Swarms/Fish/school by ann"));

    // The delayed reply keeps the reload running while the next two frames are drawn. Without it
    // the browser could be idle again before the busy state is checked.
    _server().setReply("/getversionedsimulationlist", {.body = resourceListReply(), .delayMs = 1000});
    BrowserWindow::get().requestRefresh();
    // No list contains 99, neither the lists loaded before nor the reloaded ones, so the widget
    // cannot take the name from older data.
    SimulationOriginService::get().setOrigin("99");
    runFrames(2);
    ASSERT_TRUE(BrowserController::get().isBusy());
    EXPECT_FALSE(shows("Swarms/Fish/school")) << drawnText().describe();
    EXPECT_FALSE(shows("Tide pools")) << "no flicker into the local display while the lists are reloaded";

    ASSERT_TRUE(runFramesUntil([] { return !BrowserController::get().isBusy(); }));
    runFrames(2);
    EXPECT_TRUE(shows("Tide pools")) << "the resource is not among the reloaded lists";
}

TEST_F(MenuBarInfoWidgetTests, aLibraryFileShowsItsNameSaveTimeAndSizeAndTheNameShowsItInTheBrowser)
{
    setProjectName("Tide pools");
    // A copy, not a reference into the library's list, because frames run before its fields are
    // compared.
    auto entry = savedEntry();
    ASSERT_EQ("runs/first", entry.name);
    SimulationOriginService::get().setLocalFile(entry.path);
    runFrames(2);
    ASSERT_TRUE(shows("runs/first")) << drawnText().describe();
    EXPECT_FALSE(shows("Tide pools"));

    hoverText("runs/first");
    runFrame();
    EXPECT_TRUE(shows("Saved"));
    EXPECT_TRUE(shows(entry.timestamp.substr(0, 16)));
    EXPECT_TRUE(shows("File size"));
    EXPECT_TRUE(shows(StringHelper::formatByteSize(entry.fileSize)));
    EXPECT_TRUE(shows("Click to show it in the browser."));

    clickName("runs/first");
    runFrames(2);
    EXPECT_TRUE(BrowserWindow::get().isOn());
    EXPECT_EQ((WorkspaceId{NetworkResourceType_Simulation, WorkspaceType_Local}), currentWorkspace());
    // In C++20 u8string returns char8_t characters, which do not convert to std::string by
    // themselves, so they are copied one by one. A local resource has its path as its id.
    auto path = entry.path.u8string();
    EXPECT_EQ(std::string(path.begin(), path.end()), selectedId());
}

TEST_F(MenuBarInfoWidgetTests, otherwiseTheProjectNameIsShownAndOpensTheBrowser)
{
    SimulationOriginService::get().setLocalFile(_environment._folder / "outside the library.sim");
    setProjectName("");
    runFrames(2);
    EXPECT_TRUE(shows("<unnamed simulation>")) << "a file outside the library falls back to the project name\n" << drawnText().describe();

    setProjectName("Tide pools");
    runFrames(2);
    hoverText("Tide pools");
    runFrame();
    EXPECT_TRUE(shows("Click to open the browser."));

    clickName("Tide pools");
    runFrames(2);
    EXPECT_TRUE(BrowserWindow::get().isOn());
    BrowserWindow::get().setOn(false);
    runFrames(2);
    EXPECT_TRUE(shows("Tide pools"));
}

TEST_F(MenuBarInfoWidgetTests, aLongNameIsCutAtTheFrontBetweenUtf8CharactersAndWithoutRoomNothingFits)
{
    // The literal is split after \xbc because a hex escape takes in all hex digits that follow,
    // and the b and e of the next word are such digits.
    std::string const name = "Sch\xc3\xb6ne \xc3\xbc"
                             "berg\xc3\xa4nge der Gr\xc3\xbc"
                             "nalgen";
    std::optional<std::string> full, none;
    std::vector<std::optional<std::string>> cuts;
    // Measuring text needs ImGui's current font, so the fitting runs inside a frame. The content
    // may be drawn more than once, hence the clearing of the cuts first.
    setContent([&] {
        cuts.clear();
        auto nameWidth = ImGui::CalcTextSize(name.c_str()).x;
        full = _MenuBarInfoWidget::fitName(name, "", 0, 1000);
        // Widths from 30 percent of the name's width upwards in steps of 2, all below the full
        // width, so that each of them forces a cut.
        for (auto width = nameWidth * 0.3f; width < nameWidth; width += 2) {
            cuts.emplace_back(_MenuBarInfoWidget::fitName(name, "", 0, width));
        }
        none = _MenuBarInfoWidget::fitName(name, "", 0, 5);
    });
    runFrame();
    EXPECT_EQ(" " + name + " ", full);
    ASSERT_FALSE(cuts.empty());
    for (auto const& cut : cuts) {
        ASSERT_TRUE(cut.has_value());
        ASSERT_TRUE(cut->starts_with(" ...")) << *cut;
        // A cut consists of a blank, three dots, the rest of the name and a blank. For " ...algen
        // " with 10 characters, substr(4, 5) yields "algen", which must be the end of the name.
        EXPECT_TRUE(name.ends_with(cut->substr(4, cut->size() - 5))) << *cut;
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xc0 gives 0x80. A cut
        // inside the two bytes c3 b6 would leave b6 in front and be caught here.
        EXPECT_NE(0x80, static_cast<unsigned char>((*cut)[4]) & 0xc0) << "the rest begins with a whole character: " << *cut;
    }
    EXPECT_FALSE(none.has_value());
}
