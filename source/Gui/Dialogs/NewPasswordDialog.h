#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"
#include "Persister/Interface/TaskProcessor.h"

// Sets the new password with the code that the server sent, then logs in with it. The request runs on a
// persister worker; the dialog stays open and says so until the server has answered, and a dialog closed
// meanwhile still tells the answer.
class NewPasswordDialog : public KivoDialog
{
public:
    static NewPasswordDialog& get();

    void open(std::string const& userName, UserInfo const& userInfo);

protected:
    void process() override;

private:
    NewPasswordDialog();
    void initIntern() override;
    void processIntern() override;
    void onNewPassword();
    void onPasswordSet(bool loggedIn);

    TaskProcessor _taskProcessor;
    std::string _userName;
    std::string _newPassword;
    std::string _confirmationCode;
    UserInfo _userInfo;
};
