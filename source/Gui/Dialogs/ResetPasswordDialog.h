#pragma once

#include <string>

#include "Network/UserInfo.h"
#include "ServerRequestDialog.h"

// Asks for the e-mail address of the account to which the server sends the code for a new password.
class ResetPasswordDialog : public ServerRequestDialog
{
public:
    static ResetPasswordDialog& get();

    void open(std::string const& userName, UserInfo const& userInfo);

private:
    ResetPasswordDialog();
    void processIntern() override;
    void onResetPassword();

    std::string _userName;
    std::string _email;
    UserInfo _userInfo;
};
