/*
 * Implements the facade over a single main window.
 */
#pragma once

#include <memory>

#include "GuiFacade.h"
#include "MainWindow.h"

class _GuiFacadeImpl : public _GuiFacade
{
public:
    void init() override;
    void mainLoop() override;
    void shutdown() override;
    std::string saveBeforeEnding() override;
    std::optional<std::string> getExitSaveFailure() const override;
    std::optional<std::string> getExitWithoutSavingNotice() const override;

private:
    /* Null before init and after shutdown; mainLoop and shutdown need it set, while
       saveBeforeEnding accepts null. */
    std::shared_ptr<_MainWindow> _mainWindow;
};
