#pragma once

#include <cstdint>
#include <string>

#include <httplib.h>

#include "RequestDeadline.h"

// One attempt of a request: sends it and takes the reply in as it arrives, holding its body once (ReplyBody).
// The client asks for no compression and inflates nothing, so the bytes counted against the limit are the
// bytes we hold.
namespace NetworkAttempt
{
    // The reply, or why none came in our words (never the library's): "no connection to the server could be
    // made", "the reply to /x broke off after 1,024 of the 4,096 bytes it announced".
    struct Outcome
    {
        httplib::Result result;
        std::string failure;
        bool replyBegan = false;  // the server answered before the reply broke off
    };

    // Throws NetworkReplyError naming the limit when the reply is refused: compressed, larger than maxReplyBytes
    // (announced or received), longer than it announced, or beyond the memory left.
    Outcome send(httplib::Client& client, httplib::Request request, uint64_t maxReplyBytes, RequestDeadline& deadline);
}
