/*
 * Forwards the calls of the user interface's entry to one main window that lives from init to
 * shutdown. The two questions about the save on exit go to the main loop controller instead, since
 * they are asked when that window may be gone.
 */
#include "GuiFacadeImpl.h"

#include "MainLoopController.h"

void _GuiFacadeImpl::init()
{
    _mainWindow = std::make_shared<_MainWindow>();
}

void _GuiFacadeImpl::mainLoop()
{
    _mainWindow->mainLoop();
}

void _GuiFacadeImpl::shutdown()
{
    _mainWindow->shutdown();
    _mainWindow.reset();
}

std::string _GuiFacadeImpl::saveBeforeEnding()
{
    // An error during init leaves the pointer null, so the answer is then the empty string, as for
    // nothing to save.
    return _mainWindow ? _mainWindow->saveBeforeEnding() : "";
}

std::optional<std::string> _GuiFacadeImpl::getExitSaveFailure() const
{
    return MainLoopController::get().getExitSaveFailure();
}

std::optional<std::string> _GuiFacadeImpl::getExitWithoutSavingNotice() const
{
    return MainLoopController::get().getExitWithoutSavingNotice();
}
