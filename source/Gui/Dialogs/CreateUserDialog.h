#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"
#include "Persister/Interface/TaskProcessor.h"

// Asks for the e-mail address to which the server sends the confirmation code of a new user. The request runs
// on a persister worker; the dialog stays open and says so until the server has answered, and a dialog closed
// meanwhile still tells the answer.
class CreateUserDialog : public KivoDialog
{
public:
    static CreateUserDialog& get();

    void open(std::string const& userName, std::string const& password, UserInfo const& userInfo);
    // The activation dialog's "Resend": opens the dialog again and asks for a new code with the values stored here.
    void resend();

protected:
    void process() override;

private:
    CreateUserDialog();
    void initIntern() override;
    void processIntern() override;
    void onCreateUser();

    TaskProcessor _taskProcessor;
    std::string _userName;
    std::string _password;
    std::string _email;
    UserInfo _userInfo;
};
