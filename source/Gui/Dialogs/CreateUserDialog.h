#pragma once

#include <string>

#include "Network/UserInfo.h"
#include "ServerRequestDialog.h"

// Asks for the e-mail address to which the server sends the confirmation code of a new user.
class CreateUserDialog : public ServerRequestDialog
{
public:
    static CreateUserDialog& get();

    void open(std::string const& userName, std::string const& password, UserInfo const& userInfo);
    // The activation dialog's "Resend": opens the dialog again and asks for a new code with the values stored here.
    void resend();

private:
    CreateUserDialog();
    void processIntern() override;
    void onCreateUser();

    std::string _userName;
    std::string _password;
    std::string _email;
    UserInfo _userInfo;
};
