#pragma once

#include <memory>
#include <string>

#include "Gui/Widgets/KivoGui.h"

class _BrowserFolderBarWidget;
using BrowserFolderBarWidget = std::shared_ptr<_BrowserFolderBarWidget>;

// The main folder of the local library (shown, chosen, opened in the file manager) and the autosave line of
// the local workspaces. No state: everything comes from and goes to LocalLibraryController.
class _BrowserFolderBarWidget
{
public:
    static BrowserFolderBarWidget create();

    float getMinFolderWidth() const;
    // Draws into at most the available width where it can and returns the width used.
    float processFolder(float availableWidth);
    void processAutosave();

    // "Every 10 min, next in 00:04:59" or "Next in 00:04:59".
    static std::string getAutosaveHint(int64_t seconds, bool longForm);

private:
    _BrowserFolderBarWidget() = default;

    static KivoGui::ActionButtonParameters getAutosaveNowButton();
    float getBesidePathWidth() const;
};
