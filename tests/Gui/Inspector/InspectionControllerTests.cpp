/*
 * Checks which windows the controller opens for a selection, where it places them, and when it
 * refreshes or closes them. The tests fill a world, select an area of it and let the controller
 * inspect the selection, or hand it entities directly; then they compare the list of open windows
 * and the drawn text. Changes made behind a window's back show up only after a refresh, hence the
 * runs of RefreshPeriod frames. Genomes take another path: they go to the genome editor, whose
 * opening call is replaced by a recording callback.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "Data/DescriptionServices/DescEditService.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Inspector/InspectedGenomes.h"
#include "Gui/Inspector/InspectionWindow.h"
#include "InspectorTest.h"
#include "TestGuiAreas.h"

namespace
{
    // Keeps the controller's order, so comparing the result with a list of ids checks the order of
    // the windows as well.
    std::vector<uint64_t> windowIds(InspectionController const& controller)
    {
        std::vector<uint64_t> result;
        for (auto const& window : controller.getInspectionWindows()) {
            result.emplace_back(window->getEntityId());
        }
        return result;
    }

}

class InspectionControllerTests : public InspectorTest
{
protected:
    // Selects in the simulation first and then lets EditorState catch up. The canInspect queries
    // in these tests are asked after that second step.
    void selectAll()
    {
        _facade->setSelectionInArea({1, 1}, {99, 99});
        EditorState::get().updateSelection();
    }

    // Translates the small numbers used in the tests into entity ids, in the given order.
    std::vector<uint64_t> ids(std::vector<uint64_t> const& numbers) const
    {
        std::vector<uint64_t> result;
        for (auto number : numbers) {
            result.emplace_back(id(number));
        }
        return result;
    }

    // The particles are put into the world, so that the refresh keeps their windows.
    std::vector<EntityDesc> energyEntities(uint64_t firstNumber, int count)
    {
        // Starts from the current world because setWorld replaces everything; particles of earlier
        // calls would otherwise vanish and their windows with them.
        auto world = _facade->getSimulationData();
        std::vector<EntityDesc> result;
        for (int index = 0; index < count; ++index) {
            auto energy = createEnergy(firstNumber + index, {10.0f + index, 20.0f});
            // A particle that exists already is not added twice but is still returned, so
            // overlapping calls yield overlapping ids. Its returned position can differ from the
            // one in the world: number 110 lies at x = 20 after energyEntities(100, 15), yet
            // energyEntities(110, 10) returns it at x = 10.
            if (std::none_of(world._energies.begin(), world._energies.end(), [&](auto const& existing) { return existing._id == energy._id; })) {
                world._energies.emplace_back(energy);
            }
            result.emplace_back(energy);
        }
        setWorld(world);
        return result;
    }

    // Lets the dialog appear, compares its text, and confirms it; the frames afterwards give it
    // time to close before the test goes on.
    void confirmMessage(std::string const& expected)
    {
        runFrames(2);
        EXPECT_EQ(expected, GenericMessageDialog::get().getMessage());
        clickText("OK");
        runFrames(3);
    }
};

TEST_F(InspectionControllerTests, inspectObjectsOpensObjectsBeforeEnergyParticlesAndNeverSpawningPoints)
{
    ContentDesc content;
    content._objects = {createSolid(1, {20, 20}), createSolid(2, {30, 20})};
    content._energies = {createEnergy(3, {40, 20})};
    content._spawningPoints = {SpawningPointDesc().id(id(4))};
    content._spawningPoints.front()._pos = {50, 20};
    setWorld(content);
    selectAll();
    ASSERT_TRUE(_controller.canInspectObjects());
    ASSERT_TRUE(_controller.canInspectSpawningPoints());

    // The selection also holds the particle and the spawning point, but as long as objects are
    // selected only those get windows.
    _controller.inspectSelectedObjects();
    EXPECT_EQ(ids({1, 2}), windowIds(_controller));

    _controller.closeInspectionWindows();
    // This area holds nothing but the particle at (40, 20), which now gets its window.
    _facade->setSelectionInArea({35, 15}, {45, 25});
    _controller.inspectSelectedObjects();
    EXPECT_EQ(ids({3}), windowIds(_controller));

    selectAll();
    // Opening adds to the windows that are there: the particle's window stays in front of the new
    // one.
    _controller.inspectSelectedSpawningPoints();
    EXPECT_EQ(ids({3, 4}), windowIds(_controller));
    runFrame();
    EXPECT_TRUE(drawnText().contains("Spawning point with id " + std::to_string(id(4))));
    EXPECT_TRUE(drawnText().contains("Energy particle with id " + std::to_string(id(3))));
}

TEST_F(InspectionControllerTests, atMostTwentyDistinctEntitiesAreInspected)
{
    inspect(energyEntities(100, 15));

    // 5 of the 10 are inspected already: 20 distinct ids.
    auto entities = energyEntities(110, 10);
    EXPECT_TRUE(_controller.openInspectionWindows(entities, false));
    EXPECT_EQ(20u, _controller.getInspectionWindows().size());
    // The same ten again, with the other value of the flag: they are inspected already, so the
    // full list of twenty neither grows nor causes a refusal.
    EXPECT_TRUE(_controller.openInspectionWindows(entities, true));
    EXPECT_EQ(20u, _controller.getInspectionWindows().size());

    _controller.closeInspectionWindows();
    runFrame();
    inspect(energyEntities(100, 15));
    // Numbers 100 to 114 are open and 111 to 120 are requested, which makes 21 distinct ids. The
    // request is refused as a whole: none of the six new particles gets a window.
    EXPECT_FALSE(_controller.openInspectionWindows(energyEntities(111, 10), false));
    EXPECT_EQ(15u, _controller.getInspectionWindows().size());
}

TEST_F(InspectionControllerTests, tooManySelectedObjectsShowTheMessageAndOpenNothing)
{
    ContentDesc content;
    // 21 objects are one more than allowed. They lie at x = 5 to 85, all inside the area that
    // selectAll covers.
    for (int index = 0; index < 21; ++index) {
        content._objects.emplace_back(createSolid(1 + index, {5.0f + 4.0f * index, 50}));
    }
    setWorld(content);
    selectAll();
    _controller.inspectSelectedObjects();
    EXPECT_FALSE(_controller.hasInspectionWindows());
    confirmMessage("Too many objects are selected for inspection. A maximum of 20 objects are allowed.");
}

TEST_F(InspectionControllerTests, newWindowsArePlacedNearTheirEntitiesInsideTheViewAndOffEachOther)
{
    // View position of world (x, y): ((x - 50) * 4 + 512, (y - 50) * 4 + 320). A window's place lies 40 right of
    // and below its entity, inside [40, view size - 450 x 500] so that the largest window stays in the view.
    ContentDesc content;
    content._energies = {createEnergy(1, {40, 0}), createEnergy(2, {99, 99}), createEnergy(3, {99, 99}), createEnergy(4, {99, 99})};
    setWorld(content);
    inspect({createEnergy(1, {40, 0})});
    // The entity appears at (472, 120), so its window would go to (512, 160); the lower limit of
    // the view, 640 - 500, pulls y up to 140.
    EXPECT_EQ((RealVector2D{472 + 40, 140}), _controller.getInspectionWindows().at(0)->getInitialPos());

    _controller.closeInspectionWindows();
    runFrame();
    inspect({createEnergy(2, {99, 99})});
    // Here both coordinates are limited: the entity appears at (708, 516), and the wanted (748,
    // 556) becomes (574, 140).
    EXPECT_EQ((RealVector2D{1024 - 450, 640 - 500}), _controller.getInspectionWindows().at(0)->getInitialPos());

    // Coinciding entities: the later ones go down the cascade, which starts again at the top where it would
    // leave the view.
    inspect({createEnergy(3, {99, 99}), createEnergy(4, {99, 99})});
    auto const& windows = _controller.getInspectionWindows();
    ASSERT_EQ(3u, windows.size());
    for (size_t index = 0; index < windows.size(); ++index) {
        auto pos = windows.at(index)->getInitialPos();
        EXPECT_GE(pos.x, 40) << index;
        EXPECT_GE(pos.y, 40) << index;
        EXPECT_LE(pos.x, 1024 - 450) << index;
        EXPECT_LE(pos.y, 640 - 500) << index;
        // Compares each pair once. Windows that lie at least 20 apart leave a part of the covered
        // one visible.
        for (size_t other = 0; other < index; ++other) {
            auto otherPos = windows.at(other)->getInitialPos();
            EXPECT_GE(std::hypot(pos.x - otherPos.x, pos.y - otherPos.y), 20) << index << " on " << other;
        }
    }
    // One more step of 40 from (574, 140) would end at (614, 180), outside the limits, so this
    // window starts again at the top, at y = 40. The next one follows a step further right and
    // down.
    EXPECT_EQ((RealVector2D{100, 40}), windows.at(1)->getInitialPos());
    EXPECT_EQ((RealVector2D{140, 80}), windows.at(2)->getInitialPos());

    auto window = findWindow(_InspectionWindow::getWindowName(id(2)));
    ASSERT_TRUE(window);
    EXPECT_FLOAT_EQ(1024 - 450, window->pos.x);
    EXPECT_FLOAT_EQ(640 - 500, window->pos.y);
    EXPECT_FLOAT_EQ(350, window->size.x);
    EXPECT_FLOAT_EQ(180, window->size.y);
}

TEST_F(InspectionControllerTests, windowsFollowTheSimulationAndCloseWhenTheirEntityIsGone)
{
    ContentDesc content;
    content._objects = {createSolid(1, {20, 20}, 50), createSolid(2, {80, 80}, 60)};
    setWorld(content);
    inspect(DescEditService::get().toEntities(_facade->getInspectedSimulationData(ids({1, 2}))));

    ObjectEntityDesc changed;
    changed._object = getObject(1);
    changed._object.getSolidRef()._energy = 75;
    // The change goes past the window, straight into the simulation, so the new energy can reach
    // the editor's copy only through the refresh.
    _facade->changeObject(changed);
    runFrames(InspectionController::RefreshPeriod);
    auto shown = std::get<ObjectEntityDesc>(EditorState::get().getInspectedEntity(id(1)));
    EXPECT_FLOAT_EQ(75, shown._object.getSolidRef()._energy);

    // Removes object 2 at (80, 80) and leaves object 1 at (20, 20) alone.
    _facade->setSelectionInArea({75, 75}, {85, 85});
    _facade->removeSelectedObjects(false);
    // The refresh that drops the window may fall on the last of these frames, which still drew it.
    runFrames(InspectionController::RefreshPeriod + 1);
    EXPECT_EQ(ids({1}), windowIds(_controller));
    EXPECT_FALSE(EditorState::get().isEntityInspected(id(2)));
    EXPECT_FALSE(drawnText().contains("Solid object with id " + std::to_string(id(2))));
}

// A loaded world may hold another entity under an inspected id: the window would show it as if it were the same.
TEST_F(InspectionControllerTests, windowsCloseWhenAnotherSimulationReplacesTheirs)
{
    ContentDesc content;
    content._objects = {createSolid(1, {20, 20}, 50)};
    setWorld(content);
    inspect(DescEditService::get().toEntities(_facade->getInspectedSimulationData(ids({1}))));
    // Restoring the state just saved replaces the simulation's content too, but it is still the
    // same simulation, so the window has to survive.
    SimulationFlashbackService::get().createFlashback();
    SimulationFlashbackService::get().loadFlashback();
    runFrame();
    EXPECT_EQ(ids({1}), windowIds(_controller)) << "a flashback brings back the same entity";

    SimulationDesc loaded;
    loaded._worldSize = _facade->getWorldSize();
    // The loaded object has the id of the inspected one but another place and energy. An id lookup
    // alone would find it and keep the window.
    loaded._content._objects = {createSolid(1, {70, 70}, 90)};
    ASSERT_EQ(std::nullopt, SimulationSessionService::get().loadSimulation(loaded));
    // A single frame has to be enough; the window may not wait for the next periodic refresh.
    runFrame();
    EXPECT_TRUE(windowIds(_controller).empty());
    EXPECT_FALSE(EditorState::get().isEntityInspected(id(1)));
}

TEST_F(InspectionControllerTests, outsideEditModeWindowsAreNeitherDrawnNorRefreshed)
{
    ContentDesc content;
    content._objects = {createSolid(1, {20, 20})};
    setWorld(content);
    inspectObject(1);
    auto title = "Solid object with id " + std::to_string(id(1));
    EXPECT_TRUE(drawnText().contains(title));

    EditorController::get().setEditMode(false);
    _facade->setSelectionInArea({1, 1}, {99, 99});
    _facade->removeSelectedObjects(false);
    // Two full periods pass although the object is gone. The window surviving them shows that no
    // refresh took place, not merely that none was due.
    runFrames(2 * InspectionController::RefreshPeriod);
    EXPECT_FALSE(drawnText().contains(title));
    EXPECT_TRUE(_controller.hasInspectionWindows());

    // Back in edit mode the refresh resumes, finds the object missing and closes the window.
    EditorController::get().setEditMode(true);
    runFrames(InspectionController::RefreshPeriod);
    EXPECT_FALSE(_controller.hasInspectionWindows());
}

TEST_F(InspectionControllerTests, inspectCreaturesOpensOneWindowPerCreatureAtItsEarliestSelectedHeadCell)
{
    // Builds a cell at y = 50 with the three values that decide which cell of a creature gets the
    // window.
    auto cellAt = [this](uint64_t number, float x, bool headCell, int branch, int concatenation) {
        auto result = createCell(number, {x, 50});
        auto& cell = result.getCellRef();
        cell._headCell = headCell;
        cell._branchIndex = branch;
        cell._concatenationIndex = concatenation;
        return result;
    };
    ContentDesc content;
    content.addCreature(
        {cellAt(1, 10, true, 1, 0), cellAt(2, 11, true, 0, 2), cellAt(3, 12, true, 0, 1), cellAt(4, 13, false, 0, 0)}, createCreature(500), createGenome(600));
    // The second creature's head cell lies apart from its selected cell.
    content.addCreature({cellAt(5, 60, false, 0, 0), cellAt(6, 90, true, 0, 0)}, createCreature(501), createGenome(601));
    content.addConnection(id(1), id(2)).addConnection(id(2), id(3)).addConnection(id(3), id(4));
    setWorld(content);

    // The area itself holds only cells 4 and 5. Cells 1 to 3 join the selection through their
    // connections, while cell 6 has none and stays out. Cell 4 is no head cell; among the others
    // the branch is compared before the concatenation, so (0, 1) of cell 3 comes before (0, 2) of
    // cell 2 and (1, 0) of cell 1. The second creature has no selected head cell and gets no
    // window.
    _facade->setSelectionInArea({12.5f, 45}, {61, 55});
    EditorState::get().updateSelection();
    ASSERT_TRUE(_controller.canInspectCreatures());
    _controller.inspectSelectedCreatures();
    EXPECT_EQ(ids({3}), windowIds(_controller));
    runFrame();
    auto window = findWindow(_InspectionWindow::getWindowName(id(3)));
    ASSERT_TRUE(window);
    EXPECT_FLOAT_EQ(330, window->size.x);
    EXPECT_FLOAT_EQ(295, window->size.y);
}

TEST_F(InspectionControllerTests, distinctGenomesKeepTheLineageOnlyWhenAllTheirCreaturesShareIt)
{
    struct Case
    {
        std::vector<int> lineages;
        std::optional<int> expectedLineage;
    };
    // The differing lineage comes last in one case and first in another. With 7, 4, 4 the lineage
    // is lost at the second creature, and the third must not fill it in again with 4.
    for (auto const& [lineages, expectedLineage] : std::vector<Case>{{{4, 4, 7}, std::nullopt}, {{4, 4, 4}, 4}, {{7, 4, 4}, std::nullopt}}) {
        ContentDesc content;
        for (size_t index = 0; index < lineages.size(); ++index) {
            // Equal genomes apart from the id.
            content.addCreature({createCell(10 + index, {10, 10})}, createCreature(20 + index, lineages.at(index)), createGenome(30 + index));
        }
        auto genomes = collectInspectedGenomes(content);
        ASSERT_EQ(1u, genomes.size());
        // The merged genome stands for several ids, so it carries 0 instead of one of them.
        EXPECT_EQ(0u, genomes.front().genome._id);
        EXPECT_EQ(expectedLineage, genomes.front().lineageId) << lineages.at(2);
    }

    ContentDesc content;
    content.addCreature({createCell(10, {10, 10})}, createCreature(20, 3), createGenome(30));
    auto otherGenome = createGenome(31);
    otherGenome._name = "Other";
    content.addCreature({createCell(11, {10, 10})}, createCreature(21, 5), otherGenome);
    // A genome without creatures has no lineage; equal to a genome with one, the merged entry has none either.
    content._genomes.emplace_back(createGenome(32));
    auto genomes = collectInspectedGenomes(content);
    // Genomes 30 and 32 differ only in their ids and form the first entry; "Other" stays separate
    // and keeps the lineage 5 of its only creature.
    ASSERT_EQ(2u, genomes.size());
    EXPECT_EQ(std::nullopt, genomes.at(0).lineageId);
    EXPECT_EQ(std::optional(5), genomes.at(1).lineageId);
}

TEST_F(InspectionControllerTests, inspectGenomesOpensEachDistinctGenomeInTheGenomeEditor)
{
    std::vector<std::pair<GenomeDesc, std::optional<int>>> openedTabs;
    // The callback writes into a local vector, so it has to be removed by the reset at the end
    // before that vector goes out of scope.
    TestGuiAreas::get().genomeEditor.onOpenGenomeTab = [&](GenomeDesc const& genome, std::optional<int> const& lineageId) {
        openedTabs.emplace_back(genome, lineageId);
    };
    ContentDesc content;
    content.addCreature({createCell(1, {20, 20})}, createCreature(500, 4), createGenome(600));
    content.addCreature({createCell(2, {30, 20})}, createCreature(501, 4), createGenome(601));
    setWorld(content);
    selectAll();

    // Both creatures carry the same genome under different ids and share lineage 4, so a single
    // tab is opened.
    _controller.inspectSelectedGenomes();
    ASSERT_EQ(1u, openedTabs.size());
    EXPECT_EQ("Test genome", openedTabs.front().first._name);
    EXPECT_EQ(0u, openedTabs.front().first._id);
    EXPECT_EQ(std::optional(4), openedTabs.front().second);
    EXPECT_FALSE(_controller.hasInspectionWindows());

    openedTabs.clear();
    ContentDesc manyGenomes;
    for (int index = 0; index < 21; ++index) {
        auto genome = createGenome(600 + index);
        // Distinct names keep the 21 genomes from being merged, which would bring them below the
        // limit of 20.
        genome._name = "Genome " + std::to_string(index);
        manyGenomes.addCreature({createCell(1 + index, {4.0f + 4.0f * index, 20})}, createCreature(500 + index), genome);
    }
    setWorld(manyGenomes);
    selectAll();
    _controller.inspectSelectedGenomes();
    EXPECT_TRUE(openedTabs.empty());
    confirmMessage("Too many genomes are selected for inspection. A maximum of 20 genomes are allowed.");
    TestGuiAreas::reset();
}
