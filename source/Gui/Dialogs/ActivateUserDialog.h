#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"

// Takes the confirmation code that the server sent by e-mail and, once the account is active, logs in.
class ActivateUserDialog : public KivoDialog
{
public:
    static ActivateUserDialog& get();

    // The code field keeps its text, so that a resent code can be typed over it.
    void open(std::string const& userName, std::string const& password, UserInfo const& userInfo);

private:
    ActivateUserDialog();
    void processIntern() override;
    void onActivateUser();

    std::string _userName;
    std::string _password;
    std::string _confirmationCode;
    UserInfo _userInfo;
};
