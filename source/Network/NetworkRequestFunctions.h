#pragma once

#include <httplib.h>

#include "NetworkRequestDesc.h"

// The HTTP requests of the server operations, for NetworkService::executeRequest. Each captures its fields by
// reference: they must outlive the request. Every request states its effect, which decides whether it is resent
// and redirected.
namespace NetworkRequestFunctions
{
    // Form-encoded POST; the fields are sorted by name (the multimap's order) and their values percent-encoded.
    NetworkRequestDesc postForm(httplib::Params const& params, NetworkRequestEffect effect, NetworkReplyKind replyKind = NetworkReplyKind::Result);

    NetworkRequestDesc postMultipart(httplib::MultipartFormDataItems const& items, NetworkRequestEffect effect);

    // POST without body and without content type.
    NetworkRequestDesc postWithoutBody(NetworkRequestEffect effect);

    // GET with the fields as a percent-encoded query string.
    NetworkRequestDesc getWithQuery(httplib::Params const& params, NetworkRequestEffect effect, NetworkReplyKind replyKind = NetworkReplyKind::Result);

    NetworkRequestDesc getWithoutQuery(NetworkRequestEffect effect);
}
