#pragma once

#include <stdexcept>
#include <string>

// The server answered with a redirection that was not followed; the message names the request and the target.
class NetworkRedirectionError : public std::runtime_error
{
public:
    NetworkRedirectionError(std::string const& message, std::string location)
        : std::runtime_error(message)
        , _location(std::move(location))
    {}

    // Empty when the server named none.
    std::string const& getLocation() const { return _location; }

private:
    std::string _location;
};
