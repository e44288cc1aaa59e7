#pragma once

#include <string>

// Pieces shared by the account dialogs: single-line fields over the full width with a grey hint, and the
// spacer that puts the button row at the bottom.
namespace AccountDialogLayout
{
    void textField(std::string const& hint, std::string& text);
    void passwordField(std::string const& hint, std::string& text);
    void bottomSpacer();
    // Disabled while the condition is false; true when clicked.
    bool button(std::string const& label, bool enabled);
}
