#include "GuiAreaBindings.h"

#include "Gui/Dialogs/Control/MassEditDialog.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "Gui/Windows/Control/SpatialControlWindow.h"
#include "Gui/Windows/Control/TemporalControlWindow.h"
#include "Gui/Windows/Documentation/DocumentationWindow.h"
#include "Gui/Windows/Log/LogWindow.h"
#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"
#include "Gui/Windows/Statistics/StatisticsWindow.h"

namespace
{
    template <typename Window>
    GuiAreaBindings::WindowToggle toggleOf()
    {
        return {[] { return Window::get().isOn(); }, [](bool value) { Window::get().setOn(value); }};
    }
}

GuiAreaBindings const& GuiAreaBindings::get()
{
    static GuiAreaBindings const instance = create();
    return instance;
}

// Each window, dialog or controller that is added to the program binds its menu items here.
GuiAreaBindings GuiAreaBindings::create()
{
    GuiAreaBindings result;
    result.openNewSimulationDialog = [] { NewSimulationDialog::get().open(); };
    result.temporalControl = toggleOf<TemporalControlWindow>();
    result.spatialControl = toggleOf<SpatialControlWindow>();
    result.statistics = toggleOf<StatisticsWindow>();
    result.log = toggleOf<LogWindow>();
    result.documentation = toggleOf<DocumentationWindow>();
    result.openMassEditDialog = [] { MassEditDialog::get().open(); };
    result.simulationParameters = toggleOf<SimulationParametersMainWindow>();
    return result;
}
