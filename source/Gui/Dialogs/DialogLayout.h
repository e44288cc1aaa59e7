#pragma once

#include <string>

// Pieces shared by the dialogs: single-line fields over the full width with a grey hint, the spacer that puts
// the button row at the bottom, the text that tells of a request under way, and the "Adopt" and "Cancel" row of
// the settings dialogs.
namespace DialogLayout
{
    void textField(std::string const& hint, std::string& text);
    void passwordField(std::string const& hint, std::string& text);
    void bottomSpacer();
    // Disabled while the condition is false; true when clicked.
    bool button(std::string const& label, bool enabled);
    // On the line of the buttons, while a request of the dialog waits for the server.
    void busyText(std::string const& text);

    enum class Choice
    {
        None,
        Adopt,
        Ok,
        Cancel,
    };
    // The bottom spacer, a separator, the confirming button (the default-focus item) and "Cancel".
    Choice adoptOrCancelRow();
    Choice okOrCancelRow();
}
