#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// Asks before the program ends; confirming hands the end to the main loop, which saves on exit if asked to.
class ExitDialog : public KivoDialog
{
public:
    static ExitDialog& get();

    ExitDialog();

private:
    void processIntern() override;
};
