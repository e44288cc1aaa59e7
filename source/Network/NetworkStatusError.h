#pragma once

#include <stdexcept>
#include <string>

// The server answered with a status that is no success: it did not do what was asked, for a reason of its own
// (down for maintenance, a fault), which is no refusal of what was sent.
class NetworkStatusError : public std::runtime_error
{
public:
    NetworkStatusError(std::string const& reason, int status)
        : std::runtime_error(reason)
        , _status(status)
    {}

    int getStatus() const { return _status; }

private:
    int _status;
};
