#pragma once

#include <string>

#include "Network/UserInfo.h"
#include "ServerRequestDialog.h"

// Sets the new password with the code that the server sent, then logs in with it.
class NewPasswordDialog : public ServerRequestDialog
{
public:
    static NewPasswordDialog& get();

    void open(std::string const& userName, UserInfo const& userInfo);

private:
    NewPasswordDialog();
    void processIntern() override;
    void onNewPassword();
    void onPasswordSet(bool loggedIn);

    std::string _userName;
    std::string _newPassword;
    std::string _confirmationCode;
    UserInfo _userInfo;
};
