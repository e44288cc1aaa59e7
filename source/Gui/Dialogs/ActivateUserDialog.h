#pragma once

#include <string>

#include "KivoDialog.h"
#include "Network/UserInfo.h"
#include "Persister/Interface/TaskProcessor.h"

// Takes the confirmation code that the server sent by e-mail and, once the account is active, logs in. The
// request runs on a persister worker; the dialog stays open and says so until the server has answered, and a
// dialog closed meanwhile still tells the answer.
class ActivateUserDialog : public KivoDialog
{
public:
    static ActivateUserDialog& get();

    // The code field keeps its text, so that a resent code can be typed over it.
    void open(std::string const& userName, std::string const& password, UserInfo const& userInfo);

protected:
    void process() override;

private:
    ActivateUserDialog();
    void initIntern() override;
    void processIntern() override;
    void processButtons(bool busy);
    void onActivateUser();
    void onActivated(std::string const& userName, bool loggedIn);

    TaskProcessor _taskProcessor;
    std::string _userName;
    std::string _password;
    std::string _confirmationCode;
    UserInfo _userInfo;
};
