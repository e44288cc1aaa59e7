#include "MainLoopEntities.h"

#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/UiController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/ExitDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopController.h"

// The one place where windows, dialogs and controllers join the program: each new one is added at its place
// in the start-up order.
void registerMainLoopEntities()
{
    auto& registry = MainLoopEntityRegistry::get();
    Viewport::get().init();
    SimulationView::get().init();
    MainLoopController::get().init();
    registry.add(&ExitDialog::get());
    NotificationOverlay::get();
    registry.add(&GenericMessageDialog::get());
    registry.add(&DelayedExecutionController::get());
    registry.add(&UiController::get());
}
