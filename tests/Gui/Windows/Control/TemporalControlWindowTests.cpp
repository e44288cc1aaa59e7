/*
 * Clicks the buttons, toggles and slider of the temporal control window and checks what reaches
 * the simulation facade and the flashback service. The fixture loads three solids, clears the step
 * history and then shows the window. Run, pause and the toggles are checked right after the click,
 * whereas steps and flashbacks get further frames first.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Gui/Windows/Control/TemporalControlWindow.h"
#include "SimulationGuiTest.h"

namespace
{
    auto const IconPlay = "\uf04b";
    auto const IconPause = "\uf04c";
    auto const IconStepBack = "\uf053";
    auto const IconStepForward = "\uf054";
    auto const IconCreateFlashback = "\uf030";
    auto const IconLoadFlashback = "\uf0e2";

    // Sets the solids in a row, 5 apart: a count of 3 gives ids 100 to 102 at x = 10, 15 and 20.
    // The flashback test tells its two worlds apart by the count.
    ContentDesc createSolids(int count)
    {
        ContentDesc result;
        for (int index = 0; index < count; ++index) {
            ObjectDesc object(false);
            object._id = 100 + index;
            object._pos = {10.0f + 5.0f * static_cast<float>(index), 16.0f};
            object._type = SolidDesc{1.0f};
            result._objects.emplace_back(object);
        }
        return result;
    }
}

class TemporalControlWindowTests : public SimulationGuiTest
{
protected:
    void SetUp() override
    {
        SimulationGuiTest::SetUp();
        storeWindowPlacement("windows.temporal control", {683, 247}, {341, 393});
        startSimulation(0, {64, 32});
        _facade->setSimulationData(createSolids(3));
        // The service is shared between tests; steps left in it would give the back button
        // something to restore at timestep 0.
        SimulationFlashbackService::get().clearHistory();
        show(_window);
    }

    TemporalControlWindow _window;
};

TEST_F(TemporalControlWindowTests, runAndPauseSwitchTheSimulationAndDisableEachOther)
{
    clickText(IconPlay);
    EXPECT_TRUE(_facade->isSimulationRunning());
    runFrame();
    auto timestep = _facade->getCurrentTimestep();
    // Both buttons are disabled during a run, so neither click may stop the simulation.
    clickText(IconStepForward);
    clickText(IconPlay);
    EXPECT_TRUE(_facade->isSimulationRunning());

    clickText(IconPause);
    EXPECT_FALSE(_facade->isSimulationRunning());
    // How many timesteps the run got through is not fixed, so only a step backwards would be an
    // error.
    EXPECT_GE(_facade->getCurrentTimestep(), timestep);
    clickText(IconPause);
    EXPECT_FALSE(_facade->isSimulationRunning());
}

// Each step is long work, which starts in the frame after the click and, on a small world, ends in it.
TEST_F(TemporalControlWindowTests, singleStepsGoForwardAndBackInTheFrameAfterTheClick)
{
    clickText(IconStepForward);
    runFrame();
    clickText(IconStepForward);
    runFrame();
    EXPECT_EQ(2u, _facade->getCurrentTimestep());

    clickText(IconStepBack);
    runFrames(4);
    EXPECT_EQ(1u, _facade->getCurrentTimestep());
    clickText(IconStepBack);
    runFrames(4);
    EXPECT_EQ(0u, _facade->getCurrentTimestep());
    // The history is empty now: the button is disabled.
    clickText(IconStepBack);
    runFrames(4);
    EXPECT_EQ(0u, _facade->getCurrentTimestep());
}

TEST_F(TemporalControlWindowTests, loadingTheFlashbackRestoresTheSavedTimestepAndWorld)
{
    // Nothing is saved yet, and the click must not bring a flashback into being.
    clickText(IconLoadFlashback);
    runFrames(4);
    EXPECT_FALSE(SimulationFlashbackService::get().flashbackExists());

    _facade->calcTimesteps(4);
    clickText(IconCreateFlashback);
    runFrames(4);
    ASSERT_TRUE(SimulationFlashbackService::get().flashbackExists());

    // Time and world both move away from the saved state, to one solid and three timesteps
    // further, so a restore that brings back just one of them fails.
    _facade->calcTimesteps(3);
    _facade->setSimulationData(createSolids(1));
    clickText(IconLoadFlashback);
    runFrames(4);
    EXPECT_EQ(4u, _facade->getCurrentTimestep());
    EXPECT_EQ(3u, _facade->getSimulationData()._objects.size());
}

TEST_F(TemporalControlWindowTests, slowDownSendsTheSliderValueAndFollowsLimitsSetElsewhere)
{
    EXPECT_TRUE(drawnText().contains("100 TPS"));
    clickToggle("Slow down");
    EXPECT_EQ(std::optional(100), _facade->getTpsRestriction());
    clickToggle("Slow down");
    EXPECT_EQ(std::nullopt, _facade->getTpsRestriction());

    // A limit set at the facade reaches the slider with the next frame. The slider keeps the 37
    // while the limit is off, so switching on again sends 37 and not the first 100.
    _facade->setTpsRestriction(37);
    runFrame();
    EXPECT_TRUE(drawnText().contains("37 TPS"));
    clickToggle("Slow down");
    EXPECT_EQ(std::nullopt, _facade->getTpsRestriction());
    clickToggle("Slow down");
    EXPECT_EQ(std::optional(37), _facade->getTpsRestriction());

    auto slider = findTextCenter("37 TPS");
    ASSERT_TRUE(slider);
    // Dear ImGui turns a slider into a text field on Ctrl+click. Selecting all then makes the
    // typed digits replace the old value.
    setModifiers(true);
    clickAt(*slider);
    setModifiers(false);
    pressKey(GLFW_KEY_A, true);
    typeCharacters("5000");
    pressKey(GLFW_KEY_ENTER);
    runFrame();
    // The typed 5000 is cut to 1000 before it is sent.
    EXPECT_EQ(std::optional(1000), _facade->getTpsRestriction());

    clickToggle("Sync with rendering");
    EXPECT_TRUE(_facade->isSyncSimulationWithRendering());
    clickToggle("Sync with rendering");
    EXPECT_FALSE(_facade->isSyncSimulationWithRendering());
}
