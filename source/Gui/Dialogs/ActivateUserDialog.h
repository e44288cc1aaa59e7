#pragma once

#include <string>

#include "Network/UserInfo.h"
#include "ServerRequestDialog.h"

// Takes the confirmation code that the server sent by e-mail and, once the account is active, logs in.
class ActivateUserDialog : public ServerRequestDialog
{
public:
    static ActivateUserDialog& get();

    // The code field keeps its text, so that a resent code can be typed over it.
    void open(std::string const& userName, std::string const& password, UserInfo const& userInfo);

private:
    ActivateUserDialog();
    void processIntern() override;
    void processButtons(bool busy);
    void onActivateUser();
    void onActivated(std::string const& userName, bool loggedIn);

    std::string _userName;
    std::string _password;
    std::string _confirmationCode;
    UserInfo _userInfo;
};
