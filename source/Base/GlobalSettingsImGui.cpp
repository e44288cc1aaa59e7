// Kept apart from GlobalSettings.cpp: only programs that call these pull this object file (and so need
// Dear ImGui) out of the static library.
#include "GlobalSettings.h"

#include <imgui.h>

namespace
{
    std::string const ImGuiSettingsKey = "gui.imgui settings";
}

void GlobalSettings::loadImGuiSettings()
{
    ImGui::GetIO().IniFilename = nullptr;
    auto settings = getString(ImGuiSettingsKey, "");
    if (!settings.empty()) {
        ImGui::LoadIniSettingsFromMemory(settings.c_str(), settings.size());
    }
}

void GlobalSettings::saveImGuiSettingsIfNeeded()
{
    auto& io = ImGui::GetIO();
    if (io.WantSaveIniSettings) {
        saveImGuiSettings();
        io.WantSaveIniSettings = false;
    }
}

void GlobalSettings::saveImGuiSettings()
{
    setString(ImGuiSettingsKey, ImGui::SaveIniSettingsToMemory());
}
