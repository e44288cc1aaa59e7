/*
 * Checks that the window layout of Dear ImGui is kept in the settings store and not in a file of
 * ImGui's own. The fixture gives each test a fresh settings folder and ImGui context; the test
 * loads a stored layout and saves it back when ImGui asks for that.
 */
#include <cstdlib>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "TemporaryFolder.h"

class GlobalSettingsImGuiTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("KIVO_SETTINGS_DIR", folder.path().c_str(), 1);
        ImGui::CreateContext();
    }
    void TearDown() override
    {
        ImGui::DestroyContext();
        unsetenv("KIVO_SETTINGS_DIR");
    }

    TemporaryFolder folder;
    GlobalSettings& settings = GlobalSettings::get();
};

TEST_F(GlobalSettingsImGuiTests, layoutIsKeptInTheSettingsStoreOnly)
{
    settings.setString("gui.imgui settings", "[Window][Saved window]\nPos=12,34\nSize=200,100\nCollapsed=0\n\n");
    settings.loadImGuiSettings();
    EXPECT_EQ(nullptr, ImGui::GetIO().IniFilename) << "Dear ImGui must not write a file of its own";

    // Emptying the stored text shows whether a save wrote: with the flag down it stays empty, with
    // the flag up the layout loaded above must come back.
    settings.setString("gui.imgui settings", "");
    ImGui::GetIO().WantSaveIniSettings = false;
    settings.saveImGuiSettingsIfNeeded();
    EXPECT_EQ("", settings.getString("gui.imgui settings", "")) << "nothing to save";

    ImGui::GetIO().WantSaveIniSettings = true;
    settings.saveImGuiSettingsIfNeeded();
    EXPECT_FALSE(ImGui::GetIO().WantSaveIniSettings);
    auto stored = settings.getString("gui.imgui settings", "");
    EXPECT_NE(std::string::npos, stored.find("[Window][Saved window]\nPos=12,34\nSize=200,100\n")) << stored;
}
