#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"
#include "Persister/Interface/TaskProcessor.h"

// Asks for the e-mail address of the account to which the server sends the code for a new password. The
// request runs on a persister worker; the dialog stays open and says so until the server has answered, and a
// dialog closed meanwhile still tells the answer.
class ResetPasswordDialog : public KivoDialog
{
public:
    static ResetPasswordDialog& get();

    void open(std::string const& userName, UserInfo const& userInfo);

protected:
    void process() override;

private:
    ResetPasswordDialog();
    void initIntern() override;
    void processIntern() override;
    void onResetPassword();

    TaskProcessor _taskProcessor;
    std::string _userName;
    std::string _email;
    UserInfo _userInfo;
};
