#pragma once

#include <string>

#include "ServerRequestDialog.h"

// Deletes the logged-in user on the server after the password has been typed again.
class DeleteUserDialog : public ServerRequestDialog
{
public:
    static DeleteUserDialog& get();

private:
    DeleteUserDialog();
    void processIntern() override;
    void onDelete();

    std::string _reenteredPassword;
    std::string _userNameToDelete;
};
