#pragma once

#include <cstdint>

#include <httplib.h>

#include "RequestDeadline.h"

// One attempt of a request: sends it and takes the reply in as it arrives, holding its body once (ReplyBody).
// The client asks for no compression and inflates nothing, so the bytes counted against the limit are the
// bytes we hold.
namespace NetworkAttempt
{
    // Returns the reply, or the library's error when none came. Throws std::runtime_error naming the reason
    // when the reply is refused: compressed, larger than maxReplyBytes (announced or received), or longer than
    // it announced.
    httplib::Result send(httplib::Client& client, httplib::Request request, uint64_t maxReplyBytes, RequestDeadline& deadline);
}
