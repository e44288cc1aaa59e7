#pragma once

#include "Base/JsonTreeReader.h"

#include "NetworkTransportLimits.h"

// What a JSON reply of the community server may make us hold when it is read into a tree.
namespace ServerReplyLimits
{
    inline JsonTextBudget const JsonReplyBudget{
        .subject = "a reply of the server",
        .maxBytes = NetworkTransportLimits().maxListReplyBytes,
        .maxValues = 2'000'000};
}
