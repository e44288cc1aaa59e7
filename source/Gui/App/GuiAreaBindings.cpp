#include "GuiAreaBindings.h"

#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"

GuiAreaBindings const& GuiAreaBindings::get()
{
    static GuiAreaBindings const instance = create();
    return instance;
}

// Each window, dialog or controller that is added to the program binds its menu items here.
GuiAreaBindings GuiAreaBindings::create()
{
    GuiAreaBindings result;
    result.simulationParameters = {
        [] { return SimulationParametersMainWindow::get().isOn(); }, [](bool on) { SimulationParametersMainWindow::get().setOn(on); }};
    return result;
}
