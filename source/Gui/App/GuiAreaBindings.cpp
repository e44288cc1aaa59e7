#include "GuiAreaBindings.h"

#include "Gui/Browser/BrowserController.h"

GuiAreaBindings const& GuiAreaBindings::get()
{
    static GuiAreaBindings const instance = create();
    return instance;
}

// Each window, dialog or controller that is added to the program binds its menu items here.
GuiAreaBindings GuiAreaBindings::create()
{
    GuiAreaBindings result;
    result.refreshBrowser = [] { BrowserController::get().refresh(true); };
    result.processBrowserController = [] { BrowserController::get().process(); };
    result.getSimulationCache = [] {
        auto const& browserData = BrowserController::get().getBrowserData();
        return browserData ? browserData->getSimulationCache() : std::make_shared<DownloadCache>();
    };
    return result;
}
