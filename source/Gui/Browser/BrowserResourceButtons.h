#pragma once

#include <functional>
#include <vector>

#include "Gui/Widgets/KivoGui.h"

#include "BrowserData.h"
#include "BrowserDetailsActions.h"

// One action on the selected resource; the action holds what it needs, so the button keeps the resource
// alive while it exists.
struct ResourceButton
{
    KivoGui::ActionButtonParameters parameters;
    std::function<void()> action;
    int row = 0;
};

// The buttons below the details of a selected resource, rebuilt every frame from who owns it, where it lies
// and whether a user is logged in; a button whose condition fails is left out.
namespace BrowserResourceButtons
{
    std::vector<ResourceButton> create(NetworkResourceTreeTO const& treeTO, BrowserData const& browserData, BrowserDetailsActions const& actions);
    // Rows that wrap with the width; returns the number of rows (at least 1).
    int assignRows(std::vector<ResourceButton>& buttons, float availableWidth);
    // A clicked button's action runs at once.
    void process(std::vector<ResourceButton> const& buttons);

    // Rename, change visibility and delete for a folder of own resources.
    void processFolderButtons(NetworkResourceTreeTO const& treeTO, BrowserData const& browserData, BrowserDetailsActions const& actions);
}
