#pragma once

#include <stdexcept>
#include <string>

// The server answered with a status that is no success: it says that it did not do what was asked.
class NetworkStatusError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
