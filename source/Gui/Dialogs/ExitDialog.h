#pragma once

#include "KivoDialog.h"

// Asks whether the program shall end; confirming hands the end to the main loop, which saves on exit first
// when saving on exit is on.
class ExitDialog : public KivoDialog
{
public:
    static ExitDialog& get();

private:
    ExitDialog();

    void processIntern() override;
};
