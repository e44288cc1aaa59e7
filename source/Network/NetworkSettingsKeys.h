#pragma once

#include <string>

// Keys of the server client in the settings store (blanks included).
namespace NetworkSettingsKeys
{
    inline std::string const ServerUrl = "settings.server url";
    inline std::string const CountAsActive = "settings.count as active";
    inline std::string const InstallId = "settings.install id";
    inline std::string const ReactedWithoutAccount = "settings.reacted without account";
}
