/*
 * Runs the same tests against a table of ways to replace the world. A test first brings a tool
 * into a state that refers to the current world, then calls replace() of its parameter, and then
 * goes on with the input or the call that would have continued the old work. Some entries leave an
 * empty world and others keep its objects, so the tests take their reference values after the
 * replacement or add objects of their own to it. The services, the tools and the editor state are
 * singletons, which is why the fixture clears what could pass from one test to the next.
 */
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Editor/CreatorController.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/MultiplierWidget.h"

// The window's tools in the middle of their work while the world is replaced under them, in each way that the window,
// an agent or a refusal replaces it: the work ends, and nothing that the person did not draw in the new world gets into it.
namespace
{
    struct Replacement
    {
        // Serves both as the suffix of the test name and as the printed parameter. GoogleTest
        // requires such suffixes to be unique and to consist of letters, digits and underscores.
        std::string name;
        std::function<void()> replace;
    };

    // GoogleTest finds this overload through the namespace of Replacement and prints the name
    // instead of the raw bytes of the struct.
    void PrintTo(Replacement const& replacement, std::ostream* stream)
    {
        *stream << replacement.name;
    }

    // A world carried on as a resize or a mass operation over the whole world carries it on.
    void carryOn(IntVector2D const& worldSize)
    {
        auto facade = SimulationFacade::get();
        // Content, time step and parameters are read first because newSimulation replaces the
        // world they come from. The callback captures them by reference, so it has to run before
        // this function returns.
        auto const content = facade->getSimulationData();
        auto const timestep = facade->getCurrentTimestep();
        auto const parameters = facade->getSimulationParameters();
        SimulationSessionService::get().carryOnSimulation([&] {
            facade->newSimulation(timestep, worldSize, parameters);
            facade->setSimulationData(content);
        });
    }

    std::vector<Replacement> const Replacements = {
        {"load",
         [] {
             SimulationDesc desc;
             desc._worldSize = {200, 100};
             // A failing ASSERT leaves just this lambda; the test that called replace() records
             // the failure and goes on.
             ASSERT_EQ(std::nullopt, SimulationSessionService::get().loadSimulation(desc));
         }},
        {"new_simulation",
         [] {
             SimulationSessionService::get().createSimulation({.projectName = "new", .worldSize = {200, 100}});
         }},
        {"resize",
         [] {
             carryOn({240, 120});
         }},
        {"whole_world_mass_operation",
         [] {
             // The size stays at 200 x 100 and the content is the same, so nothing in the
             // dimensions or the objects gives the replacement away.
             carryOn({200, 100});
         }},
        {"flashback",
         [] {
             SimulationFlashbackService::get().createFlashback();
             SimulationFlashbackService::get().loadFlashback();
         }},
        {"step_back",
         [] {
             SimulationFlashbackService::get().stepForward();
             SimulationFlashbackService::get().stepBackward();
         }},
        {"refused_replacement_brought_back",
         [] { EXPECT_THROW(SimulationSessionService::get().replaceSimulation([] { throw std::runtime_error("refused"); }), std::runtime_error); }},
    };
}

class WorldReplacementTests
    : public EditorTest
    , public ::testing::WithParamInterface<Replacement>
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A flashback or a step kept from an earlier test could otherwise be brought back in this
        // one.
        SimulationFlashbackService::get().clear();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT leaves its points in the controller, so they are
        // dropped here in any case.
        CreatorController::get().clearPoints();
        EditorTest::TearDown();
    }

    size_t numObjects() const { return getWorld()._objects.size(); }
};

TEST_P(WorldReplacementTests, aPencilStrokeEndsAndDrawsNothingMore)
{
    EditorState::get().setTool(EditTool_Freehand);
    runFrame();
    moveMouse(toView({80, 30}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    moveMouse(toView({85, 30}));
    runFrame();
    // The stroke must already have drawn something, or its end could not be told from a stroke
    // that never began.
    ASSERT_GT(numObjects(), 0u);

    GetParam().replace();
    // Counted after the replacement, since a resize carries the objects of the stroke over while a
    // load leaves none.
    auto const objectsOfTheNewWorld = numObjects();
    for (float x : {90.0f, 95.0f, 100.0f}) {
        // The button is still down, so a stroke that had survived would draw along these
        // positions.
        moveMouse(toView({x, 40}));
        runFrame();
    }
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    EXPECT_EQ(objectsOfTheNewWorld, numObjects());
}

TEST_P(WorldReplacementTests, thePointsOfALineAreDropped)
{
    EditorState::get().setTool(EditTool_Line);
    runFrame();
    clickWorld({90, 40});
    clickWorld({110, 40});
    ASSERT_TRUE(CreatorController::get().hasPoints());

    GetParam().replace();
    EXPECT_FALSE(CreatorController::get().hasPoints());
    pressKey(GLFW_KEY_ENTER);
    // Both ways to finish the line are tried, the key and the direct call. Points that were left
    // would become objects; the clicks alone have made none, so the count has to be 0.
    CreatorController::get().finishPointTool();
    EXPECT_EQ(0u, numObjects());
}

TEST_P(WorldReplacementTests, aDragEndsAndMovesNothingOfTheNewWorld)
{
    setWorld(solidObjectsAt({{100, 50}}));
    moveMouse(toView({100, 50}));
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    moveMouse(toView({104, 50}));
    runFrame();

    GetParam().replace();
    // The new world gets a selected object of its own. A drag that went on would move whatever is
    // selected now, and this object would show it.
    _facade->addAndSelectSimulationData(solidObjectsAt({{60, 40}}));
    EditorState::get().updateSelection();
    auto const selectedBefore = _facade->getSelectedSimulationData(false);
    for (float x : {108.0f, 112.0f}) {
        moveMouse(toView({x, 55}));
        runFrame();
    }
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
    EXPECT_EQ(selectedBefore, _facade->getSelectedSimulationData(false));
}

TEST_P(WorldReplacementTests, theMultipliersUndoIsRefusedInWords)
{
    setWorld(solidObjectsAt({{40, 20}}));
    _facade->setSelection({40, 20}, 0.3f);
    EditorState::get().updateSelection();
    auto& grid = MultiplierWidget::get().getGridParameters();
    // The grid belongs to the singleton widget, so its values are saved and put back. This happens
    // before the next ASSERT, which could leave the test early.
    auto const gridBefore = grid;
    grid = {};
    grid._horizontalNumber = 2;
    grid._horizontalDistance = 10;
    MultiplierWidget::get().onBuild();
    // Brings the build to its end, so that its result and its undo are there before the world is
    // replaced.
    LongWorkController::get().finish();
    grid = gridBefore;
    ASSERT_TRUE(MultiplierWidget::get().isUndoAvailable());

    GetParam().replace();
    // As many objects selected as the build left: only the world tells them apart.
    _facade->addAndSelectSimulationData(solidObjectsAt({{150, 80}, {160, 80}}));
    EditorState::get().updateSelection();
    auto const worldBefore = getWorld();
    std::string const refusal = "The world has been replaced since the last multiplication, so it can no longer be undone.";
    EXPECT_EQ(refusal, MultiplierWidget::get().getUndoRefusal().value_or("")) << "the words on the disabled Undo";
    // Called directly although the button is disabled: the refusal has to hold in the method as
    // well, with the same words in the dialog and no change to the world.
    MultiplierWidget::get().onUndo();
    LongWorkController::get().finish();
    EXPECT_EQ(worldBefore, getWorld());
    EXPECT_TRUE(GenericMessageDialog::get().isOpen());
    EXPECT_EQ(refusal, GenericMessageDialog::get().getMessage());
}

INSTANTIATE_TEST_SUITE_P(Replacements, WorldReplacementTests, ::testing::ValuesIn(Replacements), [](auto const& info) { return info.param.name; });
