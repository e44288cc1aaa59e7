#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

// The per-user settings store on disk: one JSON object in "settings.json", a member per dotted key.
// Every read opens the file anew and nothing is cached; every write replaces the whole file atomically
// (temporary file + rename), so a crash never leaves a half-written store. Failures throw KivoException.
class SettingsFile
{
public:
    // KIVO_SETTINGS_DIR, else $XDG_CONFIG_HOME/kivo, else ~/.config/kivo.
    static std::filesystem::path getFolder();
    static std::filesystem::path getPath();

    // Empty when the file or the key does not exist.
    static std::optional<boost::json::value> readValue(std::string const& key);
    static void writeValue(std::string const& key, boost::json::value const& value);
};
