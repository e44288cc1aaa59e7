/*
 * Runs a window or dialog frame by frame over a simulation that the test starts, and closes both
 * at the end. Clicks on switches and checkboxes are aimed from the drawn position of their label.
 */
#include "SimulationGuiTest.h"

#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"

// A message that a test leaves would otherwise stand before the next test's own, in a run of all in one process.
void SimulationGuiTest::TearDown()
{
    if (GenericMessageDialog::get().isOpen()) {
        show(GenericMessageDialog::get());
        closeOpenDialogs();
    }
    _facade->closeSimulation();
    GuiTest::TearDown();
}

void SimulationGuiTest::startSimulation(uint64_t timestep, IntVector2D const& worldSize, SimulationParameters const& parameters)
{
    _facade = SimulationFacade::get();
    _facade->newSimulation(timestep, worldSize, parameters);
}

void SimulationGuiTest::show(MainLoopEntity& windowOrDialog)
{
    windowOrDialog.init();
    // Captured by reference, so the window or dialog must live as long as frames are drawn with
    // this content.
    setContent([&windowOrDialog] {
        windowOrDialog.process();
        DelayedExecutionController::get().process();
    });
    runFrames(2);
}

void SimulationGuiTest::showDialog(KivoDialog& dialog)
{
    show(dialog);
    dialog.open();
    runFrames(2);
}

void SimulationGuiTest::clickToggle(std::string const& name)
{
    auto label = drawnText().find(name);
    ASSERT_TRUE(label) << name << " in " << drawnText().describe();
    // With a frame height of 20, a spacing of 8 and a label at x = 100, the switch is 31 wide and
    // its middle lies at 100 - 8 - 15.5 = 76.5.
    auto switchWidth = 1.55f * ImGui::GetFrameHeight();
    clickAt(ImVec2{label->first.x - ImGui::GetStyle().ItemSpacing.x - switchWidth / 2, (label->first.y + label->second.y) / 2});
}

void SimulationGuiTest::clickCheckbox(std::string const& label)
{
    auto position = drawnText().find(label);
    ASSERT_TRUE(position) << label << " in " << drawnText().describe();
    // The box is a square of the frame height, so with the same numbers its middle lies at 100 - 8
    // - 10 = 82.
    clickAt(ImVec2{position->first.x - ImGui::GetStyle().ItemSpacing.x - ImGui::GetFrameHeight() / 2, (position->first.y + position->second.y) / 2});
}
