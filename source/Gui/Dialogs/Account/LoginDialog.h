#pragma once

#include "Gui/Dialogs/KivoDialog.h"

// Logs in, or starts creating an account or resetting a password. Every field it shows belongs to the login
// controller and is written back in each frame.
class LoginDialog : public KivoDialog
{
public:
    static LoginDialog& get();

private:
    LoginDialog();
    void processIntern() override;
    void processFields();
    void processOptions();
    void processButtons();
};
