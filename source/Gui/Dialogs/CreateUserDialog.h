#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"

// Asks for the e-mail address to which the server sends the confirmation code of a new user.
class CreateUserDialog : public KivoDialog
{
public:
    static CreateUserDialog& get();

    void open(std::string const& userName, std::string const& password, UserInfo const& userInfo);
    // Also run by the activation dialog's "Resend" with the values stored here.
    void onCreateUser();

private:
    CreateUserDialog();
    void processIntern() override;

    std::string _userName;
    std::string _password;
    std::string _email;
    UserInfo _userInfo;
};
