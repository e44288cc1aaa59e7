#pragma once

#include "Gui/Core/GuiLogger.h"
#include "Gui/Windows/KivoWindow.h"

// The messages logged since the window's init, newest first, only the important ones unless "Verbose" is on.
class LogWindow : public KivoWindow
{
public:
    static LogWindow& get();

    LogWindow();

private:
    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;

    bool _verbose = false;
    GuiLogger _logger;
};
