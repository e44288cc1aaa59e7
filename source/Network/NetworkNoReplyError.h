#pragma once

#include <stdexcept>

// No attempt of a request got a reply: the server is down, unreachable or its name unknown.
class NetworkNoReplyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
