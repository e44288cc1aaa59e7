#pragma once

#include <memory>
#include <string>
#include <vector>

struct GlobalSettingsImpl;

// The user's settings under dotted keys ("windows.log.verbose"), each read with a default, plus the two
// process-wide switches set from the command line. A failure of the store is logged and yields the default
// (getters) or no change (setters); a missing value yields the default silently, a differently typed value or a
// float text that cannot be read yields it with a log line.
class GlobalSettings
{
public:
    static GlobalSettings& get();

    GlobalSettings(GlobalSettings const&) = delete;
    GlobalSettings& operator=(GlobalSettings const&) = delete;

    bool isDebugMode() const;
    void setDebugMode(bool value);

    bool isInteropEnabled() const;
    void setInteropEnabled(bool value);

    // Stored as "1" or "0"; any other text reads as false.
    bool getBool(std::string const& key, bool defaultValue) const;
    void setBool(std::string const& key, bool value);

    int getInt(std::string const& key, int defaultValue) const;
    void setInt(std::string const& key, int value);

    // Stored as "%f" text. A stored text that is no finite float is logged and yields the default.
    float getFloat(std::string const& key, float defaultValue) const;
    void setFloat(std::string const& key, float value);

    // A stored value outside [minimum, maximum], the range the value's dialog offers, is moved to the nearer
    // end with a log line, so that a damaged or hand-edited file cannot bring a value the program never
    // offers. A missing value, and one equal to the default, yields the default unchanged.
    int getIntInRange(std::string const& key, int defaultValue, int minimum, int maximum) const;
    float getFloatInRange(std::string const& key, float defaultValue, float minimum, float maximum) const;

    std::string getString(std::string const& key, std::string const& defaultValue) const;
    void setString(std::string const& key, std::string const& value);

    // Stored joined with "\" and split there again, without escaping.
    std::vector<std::string> getStringVector(std::string const& key, std::vector<std::string> const& defaultValue) const;
    void setStringVector(std::string const& key, std::vector<std::string> const& value);

    // The Dear ImGui layout lives under "gui.imgui settings" instead of Dear ImGui's own ini file. Only the
    // graphical program calls these (and links Dear ImGui): the load once after the ImGui context is created,
    // the save-if-needed once per frame, the plain save at shutdown.
    void loadImGuiSettings();
    void saveImGuiSettingsIfNeeded();
    void saveImGuiSettings();

private:
    GlobalSettings();

    std::shared_ptr<GlobalSettingsImpl> _impl;
};
