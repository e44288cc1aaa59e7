#pragma once

#include <optional>
#include <string>

// What login refreshes tell the server about this computer. The caller fills gpu only when the user allows
// the model name to be shared.
struct UserInfo
{
    std::optional<std::string> gpu;
};
