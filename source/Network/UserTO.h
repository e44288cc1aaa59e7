#pragma once

#include <string>

// One entry of the server's user list.
struct UserTO
{
    std::string userName;
    int starsReceived = 0;
    int starsGiven = 0;
    std::string timestamp;
    bool online = false;
    bool lastDayOnline = false;
    int timeSpent = 0;  // seconds
    std::string gpu;
};
