#pragma once

#include <string>

#include "KivoDialog.h"

// Asks whether the program shall end and names the genomes with unsaved changes, which the end keeps for the
// next start; confirming hands the end to the main loop, which saves on exit first when saving on exit is on.
class ExitDialog : public KivoDialog
{
public:
    static ExitDialog& get();

private:
    ExitDialog();

    void openIntern() override;
    void processIntern() override;

    std::string _unsavedGenomesText;
};
