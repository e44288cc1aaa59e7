/*
 * Tests the statistics window on a small simulation: the correction of stored settings, the live
 * history, sorting by header clicks and the color filter, and finally the lookup of a lineage's
 * representative genome. Settings are observed by a round trip, as init() reads them and
 * shutdown() writes them back. The history grows in process(), at most one point per interval, so
 * tests that count points must let time pass between frames. Clicks are aimed at positions taken
 * from the text drawn last.
 */
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Windows/Statistics/RepresentativeGenome.h"
#include "Gui/Windows/Statistics/StatisticsWindow.h"
#include "SimulationGuiTest.h"

class StatisticsWindowTests : public SimulationGuiTest
{
protected:
    void SetUp() override
    {
        SimulationGuiTest::SetUp();
        startSimulation(0, {64, 32});
    }

    void showOn(StatisticsWindow& window)
    {
        show(window);
        window.setOn(true);
        runFrames(2);
    }

    // The live history takes a point at most every 50 ms.
    void runRecordingFrame()
    {
        // Slightly more than the interval, so that the following frame is due to take a point.
        // Frames run in quick succession could leave a time step unrecorded.
        std::this_thread::sleep_for(std::chrono::milliseconds(55));
        runFrame();
    }
};

TEST_F(StatisticsWindowTests, storedSettingsOutOfRangeAreCorrected)
{
    auto& settings = GlobalSettings::get();
    settings.setInt("windows.statistics.last steps", 5);
    settings.setFloat("windows.statistics.plot height", 1000);
    settings.setInt("windows.statistics.sort column", 20);
    settings.setInt("windows.statistics.timeline mode", 7);
    settings.setInt("windows.statistics.color filter", 4095);
    settings.setFloat("windows.statistics.timelines height", 10);
    // init() takes over and corrects the values, shutdown() stores the corrected ones. Without the
    // second call the settings would still hold what was written above.
    StatisticsWindow window;
    window.init();
    window.shutdown();

    EXPECT_EQ(1000, settings.getInt("windows.statistics.last steps", 0));
    EXPECT_FLOAT_EQ(300.0f, settings.getFloat("windows.statistics.plot height", 0));
    EXPECT_EQ(11, settings.getInt("windows.statistics.sort column", 0));
    EXPECT_EQ(1, settings.getInt("windows.statistics.timeline mode", 0));
    // 4095 has twelve bits set, of which the ten lowest remain: 1023 stands for all colors.
    EXPECT_EQ(1023, settings.getInt("windows.statistics.color filter", 0));
    // This lower bound depends on the scale of the interface, so the expected value is scaled as
    // well.
    EXPECT_FLOAT_EQ(GuiStyleService::get().scale(100), settings.getFloat("windows.statistics.timelines height", 0));

    // A stored filter without any color is read as all colors, although a click on the chip can
    // set it to 0 while the window is in use.
    settings.setInt("windows.statistics.color filter", 0);
    StatisticsWindow second;
    second.init();
    EXPECT_EQ(1023u, second.getColorFilter());
}

TEST_F(StatisticsWindowTests, theLiveHistoryGrowsWhileClosedStaysBoundedAndFollowsANewSimulation)
{
    StatisticsWindow window;
    window.init();
    // The window is processed but never switched on here, so the points come from a closed window.
    setContent([&window] { window.process(); });
    runFrame();
    EXPECT_EQ(1u, window.getLiveHistory().getPoints().size());

    for (uint64_t timestep = 30000; timestep <= 300000; timestep += 30000) {
        _facade->setCurrentTimestep(timestep);
        runRecordingFrame();
    }
    // Thinned before the last point came: 270,000 back to 180,000 lay in the window, 150,000 is its lead-in.
    auto const& points = window.getLiveHistory().getPoints();
    // Eleven points were taken, at 0 and at ten steps of 30,000. Six are left, from 150,000 to
    // 300,000.
    ASSERT_EQ(6u, points.size());
    EXPECT_EQ(150000.0, points.front().time);

    // Time jumps back from 300,000. The points at 270,000 and 300,000 lie in the future now and
    // go, the four up to 240,000 stay, and the new one makes five, so 240,000 occurs twice.
    _facade->setCurrentTimestep(240000);
    runRecordingFrame();
    EXPECT_EQ(240000.0, window.getLiveHistory().getPoints().back().time);
    EXPECT_EQ(5u, window.getLiveHistory().getPoints().size());

    // The new simulation has the same size as the old one and starts at time 0. Its first point
    // must stand alone, with nothing left of the earlier history.
    _facade->closeSimulation();
    _facade->newSimulation(0, {64, 32}, SimulationParameters());
    runRecordingFrame();
    ASSERT_EQ(1u, window.getLiveHistory().getPoints().size());
    EXPECT_EQ(0.0, window.getLiveHistory().getPoints().back().time);
}

TEST_F(StatisticsWindowTests, headerClicksSortByTheColumnAndFlipTheDirection)
{
    StatisticsWindow window;
    showOn(window);
    ASSERT_TRUE(drawnText().contains("All filtered (0)")) << drawnText().describe();

    struct Step
    {
        std::string header;
        int expectedColumn;
        bool expectedAscending;
    };
    // The steps build on each other: a second click on the same header flips the direction. A
    // newly chosen column starts with its own direction, ascending for "Lineage" and
    // "Customizations", descending for "Avg cells".
    std::vector<Step> const steps = {
        {"Lineage", 0, true},
        {"Lineage", 0, false},
        {"Avg cells", 3, false},
        {"Avg cells", 3, true},
        {"Customizations", 1, true},
    };
    for (auto const& [header, expectedColumn, expectedAscending] : steps) {
        // In the row of the table's headers: the counts above it and the plot below it may name the same words.
        auto headerRow = drawnText().find("Customizations");
        // The row is looked up anew for each step, as positions are only valid for the frame drawn
        // last.
        ASSERT_TRUE(headerRow) << drawnText().describe();
        auto rowY = (headerRow->first.y + headerRow->second.y) / 2;
        auto shown = drawnText().findAll(header);
        auto inRow = std::ranges::find_if(shown, [&](auto const& rect) { return rect.first.y <= rowY && rowY <= rect.second.y; });
        // Guards the access below: without a match in the row the iterator is the end of the list.
        ASSERT_NE(shown.end(), inRow) << header << " in " << drawnText().describe();
        clickAt({(inRow->first.x + inRow->second.x) / 2, rowY});
        EXPECT_EQ(expectedColumn, window.getSortColumn()) << header;
        EXPECT_EQ(expectedAscending, window.getSortAscending()) << header;
    }
}

TEST_F(StatisticsWindowTests, theAllChipSwitchesBetweenAllAndNoColors)
{
    StatisticsWindow window;
    showOn(window);
    // "All filtered" of the table comes later in the frame: find the chip right of the filter's help marker.
    auto helpMarker = drawnText().find("\uf059");
    ASSERT_TRUE(helpMarker) << drawnText().describe();
    // The chip's text is not unique, so its place is derived from the marker: a scaled distance to
    // the right of it, at the same middle height. The scaling keeps the click on target at other
    // interface scales.
    ImVec2 chip{helpMarker->second.x + GuiStyleService::get().scale(12) + GuiStyleService::get().scale(10), (helpMarker->first.y + helpMarker->second.y) / 2};
    clickAt(chip);
    EXPECT_EQ(0u, window.getColorFilter());
    clickAt(chip);
    EXPECT_EQ(1023u, window.getColorFilter());
}

TEST_F(StatisticsWindowTests, theRepresentativeOfALineageLeadsToItsCreaturesGenomeUntilItIsGone)
{
    GenomeDesc genome;
    genome._name = "Represented";
    genome._genes.resize(1);
    genome._genes[0]._nodes.resize(2);
    _facade->addAndSelectSimulationData(GenomeDescEditService::get().createSeed(genome, {20, 10}, 0, false));
    // Read back from the simulation, so that the ids used below are the ones it holds.
    auto world = _facade->getSimulationData();
    // Objects can be of other types than cells, and only a cell leads to a creature.
    auto cell = std::find_if(world._objects.begin(), world._objects.end(), [](auto const& object) { return std::holds_alternative<CellDesc>(object._type); });
    ASSERT_NE(world._objects.end(), cell);

    // The id of one cell is enough: the lookup goes from the cell to its creature and returns that
    // creature's genome and lineage.
    auto representative = findRepresentativeGenome(_facade->getInspectedSimulationData({cell->_id}), cell->_id);
    ASSERT_TRUE(representative);
    EXPECT_EQ("Represented", representative->genome._name);
    EXPECT_EQ(genome._genes, representative->genome._genes);
    EXPECT_EQ(world.getCreatureRef(cell->getCellRef()._creatureId)._lineageId, representative->lineageId);

    // An id that no object has stands for a representative that is gone. The lookup then returns
    // an empty result instead of failing.
    EXPECT_FALSE(findRepresentativeGenome(_facade->getInspectedSimulationData({cell->_id + 1000}), cell->_id + 1000));
}
