#pragma once

#include <httplib.h>

#include "NetworkService.h"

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

    // GET with the fields as a query string that the library appends and encodes.
    inline NetworkRequestFunction getWithQuery(httplib::Params const& params)
    {
        return [&params](httplib::Client& client, std::string const& path) { return client.Get(path, params, httplib::Headers()); };
    }

    inline NetworkRequestFunction getWithoutQuery()
    {
        return [](httplib::Client& client, std::string const& path) { return client.Get(path); };
    }
}
