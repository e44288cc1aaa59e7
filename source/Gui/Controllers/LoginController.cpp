/*
 * Runs logins and logouts as persister tasks, each given as three functions: one schedules the
 * request, one handles success and one handles errors. init creates the two task processors and
 * must come before anything that starts a task, and process has to keep driving both. The form
 * fields are the shared state: init fills them from the settings and the credential store, login
 * copies them into the request, and saveSettings writes them back as far as "remember" allows.
 */
#include "LoginController.h"

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "CredentialStore.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Dialogs/ActivateUserDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/PersisterFacade.h"

namespace
{
    // The first three name entries in the settings and PasswordEntry names one in the credential
    // store. Renaming one loses what earlier runs stored under it.
    auto const RememberKey = "controller.login.remember";
    auto const ShareGpuInfoKey = "controller.login.share gpu info";
    auto const UserNameKey = "dialogs.login.user name";
    auto const PasswordEntry = "dialogs.login.password";
}

LoginController& LoginController::get()
{
    static LoginController instance;
    return instance;
}

void LoginController::init()
{
    _taskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    _logoutTaskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    auto& settings = GlobalSettings::get();
    // The member's initial value serves as the default, so a first run has "remember" on. The user
    // name is then empty and login returns without a request.
    _remember = settings.getBool(RememberKey, _remember);
    _shareGpuInfo = settings.getBool(ShareGpuInfoKey, true);
    if (_remember) {
        _userName = settings.getString(UserNameKey, "");
        // Without a stored password the field becomes empty; the login is still tried, since login
        // only checks the user name.
        _password = CredentialStore::load(PasswordEntry).value_or("");
        login(LoginKind::Automatic);
    }
}

void LoginController::process()
{
    _taskProcessor->process();
    _logoutTaskProcessor->process();
}

void LoginController::shutdown()
{
    saveSettings();
}

// The typed credentials live on only in the scheduled request and its finish function when they are not to
// be remembered.
void LoginController::onLogin()
{
    login(LoginKind::Typed);
}

void LoginController::onLogout()
{
    // Ends the login locally and yields what the server needs to be told; an empty result means
    // there is nothing to tell. The value is captured by copy because the task outlives this call.
    auto endedLogin = NetworkService::get().endLogin();
    if (!endedLogin) {
        return;
    }
    _logoutTaskProcessor->executeTask(
        [endedLogin](SenderId const& senderId) {
            return getPersisterFacade()->scheduleLogout(RequestSender{senderId, false, true}, LogoutRequestData{*endedLogin});
        },
        [](PersisterRequestId const&) {},
        [](std::vector<PersisterErrorInfo> const& errors) {
            for (auto const& error : errors) {
                LoggingService::get()->log(LogPriority::Important, error.message);
            }
        });
}

void LoginController::login(LoginKind kind)
{
    if (_userName.empty()) {
        return;
    }
    // Copies are needed because the fields can be cleared or edited before the answer arrives,
    // while the activation dialog and the failure message still need the values that were sent.
    auto userName = _userName;
    auto password = _password;
    _taskProcessor->executeTask(
        [this, userName, password](SenderId const& senderId) {
            LoginRequestData request{userName, password, getGpuInfo().gpu};
            auto result = getPersisterFacade()->scheduleLogin(RequestSender{senderId, true, true}, request);
            // Clearing comes after scheduling, and the request was built from the captured copies,
            // so it is not affected.
            if (!_remember) {
                _userName.clear();
                _password.clear();
            }
            return result;
        },
        [this, userName, password](PersisterRequestId const& requestId) {
            auto result = getPersisterFacade()->fetchLoginData(requestId);
            if (result.activationRequired) {
                ActivateUserDialog::get().open(userName, password, getGpuInfo());
            }
            // Also runs when activation is still required, so a remembered user is stored before
            // the account is activated.
            saveSettings();
            BrowserArea::get().requestRefresh();
        },
        [this, kind, userName](std::vector<PersisterErrorInfo> const& errors) {
            if (kind == LoginKind::Typed) {
                GenericMessageDialog::get().showErrors("Error", errors);
            } else {
                onAutomaticLoginFailed(userName, errors);
            }
        });
}

// A refused remembered login is told once and not tried again at the next start. One that failed for the
// server's sake (no answer, an error status, an answer that cannot be read) is told as such and kept: it is tried
// again at the next start.
void LoginController::onAutomaticLoginFailed(std::string const& userName, std::vector<PersisterErrorInfo> const& errors)
{
    // The first error alone decides. An empty error list counts as not refused, so the login is
    // kept.
    auto refused = !errors.empty() && errors.front().refusedByServer;
    if (!refused) {
        std::string reasons;
        for (auto const& error : errors) {
            LoggingService::get()->log(LogPriority::Important, "automatic login of '" + userName + "' failed: " + error.message);
            // Joins the messages with single spaces: "A" and "B" become "A B".
            reasons += (reasons.empty() ? "" : " ") + error.message;
        }
        GenericMessageDialog::get().information(
            "Error",
            "The remembered user '" + userName + "' is not logged in. The login is kept and tried again at the next start; Network > Login tries it now.\n\n"
                + reasons);
        return;
    }
    // Must be cleared before saveSettings, which then writes the flag as false and leaves the
    // stored name and password alone. The next init sees the flag and does not log in.
    _remember = false;
    saveSettings();
    GenericMessageDialog::get().information(
        "Error",
        "The remembered user '" + userName
            + "' could not be logged in: the server refused the user name or the password. Please log in again through Network > Login.");
}

// Without "remember" nothing of the credentials is written, so what an earlier run remembered stays. Without a
// user name there is no login to remember a password for, so the credential store is not asked.
void LoginController::saveSettings()
{
    auto& settings = GlobalSettings::get();
    settings.setBool(RememberKey, _remember);
    settings.setBool(ShareGpuInfoKey, _shareGpuInfo);
    if (_remember) {
        // An empty name is written too, which makes the automatic login at the next start return
        // at once.
        settings.setString(UserNameKey, _userName);
        if (!_userName.empty()) {
            CredentialStore::store(PasswordEntry, _password);
        }
    }
}

void LoginController::setShareGpuInfo(bool value)
{
    if (value == _shareGpuInfo) {
        return;
    }
    // Has to be set before getGpuInfo is called below, which reads it: switching sharing off
    // during a login thus passes on an empty UserInfo. The setting itself is written by the next
    // saveSettings.
    _shareGpuInfo = value;
    if (NetworkService::get().isLoggedIn()) {
        NetworkService::get().setUserInfo(getGpuInfo());
        BrowserArea::get().requestRefresh();
    }
}

// The one place that applies the sharing choice. Login requests, the activation dialog and
// setShareGpuInfo all take the GPU name from here, so none of them passes it on while sharing is
// off.
UserInfo LoginController::getGpuInfo() const
{
    if (!_shareGpuInfo) {
        return {};
    }
    return UserInfo{SimulationFacade::get()->getGpuName()};
}
