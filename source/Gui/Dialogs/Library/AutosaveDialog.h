#pragma once

#include <filesystem>
#include <string>

#include "Gui/Dialogs/KivoDialog.h"

// Sets up the autosave of the current simulation and switches it on. Edits copies of the library
// controller's autosave settings, which "Activate" writes back; "Cancel" changes nothing.
class AutosaveDialog : public KivoDialog
{
public:
    static AutosaveDialog& get();

    // The sentence that tells where and how often the simulation is saved.
    static std::string getSummary(int interval, std::filesystem::path const& target, int saveMode, int numberOfFiles);

private:
    AutosaveDialog();

    void processIntern() override;
    void openIntern() override;
    void processSettings(bool valid);
    void onActivate();

    int _interval = 1;
    std::string _subfolder;
    int _saveMode = 0;
    int _numberOfFiles = 1;
};
