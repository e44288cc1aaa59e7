/*
 * Operates the rows of inspection windows for objects, cells, creatures, energy particles and
 * spawning points, and checks what arrives in the simulation. An edit typed or picked in a window
 * is corrected to its permitted range, written, and then read back through the facade rather than
 * from the window. Other tests cover the opposite duty: a window must not write when nothing was
 * edited, when an edit is not permitted or when its entity is gone. The two tests that set up the
 * replaced genome editor reset it at their end.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Editor/EditorState.h"
#include "InspectorTest.h"
#include "TestGuiAreas.h"

class InspectionWindowTests : public InspectorTest
{};

TEST_F(InspectionWindowTests, objectEditsReachTheSimulationCorrected)
{
    ContentDesc content;
    auto solid = createSolid(1, {20, 20}, 50);
    // The three neighbours lie one unit to the right, below and to the left of object 1, and each
    // gets a connection to it.
    content._objects = {solid, createSolid(2, {21, 20}), createSolid(3, {20, 21}), createSolid(4, {19, 20})};
    content.addConnection(id(1), id(2)).addConnection(id(1), id(3)).addConnection(id(1), id(4));
    setWorld(content);
    setSectionOpen("Solid", true);
    // The connection sections stay closed; their headers are enough to count them.
    for (auto const& header : {"Connection #1", "Connection #2", "Connection #3"}) {
        setSectionOpen(header, false);
    }
    inspectObject(1);
    for (auto const& header : {"Connection #1", "Connection #2", "Connection #3"}) {
        EXPECT_TRUE(drawnText().contains(header)) << header;
    }
    EXPECT_FALSE(drawnText().contains("Connection #4"));
    EXPECT_FALSE(drawnText().contains("Spawning point id"));

    // Values on both sides of the range 0 to 1 are typed: 1.5 becomes 1 and -0.3 becomes 0.
    typeIntoRow("Stiffness", "1.5");
    EXPECT_FLOAT_EQ(1.0f, getObject(1)._stiffness);
    typeIntoRow("Stiffness", "-0.3");
    EXPECT_FLOAT_EQ(0.0f, getObject(1)._stiffness);
    typeIntoRow("Energy", "-20");
    EXPECT_FLOAT_EQ(0.0f, getObject(1).getSolidRef()._energy);
    typeIntoRow("Energy", "1e30");
    EXPECT_FLOAT_EQ(ValueBounds::MaxEnergy, getObject(1).getSolidRef()._energy);
    // Typing into a row with several fields reaches the first one, here the x component.
    typeIntoRow("Velocity", "1e30");
    EXPECT_FLOAT_EQ(ValueBounds::VelocityComponent.max, getObject(1)._vel.x);
    typeIntoRow("Position", "33");
    EXPECT_FLOAT_EQ(33.0f, getObject(1)._pos.x);
    // Writing the object back must not cost it its connections, neither after a move nor after the
    // change of type that follows.
    EXPECT_EQ(3u, getObject(1)._connections.size());

    pickComboItem("Object type", "Fluid");
    // The fluid starts with its own energy of 100; the solid's energy, raised to the maximum
    // before, is not carried over.
    EXPECT_EQ((ObjectTypeDesc{FluidDesc{._energy = 100.0f, ._glow = 0}}), getObject(1)._type);
    EXPECT_EQ(3u, getObject(1)._connections.size());
}

TEST_F(InspectionWindowTests, anObjectWithoutCreatureCannotBecomeACell)
{
    ContentDesc content;
    content._objects = {createSolid(1, {20, 20}, 50)};
    setWorld(content);
    inspectObject(1);

    pickComboItem("Object type", "Cell");
    // The refused change leaves the object as it was, a solid with its energy of 50.
    EXPECT_EQ((ObjectTypeDesc{SolidDesc{._energy = 50.0f}}), getObject(1)._type);
    EXPECT_EQ("Only an object that belongs to a creature can be a cell.", GenericMessageDialog::get().getMessage());
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
}

TEST_F(InspectionWindowTests, theTitleNamesTheKindOfTheEntityAndFollowsAChangedObjectType)
{
    // The cell needs a creature, so the world is built around it and the other kinds are added
    // afterwards.
    auto content = createCreatureWorld(createCell(4, {50, 50}));
    auto fluid = createSolid(2, {40, 20});
    fluid._type = FluidDesc();
    auto freeCell = createSolid(3, {60, 20});
    freeCell._type = FreeCellDesc();
    content._objects.insert(content._objects.end(), {createSolid(1, {20, 20}), fluid, freeCell});
    content._energies = {createEnergy(5, {20, 80})};
    auto spawningPoint = SpawningPointDesc().id(id(6));
    spawningPoint._pos = {80, 80};
    content._spawningPoints = {spawningPoint};
    setWorld(content);

    // Pairs an entity's number with the words its window title has to begin with.
    struct Case
    {
        uint64_t number;
        std::string kind;
    };
    std::vector<Case> const cases = {{1, "Solid object"}, {2, "Fluid particle"}, {3, "Free cell"}, {4, "Cell"}, {5, "Energy particle"}, {6, "Spawning point"}};
    for (auto const& [number, kind] : cases) {
        inspectObject(number);
        EXPECT_TRUE(drawnText().contains(kind + " with id " + std::to_string(id(number)))) << kind;
        // Closing the window keeps the titles of earlier entities out of the text that the next
        // round searches.
        _controller.closeInspectionWindows();
        runFrame();
    }

    inspectObject(1);
    pickComboItem("Object type", "Fluid");
    EXPECT_EQ(ObjectType_Fluid, getObject(1).getObjectType());
    EXPECT_TRUE(drawnText().contains("Fluid particle with id " + std::to_string(id(1))));
    EXPECT_FALSE(drawnText().contains("Solid object with id " + std::to_string(id(1))));
    // The name used for the lookup depends on the id alone, not on the kind of object, so the
    // window is still found after its title has changed. Its height shows that it kept its size.
    auto window = findWindow(_InspectionWindow::getWindowName(id(1)));
    ASSERT_TRUE(window);
    EXPECT_FLOAT_EQ(static_cast<float>(WindowHeight), window->size.y);
}

TEST_F(InspectionWindowTests, anUnchangedWindowLeavesTheSimulationToItself)
{
    ContentDesc content;
    auto solid = createSolid(1, {20, 20});
    // At one unit per time step the object gets from x = 20 to 25 in five steps. The tolerance of
    // 0.5 is smaller than one step, so losing even a single step to a stale write would be
    // noticed.
    solid._vel = {1.0f, 0};
    content._objects = {solid};
    setWorld(content);
    inspectObject(1);

    // Each frame the simulation moves on; a window that wrote its cached copy would move the object back.
    for (int frame = 0; frame < 5; ++frame) {
        _facade->calcTimesteps(1);
        runFrame();
    }
    EXPECT_NEAR(25.0f, getObject(1)._pos.x, 0.5f);
}

TEST_F(InspectionWindowTests, anEditOfARemovedObjectClosesItsWindowAndWritesNothing)
{
    ContentDesc content;
    content._objects = {createSolid(1, {20, 20})};
    setWorld(content);
    inspectObject(1);
    // The object is removed without running a frame, so the window is still open with its old copy
    // when the typing starts.
    _facade->setSelectionInArea({1, 1}, {99, 99});
    _facade->removeSelectedObjects(false);

    typeIntoRow("Stiffness", "0.5");
    EXPECT_FALSE(_controller.hasInspectionWindows());
    // Writing the old copy must not bring the removed object back.
    EXPECT_TRUE(_facade->getSimulationData()._objects.empty());
}

TEST_F(InspectionWindowTests, energyParticleEditsAreWrittenAndKeptInRange)
{
    ContentDesc content;
    content._energies = {createEnergy(7, {30, 30})};
    setWorld(content);
    inspect(DescEditService::get().toEntities(_facade->getInspectedSimulationData({id(7)})));
    fitWindow(7);
    EXPECT_TRUE(drawnText().contains("Particle id"));

    typeIntoRow("Energy", "42");
    EXPECT_FLOAT_EQ(42.0f, _facade->getSimulationData()._energies.at(0)._energy);
    // The window shows the written value, with two decimals.
    EXPECT_TRUE(drawnText().contains("42.00"));
    typeIntoRow("Energy", "-3");
    EXPECT_FLOAT_EQ(0.0f, _facade->getSimulationData()._energies.at(0)._energy);
    typeIntoRow("Velocity", "0.5");
    EXPECT_FLOAT_EQ(0.5f, _facade->getSimulationData()._energies.at(0)._vel.x);

    // While typed, the field says what it takes instead; afterwards the world holds no more than that.
    startTypingIntoRow("Energy", "1e30");
    EXPECT_TRUE(drawnText().contains("Must lie between 0 and 16777216, taken as 16777216")) << drawnText().describe();
    // Enter ends the typing. The frames after it let the edit reach the simulation before it is
    // read.
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
    EXPECT_FLOAT_EQ(ValueBounds::MaxEnergy, _facade->getSimulationData()._energies.at(0)._energy);
    typeIntoRow("Velocity", "-1e30");
    // The velocity is limited in both directions, so a large negative value ends at -100 instead
    // of 0.
    EXPECT_FLOAT_EQ(-100.0f, _facade->getSimulationData()._energies.at(0)._vel.x);
}

TEST_F(InspectionWindowTests, cellPropertiesAreEditedAndCorrected)
{
    auto cellObject = createCell(1, {20, 20});
    // Starts in another state than the one picked below, so that the pick has something to change.
    cellObject.getCellRef()._cellState = CellState_Dying;
    cellObject.getCellRef()._constructor = ConstructorDesc();
    setWorld(createCreatureWorld(cellObject));
    setSectionOpen("Object", false);
    setSectionOpen("Cell", true);
    inspectObject(1);

    typeIntoRow("Usable energy", "-5");
    EXPECT_FLOAT_EQ(0.0f, getCell(1)._usableEnergy);
    pickComboItem("Cell state", "Ready");
    EXPECT_EQ(CellState_Ready, getCell(1)._cellState);
    EXPECT_TRUE(drawnText().contains("Constructor"));

    // The first click removes the constructor, the second creates a new one with starting values:
    // an interval of 100, one branch and one concatenation.
    clickCheckbox("Has constructor");
    runFrames(2);
    EXPECT_FALSE(getCell(1)._constructor);
    clickCheckbox("Has constructor");
    runFrames(2);
    // The following lines reach into the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(getCell(1)._constructor);
    EXPECT_EQ(std::optional(100), getCell(1)._constructor->_autoTriggerInterval);
    EXPECT_EQ(1, getCell(1)._constructor->_numBranches);
    EXPECT_EQ(1, getCell(1)._constructor->_numConcatenations);

    // The cell has a constructor again at this point. Changing to a void cell has to remove it
    // from the data, and both its checkbox and its section from the window.
    pickComboItem("Cell type", "Void");
    EXPECT_EQ(CellType_Void, getCell(1).getCellType());
    EXPECT_FALSE(getCell(1)._constructor);
    EXPECT_FALSE(drawnText().contains("Has constructor"));
    EXPECT_FALSE(drawnText().contains("Constructor"));
}

TEST_F(InspectionWindowTests, constructorValuesAreCorrectedBeforeTheyAreWritten)
{
    auto cellObject = createCell(1, {20, 20});
    auto constructor = ConstructorDesc();
    constructor._separation = true;
    // Three branches are set so that correcting the concatenations can be seen to leave them
    // alone.
    constructor._numBranches = 3;
    cellObject.getCellRef()._constructor = constructor;
    setWorld(createCreatureWorld(cellObject));
    setSectionOpen("Object", false);
    setSectionOpen("Cell", true);
    setSectionOpen("Properties##Cell", false);
    setSectionOpen("Constructor", true);
    inspectObject(1);
    EXPECT_TRUE(drawnText().contains("0: Body (root)")) << drawnText().describe();

    // The angle of 200 is cut to 180 and not wrapped around to -160.
    typeIntoRow("Construction angle", "200");
    EXPECT_FLOAT_EQ(180.0f, getCell(1)._constructor->_constructionAngle);
    // At least one concatenation is required, so 0 becomes 1.
    typeIntoRow("Concatenations", "0");
    EXPECT_EQ(1, getCell(1)._constructor->_numConcatenations);
    EXPECT_EQ(3, getCell(1)._constructor->_numBranches);
    // The number in front of the gene's name is the index that gets written.
    pickComboItem("Gene index", "1: Arm");
    EXPECT_EQ(1, getCell(1)._constructor->_geneIndex);
}

TEST_F(InspectionWindowTests, theCreatureWindowWritesTheWholeObjectWithACorrectedLineage)
{
    std::vector<std::pair<GenomeDesc, std::optional<int>>> openedTabs;
    // Records the genome and lineage handed to the genome editor. The callback refers to the local
    // vector and is therefore reset before the test ends.
    TestGuiAreas::get().genomeEditor.onOpenGenomeTab = [&](GenomeDesc const& genome, std::optional<int> const& lineageId) {
        openedTabs.emplace_back(genome, lineageId);
    };
    auto world = createCreatureWorld(createCell(1, {20, 20}));
    world._creatures.front()._accumulatedMutations = 2.5f;
    world._genomes.front()._resistanceToInjection = true;
    setWorld(world);
    // The second argument asks for the creature's window instead of the cell's; both are opened
    // through the id of the cell.
    inspect(DescEditService::get().toEntities(_facade->getInspectedSimulationData({id(1)})), true);
    fitWindow(1, 600);
    EXPECT_TRUE(drawnText().contains("2.500000"));
    EXPECT_TRUE(drawnText().contains("Yes"));

    // A negative lineage is raised to 0, while 12 is permitted and kept.
    typeIntoRow("Lineage id", "-3");
    EXPECT_EQ(0, _facade->getSimulationData()._creatures.at(0)._lineageId);
    typeIntoRow("Lineage id", "12");
    EXPECT_EQ(12, _facade->getSimulationData()._creatures.at(0)._lineageId);
    // The creature is written together with its object, which must replace the existing one and
    // not add a second.
    EXPECT_EQ(1u, _facade->getSimulationData()._objects.size());

    clickRowControl("Edit genome");
    ASSERT_EQ(1u, openedTabs.size());
    EXPECT_EQ("Test genome", openedTabs.front().first._name);
    // The tab receives the lineage 12 typed before, not the one the creature started with.
    EXPECT_EQ(std::optional(12), openedTabs.front().second);
    TestGuiAreas::reset();
}

TEST_F(InspectionWindowTests, spawningPointEditsAreClampedAndItsGenomeListIsEdited)
{
    auto genomeOf = [this](uint64_t number, std::string const& name) {
        auto result = createGenome(number);
        result._name = name;
        return result;
    };
    auto spawningPoint = SpawningPointDesc().id(id(1));
    spawningPoint._pos = {30, 30};
    spawningPoint._genomes = {
        SpawningPointGenomeDesc{genomeOf(600, "First"), 4, 2},
        SpawningPointGenomeDesc{genomeOf(601, "Middle"), 5, 0},
        SpawningPointGenomeDesc{genomeOf(602, "Last"), 6, 0}};
    ContentDesc content;
    content._spawningPoints = {spawningPoint};
    setWorld(content);
    // Held by reference, so each later assignment changes the genome that "Add current genome"
    // takes.
    auto& currentGenome = TestGuiAreas::get().genomeEditor.currentGenome;
    // Has the name of the spawning point's first genome but another id, which makes the two count
    // as equal when it is added.
    currentGenome = genomeOf(700, "First");
    inspect(DescEditService::get().toEntities(_facade->getInspectedSimulationData({id(1)})));
    fitWindow(1);
    // Reads the spawning point from the simulation on each call, so the checks see what was
    // written and not what the window shows.
    auto written = [this] { return _facade->getSimulationData()._spawningPoints.at(0); };

    // The radius of 25 is cut to 10, and the interval of 0 is raised to 1.
    typeIntoRow("Radius", "25");
    EXPECT_FLOAT_EQ(10.0f, written()._radius);
    typeIntoRow("Build interval", "0");
    EXPECT_EQ(1, written()._autoTriggerInterval);

    // The row for the maximum belongs to the collecting mode and must not be drawn before that
    // mode is picked.
    EXPECT_FALSE(drawnText().contains("Max genomes"));
    pickComboItem("Mode", "Collecting");
    EXPECT_EQ(SpawningPointMode_Collecting, written()._mode);
    EXPECT_TRUE(drawnText().contains("Max genomes"));
    EXPECT_TRUE(drawnText().contains("Color filter"));

    // The buttons carry the same symbol in every row, so the search for it yields only the column.
    // The height of the click comes from the text "Middle", which picks the row.
    auto middleRow = drawnText().find("Middle");
    auto removeButton = drawnText().find("\xef\x87\xb8");  // U+F1F8
    ASSERT_TRUE(middleRow && removeButton);
    clickAt({(removeButton->first.x + removeButton->second.x) / 2, (middleRow->first.y + middleRow->second.y) / 2});
    runFrames(2);
    ASSERT_EQ(2u, written()._genomes.size());
    // The neighbours have to survive in their old order, which shows that the right entry was
    // removed.
    EXPECT_EQ("First", written()._genomes.at(0)._genome._name);
    EXPECT_EQ("Last", written()._genomes.at(1)._genome._name);

    // Equal to the first entry apart from the id: its lineage is taken over.
    clickText("Add current genome");
    runFrames(2);
    ASSERT_EQ(3u, written()._genomes.size());
    // The added entry starts at generation 0, and its genome gets a new id instead of sharing that
    // of the editor's genome.
    auto const added = written()._genomes.at(2);
    EXPECT_EQ(4, added._lineageId);
    EXPECT_EQ(0, added._generation);
    EXPECT_NE(currentGenome._id, added._genome._id);

    // No entry equals this genome, so it needs a lineage of its own, different from the 4 and 6 in
    // the list.
    currentGenome = genomeOf(701, "New");
    clickText("Add current genome");
    runFrames(2);
    ASSERT_EQ(4u, written()._genomes.size());
    EXPECT_NE(4, written()._genomes.at(3)._lineageId);
    EXPECT_NE(6, written()._genomes.at(3)._lineageId);

    clickText("Clear");
    runFrames(2);
    EXPECT_TRUE(written()._genomes.empty());
    TestGuiAreas::reset();
}
