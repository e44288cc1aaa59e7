#pragma once

#include <memory>
#include <stdexcept>

#include <httplib.h>

#include "Base/RegularFile.h"

#include "NetworkService.h"
#include "ServerReplyLimits.h"

// The HTTP calls of the server operations, for NetworkService::executeRequest. Each captures its fields by
// reference: they must outlive the request.
namespace NetworkRequestFunctions
{
    // Form-encoded POST; the library sorts the fields by name and percent-encodes the values.
    inline NetworkRequestFunction postForm(httplib::Params const& params)
    {
        return [&params](httplib::Client& client, std::string const& path) { return client.Post(path, params); };
    }

    inline NetworkRequestFunction postMultipart(httplib::MultipartFormDataItems const& items)
    {
        return [&items](httplib::Client& client, std::string const& path) { return client.Post(path, items); };
    }

    // POST without body and without content type.
    inline NetworkRequestFunction postWithoutBody()
    {
        return [](httplib::Client& client, std::string const& path) { return client.Post(path); };
    }

    // A GET whose body grows past the limit is cancelled while it is received, not held in memory first.
    inline httplib::Result getWithBodyLimit(httplib::Client& client, std::string const& path, httplib::Params const& params)
    {
        auto tooLarge = std::make_shared<bool>(false);
        auto result = client.Get(path, params, httplib::Headers(), [tooLarge](uint64_t current, uint64_t total) {
            *tooLarge = current > ServerReplyLimits::MaxBodyBytes || total > ServerReplyLimits::MaxBodyBytes;
            return !*tooLarge;
        });
        if (*tooLarge) {
            throw std::runtime_error(
                "The reply of the server to " + path + " is larger than the limit of " + RegularFile::describeSize(ServerReplyLimits::MaxBodyBytes) + ".");
        }
        return result;
    }

    // GET with the fields as a query string that the library appends and encodes.
    inline NetworkRequestFunction getWithQuery(httplib::Params const& params)
    {
        return [&params](httplib::Client& client, std::string const& path) { return getWithBodyLimit(client, path, params); };
    }

    inline NetworkRequestFunction getWithoutQuery()
    {
        return [](httplib::Client& client, std::string const& path) { return getWithBodyLimit(client, path, httplib::Params()); };
    }
}
