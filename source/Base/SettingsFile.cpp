#include "SettingsFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>

#include "AtomicFileWriter.h"
#include "FileSystemErrorText.h"
#include "JsonTreeReader.h"
#include "JsonValueReader.h"
#include "KivoException.h"
#include "LoggingService.h"
#include "RegularFile.h"

namespace
{
    // The store holds a few hundred keys and the Dear ImGui layout, together some tens of kilobytes. It keeps file
    // paths, which are bytes that need not be UTF-8: refusing them would move the whole store aside. Where such a
    // text is shown, the drawing of Dear ImGui and the writer of MCP answers replace what is no UTF-8.
    JsonTextBudget const SettingsBudget{.subject = "the settings file", .maxBytes = 16 * 1024 * 1024, .maxValues = 500'000, .stringsMayHoldAnyBytes = true};

    // Guards the file and the cache: writes read, change and replace the whole file, and without this lock
    // two threads setting different keys at once could lose one of the values.
    std::mutex fileMutex;

    // The parsed store, so that reading each key does not parse the file again; taken anew when the file
    // changed on disk (another program instance, a test).
    struct ParsedStore
    {
        std::filesystem::path path;
        struct stat status
        {};
        boost::json::object object = {};
    };
    std::optional<ParsedStore> cachedStore;

    std::string getEnvironment(char const* name)
    {
        auto value = std::getenv(name);
        return value ? std::string(value) : std::string();
    }

    bool isSameFile(struct stat const& left, struct stat const& right)
    {
        return left.st_ino == right.st_ino && left.st_dev == right.st_dev && left.st_size == right.st_size && left.st_mtim.tv_sec == right.st_mtim.tv_sec
            && left.st_mtim.tv_nsec == right.st_mtim.tv_nsec;
    }

    // Throws std::runtime_error when the content is no store: not a regular file, too large, no JSON, no object.
    boost::json::object parseStore(std::filesystem::path const& path)
    {
        auto const text = RegularFile::read(path, SettingsBudget.maxBytes, SettingsBudget.subject);
        JsonTreeReader::checkStructure(text, SettingsBudget);
        boost::json::parse_options options;
        options.allow_invalid_utf8 = true;
        options.max_depth = JsonTreeReader::MaxNestingDepth;
        auto value = JsonValueReader::read(text, options, "it");
        if (!value.is_object()) {
            throw std::runtime_error("it does not hold a JSON object");
        }
        return std::move(value.as_object());
    }

    // Set when a damaged store was kept aside; taken once by the program that tells its user.
    std::optional<std::string> damageNotice;

    std::string asSentence(std::string const& text)
    {
        return !text.empty() && text.back() == '.' ? text : text + ".";
    }

    // "settings.json.damaged", then "settings.json.damaged-2" and so on: a later damage never replaces the
    // file kept of an earlier one, which may hold the user's settings. The rename refuses an existing target,
    // so that two program instances cannot pick the same name.
    std::filesystem::path moveAsideUnderFreeName(std::filesystem::path const& path)
    {
        constexpr int MaxKeptFiles = 1000;
        for (int number = 1; number <= MaxKeptFiles; ++number) {
            auto candidate = path;
            candidate += ".damaged" + (number == 1 ? std::string() : "-" + std::to_string(number));
            if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
                return candidate;
            }
            if (errno != EEXIST) {
                throw std::runtime_error(
                    "It could not be kept as '" + candidate.string() + "': " + FileSystemErrorText::describe(errno, FileSystemErrorText::FileAccess::Write)
                    + ".");
            }
        }
        throw std::runtime_error("It could not be kept: " + std::to_string(MaxKeptFiles) + " damaged settings files are kept already beside it.");
    }

    // The damaged file is kept beside the store for the user to repair, and the store starts empty, so that
    // the next write does not destroy what could still be rescued from it.
    void keepDamagedFile(std::filesystem::path const& path, std::string const& reason)
    {
        auto const problem = "Could not read the settings file '" + path.string() + "': " + asSentence(reason);
        std::filesystem::path keptPath;
        try {
            keptPath = moveAsideUnderFreeName(path);
        } catch (std::runtime_error const& error) {
            throw KivoException(problem + " " + error.what());
        }
        auto message = problem + " It has been kept as '" + keptPath.string() + "' and the settings start from their defaults.";
        LoggingService::get()->log(LogPriority::Important, message);
        damageNotice = message;
    }

    boost::json::object const& readObject(std::filesystem::path const& path)
    {
        struct stat status
        {};
        if (::stat(path.c_str(), &status) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                throw KivoException(
                    "Could not open the settings file '" + path.string() + "': " + FileSystemErrorText::describe(errno, FileSystemErrorText::FileAccess::Read)
                    + ".");
            }
            cachedStore = ParsedStore{.path = path};
            return cachedStore->object;
        }
        if (cachedStore && cachedStore->path == path && isSameFile(cachedStore->status, status)) {
            return cachedStore->object;
        }
        if (::access(path.c_str(), R_OK) != 0) {
            throw KivoException(
                "Could not open the settings file '" + path.string() + "': " + FileSystemErrorText::describe(errno, FileSystemErrorText::FileAccess::Read)
                + ".");
        }
        boost::json::object object;
        try {
            object = parseStore(path);
        } catch (std::runtime_error const& error) {
            keepDamagedFile(path, error.what());
            cachedStore = ParsedStore{.path = path};
            return cachedStore->object;
        }
        cachedStore = ParsedStore{.path = path, .status = status, .object = std::move(object)};
        return cachedStore->object;
    }

    void rememberWrittenStore(std::filesystem::path const& path, boost::json::object object)
    {
        struct stat status
        {};
        if (::stat(path.c_str(), &status) != 0) {
            cachedStore.reset();
            return;
        }
        cachedStore = ParsedStore{.path = path, .status = status, .object = std::move(object)};
    }

    void replaceFile(std::filesystem::path const& path, std::string const& content)
    {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            throw KivoException(
                "Could not create the settings folder '" + path.parent_path().string()
                + "': " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write) + ".");
        }
        // Written on every change, so not flushed to the disk as user files are. A link, as dotfile managers
        // make, stays and the file it names is replaced.
        writeFileAtomically(path, content, FileFlush::Skipped);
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
    auto const& object = readObject(getPath());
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
    auto object = readObject(path);
    object[key] = value;
    replaceFile(path, boost::json::serialize(object));
    rememberWrittenStore(path, std::move(object));
}

std::optional<std::string> SettingsFile::takeDamageNotice()
{
    std::lock_guard lock(fileMutex);
    return std::exchange(damageNotice, std::nullopt);
}
