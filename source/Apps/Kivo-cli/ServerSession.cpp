/*
 * Keeps a login alive for as long as the object exists. The constructor logs in and starts a
 * thread on reportLoop, which sleeps for one interval, sends its reports and sleeps again. The
 * destructor wakes that thread through the stop source, logs out and joins it. A failed login or a
 * refused thread does not throw: it leaves a text that the caller can ask for.
 */
#include "ServerSession.h"

#include <chrono>

#include "Base/GlobalSettings.h"
#include "Network/NetworkService.h"

namespace
{
    std::string describeLoginError(NetworkOutcome const& outcome, int errorCode, std::string const& userName, std::string const& serverAddress)
    {
        if (outcome.kind == NetworkOutcomeKind::Redirected) {
            return "Could not log in the user '" + userName + "'. " + outcome.describeRedirection(serverAddress)
                + "; a login is not sent again when redirected.";
        }
        if (outcome.isUnanswered()) {
            return "Could not log in the user '" + userName + "': " + outcome.describeUnanswered(serverAddress) + ".";
        }
        if (outcome.kind == NetworkOutcomeKind::FailureStatus) {
            return "Could not log in the user '" + userName + "': " + outcome.describeFailureStatus(serverAddress) + ".";
        }
        // The constructor passes in 1, so a 0 here was set by the login call itself.
        if (errorCode == 0) {
            return "The user '" + userName + "' is not activated yet.";
        }
        return "Could not log in the user '" + userName + "'.";
    }
}

ServerSession::ServerSession(
    std::string const& userName,
    std::string const& password,
    std::string const& gpuName,
    bool countAsActive,
    std::chrono::milliseconds reportInterval)
{
    auto& network = NetworkService::get();
    network.init();

    if (!userName.empty()) {
        int errorCode = 1;
        UserInfo userInfo;
        if (GlobalSettings::get().getBool("controller.login.share gpu info", true)) {
            userInfo.gpu = gpuName;
        }
        auto outcome = network.login(errorCode, userName, password, userInfo);
        if (outcome.isDone()) {
            _loggedIn = true;
        } else {
            _loginError = describeLoginError(outcome, errorCode, userName, network.getServerAddress());
            // A failed login ends the session here: no reports are sent, even with countAsActive
            // set.
            return;
        }
    } else if (!countAsActive) {
        // With neither a login to refresh nor a simulator to report, the thread would have no
        // work.
        return;
    }

    auto const started = _reportThread.start(
        [this, countAsActive, reportInterval, stopToken = _stopReports.get_token()] { reportLoop(stopToken, countAsActive, reportInterval); });
    if (!started) {
        _reportRefusal = "The login is not refreshed and kivo-cli is not reported as an active simulator: "
            + WorkerThread::describeNoThread("the reports to the server") + ".";
    }
}

ServerSession::~ServerSession()
{
    // A report under way ends by its deadline; the logout runs meanwhile, so the exit waits for one request
    // deadline at most.
    _stopReports.request_stop();
    if (_loggedIn) {
        NetworkService::get().logout();
    }
    // The loop uses the mutex and the condition of this object, so it must have ended before the
    // members are destroyed.
    _reportThread.join();
}

bool ServerSession::isLoggedIn() const
{
    return _loggedIn;
}

std::optional<std::string> const& ServerSession::getLoginError() const
{
    return _loginError;
}

void ServerSession::reportLoop(std::stop_token const& stopToken, bool countAsActive, std::chrono::milliseconds reportInterval)
{
    auto& network = NetworkService::get();
    while (true) {
        auto deadline = std::chrono::steady_clock::now() + reportInterval;
        {
            std::unique_lock lock(_mutex);
            while (!stopToken.stop_requested() && std::chrono::steady_clock::now() < deadline) {
                // The predicate is constantly false, so the wait ends at the deadline or on a stop
                // request, which wakes it at once instead of after the full interval.
                _stopCondition.wait_until(lock, stopToken, deadline, [] { return false; });
            }
        }
        if (stopToken.stop_requested()) {
            return;
        }
        network.refreshLogin();
        // The refresh can take a while, so the stop is checked again to spare the exit a second
        // request.
        if (countAsActive && !stopToken.stop_requested()) {
            network.reportActiveSimulator();
        }
    }
}
