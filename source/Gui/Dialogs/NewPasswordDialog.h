#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"

// Sets the new password with the code that the server sent, then logs in with it.
class NewPasswordDialog : public KivoDialog
{
public:
    static NewPasswordDialog& get();

    void open(std::string const& userName, UserInfo const& userInfo);

private:
    NewPasswordDialog();
    void processIntern() override;
    void onNewPassword();

    std::string _userName;
    std::string _newPassword;
    std::string _confirmationCode;
    UserInfo _userInfo;
};
