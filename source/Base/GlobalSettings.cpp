/*
 * Reads and writes settings by key through SettingsFile, logging failures and falling back to the
 * caller's default on a read. Bools, floats and string lists are stored as text and pass through
 * getString and setString, while ints are stored as JSON numbers. The range variants clamp what
 * the plain getters return. The debug and interop flags are held in _impl and do not go through
 * SettingsFile here.
 */
#include "GlobalSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <boost/json.hpp>

#include "GlobalSettingsImpl.h"
#include "LoggingService.h"
#include "SettingsFile.h"
#include "StringHelper.h"

namespace
{
    void logFailure(std::exception const& exception)
    {
        LoggingService::get()->log(LogPriority::Important, exception.what());
    }

    std::string formatFloat(float value)
    {
        // The largest float needs 39 digits before the point; with sign, point, six decimals and
        // the closing zero it still fits.
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
        return buffer;
    }

    std::string join(std::vector<std::string> const& values)
    {
        std::string result;
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) {
                result += "\\";
            }
            result += values[i];
        }
        return result;
    }

    // Gives at least one entry: an empty text yields one empty string, and a separator at the end
    // yields an empty last entry.
    std::vector<std::string> split(std::string const& text)
    {
        std::vector<std::string> result;
        size_t start = 0;
        while (true) {
            auto end = text.find('\\', start);
            if (end == std::string::npos) {
                result.emplace_back(text.substr(start));
                return result;
            }
            result.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    constexpr size_t MaxQuotedLength = 40;

    // Only the stored text is cut here; the default is logged whole, so a caller with a long one
    // shortens it first.
    void logUnusableValue(std::string const& key, std::string const& storedText, char const* expected, std::string const& defaultText)
    {
        LoggingService::get()->log(
            LogPriority::Important,
            "The setting '" + key + "' holds " + storedText.substr(0, MaxQuotedLength) + ", which is no " + expected + "; its default " + defaultText
                + " is used.");
    }

    // The default is the caller's own choice and may lie outside the range on purpose ("not chosen yet").
    template <typename Value, typename Format>
    Value keepInRange(std::string const& key, Value value, Value defaultValue, Value minimum, Value maximum, Format const& format)
    {
        // Must come before the clamp: with default -1 and range 0 to 10, -1 is returned as it is
        // and nothing is logged.
        if (value == defaultValue) {
            return value;
        }
        // Needs minimum <= maximum. With range 1 to 10 and default 5, a stored 50 becomes 10 and
        // is logged; the stored value itself is not rewritten.
        auto bounded = std::clamp(value, minimum, maximum);
        if (bounded != value) {
            LoggingService::get()->log(
                LogPriority::Important,
                "The setting '" + key + "' holds " + format(value) + ", outside the range " + format(minimum) + " to " + format(maximum) + "; "
                    + format(bounded) + " is used.");
        }
        return bounded;
    }

    std::string formatInt(int value)
    {
        return std::to_string(value);
    }

    // "%g" drops trailing zeros, so a range reads "0.5 to 2" in the message.
    std::string formatShortFloat(float value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
        return buffer;
    }

    // A failed write is logged and not reported to the caller; the prefix tells which kind of
    // value was lost.
    void writeValue(std::string const& key, boost::json::value const& value, char const* failurePrefix)
    {
        try {
            SettingsFile::writeValue(key, value);
        } catch (std::exception const& exception) {
            LoggingService::get()->log(LogPriority::Important, std::string(failurePrefix) + exception.what());
        }
    }
}

GlobalSettings& GlobalSettings::get()
{
    // Built on the first call; the language guarantees that this happens once even when threads
    // race for it.
    static GlobalSettings instance;
    return instance;
}

GlobalSettings::GlobalSettings()
    : _impl(std::make_shared<GlobalSettingsImpl>())
{}

bool GlobalSettings::isDebugMode() const
{
    return _impl->debugMode;
}

void GlobalSettings::setDebugMode(bool value)
{
    _impl->debugMode = value;
}

bool GlobalSettings::isInteropEnabled() const
{
    return _impl->useInterop;
}

void GlobalSettings::setInteropEnabled(bool value)
{
    _impl->useInterop = value;
}

bool GlobalSettings::getBool(std::string const& key, bool defaultValue) const
{
    // Only the text "1" is true; any other text, "true" included, reads as false without a log
    // line. A stored JSON boolean is not text, so getString logs it and the default applies.
    return getString(key, defaultValue ? "1" : "0") == "1";
}

void GlobalSettings::setBool(std::string const& key, bool value)
{
    setString(key, value ? "1" : "0");
}

int GlobalSettings::getInt(std::string const& key, int defaultValue) const
{
    try {
        auto value = SettingsFile::readValue(key);
        if (!value) {
            return defaultValue;
        }
        // The store keeps the value's 32 bits: accept the signed and the unsigned reading of them.
        if (value->is_int64() && value->as_int64() >= INT32_MIN && value->as_int64() <= UINT32_MAX) {
            // Going through uint32_t keeps the low 32 bits: 4294967295 and -1 both come back as
            // -1.
            return static_cast<int>(static_cast<uint32_t>(value->as_int64()));
        }
        // JSON values have a separate unsigned kind, which needs only the upper limit checked.
        if (value->is_uint64() && value->as_uint64() <= UINT32_MAX) {
            return static_cast<int>(static_cast<uint32_t>(value->as_uint64()));
        }
        // Fractions, texts and numbers beyond 32 bits end here, 3.5 and "3" among them.
        logUnusableValue(key, boost::json::serialize(*value), "whole number", std::to_string(defaultValue));
        return defaultValue;
    } catch (std::exception const& exception) {
        logFailure(exception);
        return defaultValue;
    }
}

void GlobalSettings::setInt(std::string const& key, int value)
{
    writeValue(key, value, "Cannot write int value: ");
}

float GlobalSettings::getFloat(std::string const& key, float defaultValue) const
{
    // For a missing key this is the default's own text, parsed below like a stored one.
    auto const text = getString(key, formatFloat(defaultValue));
    // strtof sets errno on a range error but does not clear it on success, so an older ERANGE
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    auto const value = std::strtof(text.c_str(), &end);
    // Refuses text with no number at its start ("abc"), numbers out of float's range ("1e99"), and
    // "inf" or "nan", which strtof accepts.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(value)) {
        logUnusableValue(key, StringHelper::quoteStart(text, MaxQuotedLength), "number", formatFloat(defaultValue));
        return defaultValue;
    }
    return value;
}

void GlobalSettings::setFloat(std::string const& key, float value)
{
    setString(key, formatFloat(value));
}

int GlobalSettings::getIntInRange(std::string const& key, int defaultValue, int minimum, int maximum) const
{
    // When getInt falls back to the default, keepInRange lets it through even outside the range.
    return keepInRange(key, getInt(key, defaultValue), defaultValue, minimum, maximum, formatInt);
}

float GlobalSettings::getFloatInRange(std::string const& key, float defaultValue, float minimum, float maximum) const
{
    return keepInRange(key, getFloat(key, defaultValue), defaultValue, minimum, maximum, formatShortFloat);
}

std::string GlobalSettings::getString(std::string const& key, std::string const& defaultValue) const
{
    try {
        auto value = SettingsFile::readValue(key);
        if (!value) {
            return defaultValue;
        }
        // A value of another type is not converted: a stored number 5 is logged and the default
        // returned.
        if (!value->is_string()) {
            logUnusableValue(key, boost::json::serialize(*value), "text", StringHelper::quoteStart(defaultValue, MaxQuotedLength));
            return defaultValue;
        }
        return std::string(value->as_string());
    } catch (std::exception const& exception) {
        logFailure(exception);
        return defaultValue;
    }
}

void GlobalSettings::setString(std::string const& key, std::string const& value)
{
    writeValue(key, boost::json::string(value), "Cannot write string value: ");
}

std::vector<std::string> GlobalSettings::getStringVector(std::string const& key, std::vector<std::string> const& defaultValue) const
{
    // The default takes the same way through join and split as a stored list, so an empty default
    // comes back as one empty string.
    return split(getString(key, join(defaultValue)));
}

void GlobalSettings::setStringVector(std::string const& key, std::vector<std::string> const& value)
{
    setString(key, join(value));
}
