#pragma once

#include <string>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Dialogs/KivoDialog.h"
#include "GuiTestHarness.h"

// Real frames of a window or dialog that steers a simulation: the test starts the simulation, the fixture
// closes it.
class SimulationGuiTest : public GuiTest
{
protected:
    void TearDown() override;

    void startSimulation(uint64_t timestep, IntVector2D const& worldSize, SimulationParameters const& parameters = SimulationParameters());

    // Init, then draw it in every frame; dialogs also get the delayed closing and are opened.
    void show(MainLoopEntity& windowOrDialog);
    void showDialog(KivoDialog& dialog);

    // A switch toggle stands left of its label.
    void clickToggle(std::string const& name);
    // A checkbox stands just left of its label.
    void clickCheckbox(std::string const& label);

    SimulationFacadePtr _facade = SimulationFacade::get();
};
