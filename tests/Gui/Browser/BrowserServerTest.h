/*
 * Brings up the browser's controller, the network service and the persister against a local test
 * server, and lets a test drive them frame by frame. The environment class does the set-up and
 * tear-down; the gtest fixture wraps it, lets a derived fixture supply the replies and exposes the
 * recorded results by reference. Controller and network service are singletons, so a login or
 * handler left behind by one test would reach the next unless the tear-down undoes it.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Gui/Browser/BrowserController.h"
#include "Network/NetworkService.h"
#include "Persister/Impl/PersisterFacadeImpl.h"

#include "TestGuiAreas.h"
#include "TestServer/TestServer.h"

// The browser's controller and model over the real persister, talking to a stand-in for the community
// server on 127.0.0.1. Errors, downloads and opened files are recorded instead of shown. Shared by the
// fixtures with and without frames.
class BrowserServerEnvironment
{
public:
    void setUp(std::function<void()> const& setServerReplies)
    {
        static std::atomic<int> counter = 0;
        auto base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
        // Process id and counter keep parallel runs and successive tests apart: the first two
        // set-ups of process 4321 get kivo-browser-4321-0 and kivo-browser-4321-1. What an earlier
        // process with the same id left behind is removed next.
        _folder = base / ("kivo-browser-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        setenv("KIVO_SETTINGS_DIR", _folder.c_str(), 1);

        NetworkService::get().init();
        NetworkService::get().setServerAddress(_server.getAddress());
        // So that the reactions given without an account are read back with every refresh.
        NetworkService::get().setReactedWithoutAccount();
        // The replies are in place before persister and controller start, so that a request of
        // theirs finds its answer.
        setServerReplies();

        _persister = std::make_shared<_PersisterFacadeImpl>();
        _persister->init();
        setPersisterFacade(_persister);

        auto& handlers = TestGuiAreas::get().browserHandlers;
        handlers.onShowErrors = [this](std::string const& title, std::vector<PersisterErrorInfo> const& errors) {
            for (auto const& error : errors) {
                _shownErrors.emplace_back(title + ": " + error.message);
            }
        };
        handlers.onShowInformation = [this](std::string const& title, std::string const& message) { _shownErrors.emplace_back(title + ": " + message); };
        handlers.onDownload = [this](DownloadNetworkResourceRequestData const& data) { _downloads.emplace_back(data); };
        handlers.onOpenLocalSimulation = [this](std::filesystem::path const& path) { _openedSimulations.emplace_back(path); };
        handlers.onOpenGenome = [this](GenomeDesc const&) { ++_numOpenedGenomes; };

        BrowserController::get().init();
    }

    // The controller stops first, while persister and server still exist. The handlers capture
    // this environment and have to be reset before it is destroyed.
    void tearDown()
    {
        BrowserController::get().shutdown();
        // A login would outlive the test in the singleton. The reply is set here because a test
        // need not have given one for the logout.
        if (NetworkService::get().isLoggedIn()) {
            _server.setReply("/logout", {.body = R"({"result": true})"});
            NetworkService::get().logout();
        }
        _persister->shutdown();
        setPersisterFacade(nullptr);
        TestGuiAreas::reset();
        // With an error code, a folder that cannot be removed does not throw out of the tear-down.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    std::filesystem::path _folder;
    TestServer _server;
    std::shared_ptr<_PersisterFacadeImpl> _persister;
    std::vector<std::string> _shownErrors;
    std::vector<DownloadNetworkResourceRequestData> _downloads;
    std::vector<std::filesystem::path> _openedSimulations;
    int _numOpenedGenomes = 0;
};

class BrowserServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _environment.setUp([this] { setServerReplies(); });
    }

    void TearDown() override { _environment.tearDown(); }

    // Called at set-up and whenever a test wants the server's normal answers back.
    virtual void setServerReplies() {}

    static BrowserController& controller() { return BrowserController::get(); }
    static BrowserData const& data() { return controller().getBrowserData(); }

    // Runs frames of the controller until the condition holds (at most ten seconds).
    static bool processUntil(std::function<bool()> const& condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // A frame runs before the first check, so a condition that already holds still costs
            // one. The condition may itself act on the data: it is not called again once it has
            // returned true.
            controller().process();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A timeout fails the test but returns only from this function; the caller goes on with its
    // next line.
    static void refreshAndWait(bool reportErrors = true)
    {
        controller().refresh(reportErrors);
        ASSERT_TRUE(processUntil([] { return !controller().isBusy(); }));
        controller().process();
    }

    static std::vector<std::string> idsOf(WorkspaceId const& id)
    {
        std::vector<std::string> result;
        for (auto const& rawTO : data()->getWorkspace(id).rawTOs) {
            result.emplace_back(rawTO->id);
        }
        return result;
    }

    // The reply has to be set before the login, which must have finished when the call returns.
    // The logout test expects the user name and password used here in the server's request.
    void loginAs(std::string const& userName)
    {
        _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
        int errorCode = -1;
        ASSERT_TRUE(NetworkService::get().login(errorCode, userName, "s3cret", {}).isDone());
    }

    BrowserServerEnvironment _environment;
    // These references point into _environment, which is declared before them and so is
    // constructed first.
    std::filesystem::path& _folder = _environment._folder;
    TestServer& _server = _environment._server;
    std::vector<std::string>& _shownErrors = _environment._shownErrors;
    std::vector<DownloadNetworkResourceRequestData>& _downloads = _environment._downloads;
    std::vector<std::filesystem::path>& _openedSimulations = _environment._openedSimulations;
    int& _numOpenedGenomes = _environment._numOpenedGenomes;
};
