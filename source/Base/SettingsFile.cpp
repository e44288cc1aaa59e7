#include "SettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <unistd.h>

#include <boost/json.hpp>

#include "KivoException.h"
#include "LoggingService.h"

namespace
{
    // Writes read, change and replace the whole file: without this lock two threads setting different keys
    // at once could lose one of the values.
    std::mutex fileMutex;

    std::string getEnvironment(char const* name)
    {
        auto value = std::getenv(name);
        return value ? std::string(value) : std::string();
    }

    boost::json::object readObject(std::filesystem::path const& path)
    {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            return {};
        }
        std::ifstream stream(path, std::ios::binary);
        if (!stream) {
            throw KivoException("Could not open the settings file '" + path.string() + "'.");
        }
        std::stringstream content;
        content << stream.rdbuf();
        boost::system::error_code parseError;
        // A stored text that is not valid UTF-8 must not make the whole store unreadable.
        boost::json::parse_options options;
        options.allow_invalid_utf8 = true;
        auto value = boost::json::parse(content.str(), parseError, {}, options);
        if (parseError) {
            throw KivoException("Could not read the settings file '" + path.string() + "': " + parseError.message() + ".");
        }
        if (!value.is_object()) {
            throw KivoException("Could not read the settings file '" + path.string() + "': it does not hold a JSON object.");
        }
        return std::move(value.as_object());
    }

    void replaceFile(std::filesystem::path const& path, std::string const& content)
    {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            throw KivoException("Could not create the settings folder '" + path.parent_path().string() + "': " + error.message() + ".");
        }
        auto temporaryPath = path;
        temporaryPath += ".tmp" + std::to_string(getpid());
        {
            std::ofstream stream(temporaryPath, std::ios::binary | std::ios::trunc);
            stream << content;
            stream.flush();
            if (!stream) {
                stream.close();
                std::filesystem::remove(temporaryPath, error);
                throw KivoException("Could not write the settings file '" + temporaryPath.string() + "'.");
            }
        }
        std::filesystem::rename(temporaryPath, path, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(temporaryPath, ignored);
            throw KivoException("Could not replace the settings file '" + path.string() + "': " + error.message() + ".");
        }
    }
}

std::filesystem::path SettingsFile::getFolder()
{
    if (auto folder = getEnvironment("KIVO_SETTINGS_DIR"); !folder.empty()) {
        return folder;
    }
    if (auto configHome = getEnvironment("XDG_CONFIG_HOME"); !configHome.empty()) {
        return std::filesystem::path(configHome) / "kivo";
    }
    if (auto home = getEnvironment("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".config" / "kivo";
    }
    throw KivoException("Could not locate the settings folder: neither KIVO_SETTINGS_DIR, XDG_CONFIG_HOME nor HOME is set.");
}

std::filesystem::path SettingsFile::getPath()
{
    return getFolder() / "settings.json";
}

std::optional<boost::json::value> SettingsFile::readValue(std::string const& key)
{
    std::lock_guard lock(fileMutex);
    auto object = readObject(getPath());
    auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    return found->value();
}

void SettingsFile::writeValue(std::string const& key, boost::json::value const& value)
{
    std::lock_guard lock(fileMutex);
    auto path = getPath();
    boost::json::object object;
    try {
        object = readObject(path);
    } catch (KivoException const& exception) {
        LoggingService::get()->log(LogPriority::Important, std::string(exception.what()) + " It is written anew.");
    }
    object[key] = value;
    replaceFile(path, boost::json::serialize(object));
}
