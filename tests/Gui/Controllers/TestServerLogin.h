#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Network/NetworkService.h"
#include "TestServer/TestServer.h"

// Logs the network service in at the test server, which accepts any user from now on.
inline void loginAtTestServer(TestServer& server, std::string const& userName = "ann", std::string const& password = "secret")
{
    server.setReply("/login", {.body = R"({"result": true, "errorCode": 0})"});
    server.setReply("/logout", {.body = R"({"result": true})"});
    int errorCode = 0;
    ASSERT_TRUE(NetworkService::get().login(errorCode, userName, password, {}).isDone());
}
