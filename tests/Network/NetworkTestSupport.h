#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "Network/NetworkRequestFunctions.h"
#include "Network/NetworkService.h"

#include "LogRecorder.h"
#include "NetworkServiceTestAccess.h"
#include "TestServer/TestServer.h"

// A fresh settings store per test, the log recorded and the service pointed at a running test server.
class NetworkServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> counter = 0;
        auto base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
        _settingsFolder = base / ("kivo-network-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_settingsFolder);
        std::filesystem::create_directories(_settingsFolder);
        setenv("KIVO_SETTINGS_DIR", _settingsFolder.c_str(), 1);

        service().init();
        service().setServerAddress(_server.getAddress());
        _server.clearRequests();
        _logs.clear();
    }

    void TearDown() override
    {
        // A login left behind would send its logout to the next test's server, which may get the same port.
        service().endLogin();
        if (_unreachableSocket >= 0) {
            close(_unreachableSocket);
        }
        std::error_code error;
        std::filesystem::remove_all(_settingsFolder, error);
    }

    static NetworkService& service() { return NetworkService::get(); }

    void loginAs(std::string const& userName, std::string const& password, UserInfo const& userInfo = {})
    {
        _server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
        int errorCode = -1;
        ASSERT_TRUE(service().login(errorCode, userName, password, userInfo).isDone());
        _server.clearRequests();
        _logs.clear();
    }

    RecordedRequest onlyRequest() const
    {
        auto requests = _server.getRequests();
        EXPECT_EQ(1u, requests.size());
        return requests.empty() ? RecordedRequest() : requests.front();
    }

    // The address of a port on which nothing listens, so connections are refused at once. The port stays bound
    // until the test ends: released, it could go to a test server of a test running beside this one.
    std::string unreachableAddress()
    {
        if (_unreachableSocket < 0) {
            _unreachableSocket = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(_unreachableSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        getsockname(_unreachableSocket, reinterpret_cast<sockaddr*>(&address), &length);
        return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }

    std::filesystem::path _settingsFolder;
    int _unreachableSocket = -1;
    TestServer _server;
    LogRecorder _logs;
};

using Fields = std::multimap<std::string, std::string>;
