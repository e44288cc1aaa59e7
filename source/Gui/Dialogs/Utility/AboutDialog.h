#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// The program's long name, its version and who made it.
class AboutDialog : public KivoDialog
{
public:
    static AboutDialog& get();

private:
    AboutDialog();

    void processIntern() override;
};
