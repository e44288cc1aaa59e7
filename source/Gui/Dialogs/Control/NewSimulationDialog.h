#pragma once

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
    // A width or height below 1 becomes 1, a negative energy 0.
    void correctValues();

    bool _adoptSimulationParameters = true;
    char _projectName[64] = {};
    int _worldWidth = 0;
    int _worldHeight = 0;
    float _energy = 0;
};
