#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "Base/WorkerThread.h"

// kivo-cli's link to the community server for the whole run: logs the user in (if one is given), refreshes the
// login and reports the program as an active simulator every five minutes, and logs out at the end.
class ServerSession
{
public:
    static constexpr std::chrono::milliseconds DefaultReportInterval = std::chrono::minutes(5);

    ServerSession(
        std::string const& userName,
        std::string const& password,
        std::string const& gpuName,
        bool countAsActive,
        std::chrono::milliseconds reportInterval = DefaultReportInterval);
    // Stops the report thread, logs out and joins the thread; each request under way ends by its deadline.
    ~ServerSession();

    ServerSession(ServerSession const&) = delete;
    ServerSession& operator=(ServerSession const&) = delete;

    bool isLoggedIn() const;
    std::optional<std::string> const& getLoginError() const;
    // Why the login is not refreshed and the program not reported as active, where the reports could not start.
    std::optional<std::string> const& getReportRefusal() const { return _reportRefusal; }

private:
    void reportLoop(std::stop_token const& stopToken, bool countAsActive, std::chrono::milliseconds reportInterval);

    bool _loggedIn = false;
    std::optional<std::string> _loginError;
    std::optional<std::string> _reportRefusal;

    std::mutex _mutex;
    std::condition_variable_any _stopCondition;
    std::stop_source _stopReports;
    WorkerThread _reportThread;
};
