#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "GuiTestHarness.h"

class NewSimulationDialogTests : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        _facade = SimulationFacade::get();
        auto parameters = SimulationParameters();
        parameters.externalEnergyAmount.baseValue = 1234;
        parameters.customizationSigma.baseValue = 0.25f;
        _facade->newSimulation(17, {80, 40}, parameters);
    }

    void TearDown() override
    {
        _facade->closeSimulation();
        GuiTest::TearDown();
    }

    void show(NewSimulationDialog& dialog)
    {
        dialog.init();
        setContent([&dialog] {
            DelayedExecutionController::get().process();
            static_cast<MainLoopEntity&>(dialog).process();
        });
        dialog.open();
        runFrames(3);
    }

    // Replaces the text of the input that shows the shown text.
    void typeInto(std::string const& shown, std::string const& text)
    {
        clickText(shown);
        pressKey(GLFW_KEY_A, true);
        typeCharacters(text);
        pressKey(GLFW_KEY_ENTER);
        runFrame();
    }

    SimulationFacadePtr _facade;
};

TEST_F(NewSimulationDialogTests, opensWithTheRunningWorldsSizeAndEnergyAndCreatesTheNewWorld)
{
    NewSimulationDialog dialog;
    show(dialog);
    EXPECT_TRUE(drawnText().contains("80")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("1234"));

    typeInto("80", "120");
    typeInto("40", "-5");
    EXPECT_TRUE(drawnText().contains("1")) << drawnText().describe();
    clickText("OK");
    runFrames(3);

    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ((IntVector2D{120, 1}), _facade->getWorldSize());
    EXPECT_EQ(0u, _facade->getCurrentTimestep());
    EXPECT_TRUE(_facade->getSimulationData()._objects.empty());
    auto parameters = _facade->getSimulationParameters();
    EXPECT_FLOAT_EQ(1234.0f, parameters.externalEnergyAmount.baseValue);
    EXPECT_FLOAT_EQ(0.25f, parameters.customizationSigma.baseValue);
    EXPECT_FLOAT_EQ(4.0f, Viewport::get().getZoomFactor());
    EXPECT_EQ((RealVector2D{60, 0.5f}), Viewport::get().getCenterInWorldPos());
}

TEST_F(NewSimulationDialogTests, aNegativeEnergyBecomesZeroAndDefaultParametersAreTakenWithoutAdopting)
{
    NewSimulationDialog dialog;
    show(dialog);
    typeInto("1234", "-300");
    auto checkbox = drawnText().find("Adopt parameters");
    ASSERT_TRUE(checkbox);
    // The checkbox stands just left of its label.
    clickAt(ImVec2{checkbox->first.x - ImGui::GetStyle().ItemSpacing.x - ImGui::GetFrameHeight() / 2, (checkbox->first.y + checkbox->second.y) / 2});
    clickText("OK");
    runFrames(3);

    auto parameters = _facade->getSimulationParameters();
    EXPECT_FLOAT_EQ(0.0f, parameters.externalEnergyAmount.baseValue);
    EXPECT_FLOAT_EQ(SimulationParameters().customizationSigma.baseValue, parameters.customizationSigma.baseValue);

    dialog.shutdown();
    EXPECT_FALSE(GlobalSettings::get().getBool("dialogs.new simulation.adopt simulation parameters", true));
}

TEST_F(NewSimulationDialogTests, cancelKeepsTheRunningSimulation)
{
    NewSimulationDialog dialog;
    show(dialog);
    clickText("Cancel");
    runFrames(3);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(17u, _facade->getCurrentTimestep());
    EXPECT_EQ((IntVector2D{80, 40}), _facade->getWorldSize());
}
