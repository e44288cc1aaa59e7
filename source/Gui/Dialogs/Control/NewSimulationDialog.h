#pragma once

#include "Data/Description/ValueBounds.h"
#include "Gui/Dialogs/KivoDialog.h"

// Replaces the running simulation by a new, empty one with a project name, a world size and an external
// energy amount, optionally with the running simulation's parameters.
class NewSimulationDialog : public KivoDialog
{
public:
    static NewSimulationDialog& get();

    NewSimulationDialog();

private:
    void initIntern() override;
    void shutdownIntern() override;
    void openIntern() override;
    void processIntern() override;

    void createSimulation();
    // Guards what the fields did not see: a negative energy becomes 0; a world size out of range is refused.
    void correctValues();

    bool _adoptSimulationParameters = true;
    char _projectName[64] = {};
    int _worldWidth = 0;
    int _worldHeight = 0;
    float _energy = 0;
    ValueRange _energyRange;
};
