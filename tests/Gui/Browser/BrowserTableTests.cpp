/*
 * Draws the browser's table in ImGui frames and checks it by the text and colours on the screen,
 * by simulated mouse clicks and by the state left in the browser data. showTable picks a
 * workspace, installs a window with the table alone and runs some frames; a test then looks up
 * drawn text to find the point to click. A click shows its effect in a later frame, so at least
 * one more is run before the result is read. The second fixture replaces the resource list by rows
 * that differ in their version.
 */
#include <algorithm>
#include <map>

#include <imgui.h>

#include "Gui/Browser/BrowserColors.h"
#include "Gui/Browser/BrowserTableWidget.h"

#include "BrowserWindowTest.h"

namespace
{
    // Drawn on the button of a collapsed folder, which lets a test find that button by its text.
    auto constexpr CollapsedIcon = "\xef\x83\xbe";

    WorkspaceId const FeaturedSimulations{NetworkResourceType_Simulation, WorkspaceType_Featured};
    WorkspaceId const CommunitySimulations{NetworkResourceType_Simulation, WorkspaceType_Community};
    WorkspaceId const CommunityGenomes{NetworkResourceType_Genome, WorkspaceType_Community};
    WorkspaceId const LocalSimulations{NetworkResourceType_Simulation, WorkspaceType_Local};
    WorkspaceId const Autosaves{NetworkResourceType_Simulation, WorkspaceType_Autosave};

    class BrowserTableTests : public BrowserWindowTest
    {
    protected:
        // An autosave is made and waited for, so that the save is complete before the tests show
        // the autosaves.
        void prepareLibrary() override
        {
            LocalLibraryController::get().autosaveNow();
            waitForLibrarySaves();
        }

        // The table alone in a window wider than the screen, so that all its columns are drawn; the local files
        // were copied into the browser data by the window's first frames. A window moved to the left shows the last
        // columns.
        void showTable(WorkspaceId const& id, float left = 0)
        {
            data()->setCurrentWorkspace(id);
            // The content runs in later frames, after this function's arguments are gone, so the
            // position is captured by value. It also processes both controllers, since it stands
            // in for the window's normal content.
            setContent([this, left] {
                LocalLibraryController::get().process();
                BrowserController::get().process();
                ImGui::SetNextWindowPos(ImVec2(left, 0));
                ImGui::SetNextWindowSize(ImVec2(2400, WindowHeight));
                ImGui::Begin("Table", nullptr, ImGuiWindowFlags_NoDecoration);
                table()->process();
                ImGui::End();
            });
            runFrames(3);
        }

        // The columns follow the workspace shown last, so showTable has to run before this is
        // asked.
        std::vector<std::string> headerNames()
        {
            std::vector<std::string> result;
            for (auto const& column : table()->getColumns()) {
                result.emplace_back(column.name);
            }
            return result;
        }

        // A table widget of its own over the browser data of the window.
        BrowserTableWidget const& table()
        {
            // Created on first use and then kept, so that repeated calls of showTable within a
            // test go to the same widget.
            if (!_table) {
                _table = _BrowserTableWidget::create(data());
            }
            return _table;
        }

        BrowserTableWidget _table;
    };
}

TEST_F(BrowserTableTests, columnsDependOnTheKindOfWorkspace)
{
    struct ColumnCase
    {
        WorkspaceId workspace;
        std::vector<std::string> columns;
    };
    std::vector<ColumnCase> const cases = {
        {CommunitySimulations,
         {"Name", "Description", "Reactions", "Timestamp", "User name", "Downloads", "Width", "Height", "Objects", "File size", "Version"}},
        {CommunityGenomes, {"Name", "Description", "Reactions", "Timestamp", "User name", "Downloads", "Cells", "File size", "Version"}},
        {LocalSimulations, {"Name", "Description", "Timestamp", "File size"}},
    };
    for (auto const& testCase : cases) {
        // The column counts 11, 9 and 4 differ, so they are enough to name the failing case.
        SCOPED_TRACE(testCase.columns.size());
        showTable(testCase.workspace);
        EXPECT_EQ(testCase.columns, headerNames());
        // The first columns fit the screen.
        for (size_t column = 0; column < 4; ++column) {
            EXPECT_TRUE(drawnText().contains(testCase.columns[column])) << testCase.columns[column] << "\n" << drawnText().describe();
        }
    }
    showTable(Autosaves);
    EXPECT_FALSE(drawnText().contains("Description")) << "the autosaves hide the description column";
}

TEST_F(BrowserTableTests, cellsShowCountsSizesAndFolderTotals)
{
    // Thousands are cut off and not rounded, otherwise 1,234,567 objects would give 1,235 K. A
    // genome's count is shown in full. File sizes are divided by 1024: 2,048,000 bytes are 2,000
    // KB.
    EXPECT_EQ("1,234 K", _BrowserTableWidget::getObjectsText(1234567, NetworkResourceType_Simulation));
    EXPECT_EQ("1,234", _BrowserTableWidget::getObjectsText(1234, NetworkResourceType_Genome));
    EXPECT_EQ("2,000 KB", _BrowserTableWidget::getFileSizeText(2048000, NetworkResourceType_Simulation));
    EXPECT_EQ("999 Bytes", _BrowserTableWidget::getFileSizeText(999, NetworkResourceType_Genome));
    EXPECT_EQ("(1 sim)", _BrowserTableWidget::getFolderCountText(1, NetworkResourceType_Simulation));
    EXPECT_EQ("(12 genomes)", _BrowserTableWidget::getFolderCountText(12, NetworkResourceType_Genome));
    // The highest count comes first. Emojis 1 and 2 both have three reactions, and the lower
    // number goes first.
    EXPECT_EQ((std::vector<int>{7, 1, 2}), _BrowserTableWidget::getReactionOrder({{1, 3}, {2, 3}, {7, 5}}));

    showTable(FeaturedSimulations);
    for (auto const& text : {"Swarms", "(2 sims)", "Fish", "(1 sim)", "school", "fish", "2026-12-01 10:00:00", "ann"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text << "\n" << drawnText().describe();
    }
    showTable(CommunityGenomes);
    for (auto const& text : {"seed", "1,234"}) {
        EXPECT_TRUE(drawnText().contains(text)) << text;
    }
}

TEST_F(BrowserTableTests, foldersCollapseAndExpandFromTheNextFrameOn)
{
    showTable(FeaturedSimulations);
    ASSERT_TRUE(drawnText().contains("school"));
    // The folder's button stands right before its name.
    auto outer = drawnText().find("Swarms");
    ASSERT_TRUE(outer);
    // The point lies ten pixels left of the name and halfway down its text: with the text from y =
    // 100 to y = 116, the click goes to y = 108.
    clickAt(ImVec2(outer->first.x - 10, (outer->first.y + outer->second.y) / 2));
    runFrame();
    EXPECT_FALSE(drawnText().contains("school"));
    EXPECT_FALSE(drawnText().contains("birds"));
    EXPECT_TRUE(drawnText().contains("(2 sims)")) << "the collapsed folder keeps its row and its count";
    // Only the clicked folder is recorded, by its path of one part. What lies below it is hidden
    // without an entry of its own.
    EXPECT_EQ((std::set<FolderPath>{{"Swarms"}}), data()->getWorkspace(FeaturedSimulations).collapsedFolders);

    clickText(CollapsedIcon);
    runFrame();
    EXPECT_TRUE(drawnText().contains("birds"));
    EXPECT_TRUE(data()->getWorkspace(FeaturedSimulations).collapsedFolders.empty());
}

TEST_F(BrowserTableTests, sortingIsSharedByTheServerWorkspacesOfOneTypeOnly)
{
    showTable(CommunitySimulations);
    auto descendingByTime = NetworkResourceSortCriteria{{0, 2}};
    EXPECT_EQ(descendingByTime, data()->getWorkspace(CommunitySimulations).sortSpecs) << "the first frame sorts newest first";

    clickText("Downloads");
    runFrames(2);
    auto byDownloads = data()->getWorkspace(CommunitySimulations).sortSpecs;
    // One criterion is left: a click on another header replaces the sorting by time and does not
    // add to it.
    ASSERT_EQ(1u, byDownloads.size());
    EXPECT_EQ(5, byDownloads.front().first);
    EXPECT_EQ(byDownloads, data()->getWorkspace(FeaturedSimulations).sortSpecs);
    EXPECT_NE(byDownloads, data()->getWorkspace(LocalSimulations).sortSpecs);

    // A reference into the workspace, so that each call of downloads sees the current order, while
    // its result is a copy that later sorting does not touch.
    auto const& rawTOs = data()->getWorkspace(CommunitySimulations).rawTOs;
    ASSERT_EQ(3u, rawTOs.size());
    auto downloads = [&] {
        std::vector<int> result;
        for (auto const& rawTO : rawTOs) {
            result.emplace_back(rawTO->numDownloads);
        }
        return result;
    };
    auto first = downloads();
    clickText("Downloads");
    runFrames(2);
    auto second = downloads();
    // Only the counts are compared, so resources with equal counts may stand in either order.
    // Counts of 0, 0 and 4 after one click have to be 4, 0 and 0 after the other, whichever
    // direction comes first.
    std::ranges::reverse(second);
    EXPECT_EQ(first, second) << "a second click reverses the order";
}

TEST_F(BrowserTableTests, clickSelectsASecondClickDeselectsAndADoubleClickDownloads)
{
    showTable(CommunitySimulations);
    auto walker = drawnText().find("walker");
    ASSERT_TRUE(walker);
    // Right of the name, in the row's own area.
    ImVec2 rowPoint(walker->second.x + 120, (walker->first.y + walker->second.y) / 2);
    clickAt(rowPoint);
    runFrame();
    ASSERT_TRUE(data()->getSelectedTreeTO());
    EXPECT_EQ("18", data()->getSelectedTreeTO()->getLeaf().rawTO->id);
    // Past the double-click time.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    clickAt(rowPoint);
    runFrame();
    EXPECT_FALSE(data()->getSelectedTreeTO());
    EXPECT_TRUE(_environment._downloads.empty()) << "single clicks only select";

    moveMouse(rowPoint);
    runFrame();
    // Press and release each get a frame of their own, so that ImGui sees two separate clicks, and
    // no pause between them keeps them a double click.
    for (int click = 0; click < 2; ++click) {
        setMouseButton(ImGuiMouseButton_Left, true);
        runFrame();
        setMouseButton(ImGuiMouseButton_Left, false);
        runFrame();
    }
    ASSERT_EQ(1u, _environment._downloads.size());
    EXPECT_EQ("18", _environment._downloads.front().resourceId);
    EXPECT_EQ("walker", _environment._downloads.front().resourceName);
}

namespace
{
    // The colour is expected for the name as well as for the version of a row.
    struct VersionRow
    {
        std::string name;
        std::string version;
        BrowserColor const* color;
    };

    // Measured against the current version, 4.9.9 is older and 6.0.0 newer. An empty version is
    // muted like an outdated one. The huge number does not fit into 32 bits, and the last entry
    // would be taken for the current version by a reader that stops after the digits.
    std::vector<VersionRow> const VersionRows = {
        {"current", "5.0.0-beta.10", &BrowserColors::ResourceText},
        {"outdated", "4.9.9", &BrowserColors::MutedText},
        {"nameless", "", &BrowserColors::MutedText},
        {"newer", "6.0.0", &BrowserColors::NewerVersionText},
        // Versions that cannot be read: shown as given, neither outdated nor newer.
        {"onepart", "5", &BrowserColors::ResourceText},
        {"letters", "x", &BrowserColors::ResourceText},
        {"gamma", "5.0.0-gamma.1", &BrowserColors::ResourceText},
        {"huge", "99999999999.0.0", &BrowserColors::ResourceText},
        {"junk", "5.0.0-beta.10junk", &BrowserColors::ResourceText},
    };

    class BrowserTableVersionTests : public BrowserTableTests
    {
    protected:
        void setServerReplies() override
        {
            // The base sets the other replies first; the list set at the end then replaces its
            // resource list.
            BrowserTableTests::setServerReplies();
            std::string list = "[";
            for (size_t row = 0; row < VersionRows.size(); ++row) {
                list += row == 0 ? R"({"id": ")" : R"(,{"id": ")";
                list += std::to_string(100 + row);
                list += R"(", "userName": "bob", "simulationName": ")";
                list += VersionRows[row].name;
                list += R"(", "timestamp": "2026-12-0)";
                // The day is one digit after a fixed zero, so the nine rows use the days 01 to 09.
                // A tenth row would give 010, which is no valid date.
                list += std::to_string(1 + row);
                list += R"( 10:00:00", "likesByType": [], "numDownloads": 0, "workspace": 0, "type": 0, "version": ")";
                list += VersionRows[row].version;
                list += R"(", "description": "", "width": 100, "height": 50, "particles": 10, "contentSize": 2048})";
            }
            list += "]";
            _server().setReply("/getversionedsimulationlist", {.body = list});
        }
    };
}

TEST_F(BrowserTableVersionTests, everyVersionIsDrawnAsGivenAndOnlyReadableOnesAreOutdatedOrNewer)
{
    ASSERT_EQ(VersionRows.size(), data()->getWorkspace(CommunitySimulations).rawTOs.size());

    // The first glyph stands for the whole text. Without any glyph the result is zero, which does
    // not match a visible colour.
    auto colorOf = [this](std::pair<ImVec2, ImVec2> const& rect) {
        auto glyphs = drawnText().glyphsInside(rect.first, rect.second);
        return glyphs.empty() ? ImU32(0) : glyphs.front().color;
    };
    showTable(CommunitySimulations);
    runFrames(2);
    // The positions are kept because the names may be out of sight once the window is moved to
    // show the last columns. The move is sideways only, so the heights remain valid for finding
    // the rows again.
    std::map<std::string, std::pair<ImVec2, ImVec2>> nameRects;
    for (auto const& [name, version, color] : VersionRows) {
        auto nameRect = drawnText().find(name);
        ASSERT_TRUE(nameRect) << name << "\n" << drawnText().describe();
        EXPECT_EQ(color->getU32(), colorOf(*nameRect)) << name;
        nameRects.emplace(name, *nameRect);
    }

    showTable(CommunitySimulations, -500);
    runFrames(2);
    for (auto const& [name, version, color] : VersionRows) {
        // An empty version leaves no text to look for; the colour of that row's name has been
        // checked above.
        if (version.empty()) {
            continue;
        }
        SCOPED_TRACE(name);
        auto const& nameRect = nameRects.at(name);
        auto versionRects = drawnText().findAll(version);
        // The same text may be drawn in several places, so the match has to overlap the row's name
        // in height. With the name from 100 to 116, a text from 101 to 117 belongs to the row and
        // one from 120 to 136 does not.
        auto inRow = std::ranges::find_if(versionRects, [&](auto const& rect) { return rect.first.y < nameRect.second.y && rect.second.y > nameRect.first.y; });
        ASSERT_NE(versionRects.end(), inRow) << "the version is shown in its row as given\n" << drawnText().describe();
        EXPECT_EQ(color->getU32(), colorOf(*inRow));
    }
}
