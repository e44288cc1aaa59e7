#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

// The per-user settings store on disk: one JSON object in "settings.json", a member per dotted key.
// The file is parsed once and again only when it changed on disk; every write replaces the whole file
// atomically (temporary file + rename), so a crash never leaves a half-written store. A file that is no
// store (damaged, too large, too deeply nested, no object) is renamed to "settings.json.damaged" (or, when that
// exists, "settings.json.damaged-2" and so on) with a log line, and the store starts empty. Other failures
// throw KivoException.
class SettingsFile
{
public:
    // KIVO_SETTINGS_DIR, else $XDG_CONFIG_HOME/kivo, else ~/.config/kivo.
    static std::filesystem::path getFolder();
    static std::filesystem::path getPath();

    // Empty when the file or the key does not exist.
    static std::optional<boost::json::value> readValue(std::string const& key);
    static void writeValue(std::string const& key, boost::json::value const& value);

    // The message of the last damaged store that was kept aside, once; empty when there was none since.
    static std::optional<std::string> takeDamageNotice();
};
