#pragma once

#include <string>

// A login that this program has ended: what the logout request to its server needs, so that it can be sent
// later, from another thread, also after the server address has changed.
struct EndedLogin
{
    std::string serverAddress;
    std::string userName;
    std::string password;
};
