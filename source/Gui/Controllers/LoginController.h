#pragma once

#include <string>
#include <vector>

#include "Gui/Core/MainLoopEntity.h"
#include "Network/UserInfo.h"
#include "Persister/Interface/PersisterErrorInfo.h"
#include "Persister/Interface/TaskProcessor.h"

// The login form's state (user name, password, remember, share the GPU model) and the place of the interface
// that logs a user in with it, through the persister (an activation and a new password log in as part of their
// dialogs' requests). A remembered user is logged in automatically at start-up; when the server refuses that
// login, the user is told once and is no longer remembered, and when it fails for the server's sake, the user is
// told so and the login is kept. The password lives in memory and, when remembered, only in the platform's
// credential store: never in the settings, the log or on the screen. Main thread only.
class LoginController : public MainLoopEntity
{
public:
    static LoginController& get();

    void process() override;
    void shutdown() override;
    void init() override;

    // Nothing happens while the user name is empty.
    void onLogin();
    // The login ends at once; the server is told on a persister worker, so that a slow server cannot stall
    // the window. The caller refreshes the browser.
    void onLogout();
    void saveSettings();

    bool isRemember() const { return _remember; }
    void setRemember(bool value) { _remember = value; }
    bool isShareGpuInfo() const { return _shareGpuInfo; }
    void setShareGpuInfo(bool value);
    std::string const& getUserName() const { return _userName; }
    void setUserName(std::string const& value) { _userName = value; }
    std::string const& getPassword() const { return _password; }
    void setPassword(std::string const& value) { _password = value; }
    UserInfo getGpuInfo() const;

private:
    LoginController() = default;

    enum class LoginKind
    {
        Typed,
        Automatic,
    };
    void login(LoginKind kind);
    void onAutomaticLoginFailed(std::string const& userName, std::vector<PersisterErrorInfo> const& errors);

    TaskProcessor _taskProcessor;
    TaskProcessor _logoutTaskProcessor;  // a processor keeps one set of handlers: logins and logouts have their own
    bool _shareGpuInfo = true;
    bool _remember = true;
    std::string _userName;
    std::string _password;
};
