#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Base/GlobalSettings.h"
#include "Gui/Windows/Documentation/DocumentationWindow.h"
#include "GuiTestHarness.h"

// Runs each test in an empty working folder of its own, so that the window finds only the manual a test
// writes there or the one beside the executable.
class DocumentationWindowTests : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        _previousFolder = std::filesystem::current_path();
        _folder = std::filesystem::temp_directory_path() / ("kivo-documentation-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
        std::filesystem::current_path(_folder);
        // A chapter stored by an earlier test would open instead of the first.
        GlobalSettings::get().setString("windows.documentation.chapter", "");
    }

    void TearDown() override
    {
        std::filesystem::current_path(_previousFolder);
        std::filesystem::remove_all(_folder);
        GuiTest::TearDown();
    }

    void writeManual()
    {
        write("contents.md", "# Basics\n\n- [Welcome](welcome.md)\n- [Cells](cells.md)\n\n# Reference\n\n- [Energy](energy.md)\n");
        write("welcome.md", "# Welcome\n\nRead about [cells and their energy](cells.md#cell-energy) first.\n");
        write("cells.md", "# Cells\n\nCells are small.\n\n## Cell types\n\nThere are many.\n\n## Cell energy\n\nEvery cell stores energy.\n");
        write("energy.md", "# Energy\n\nBack to the [welcome](welcome.md).\n");
    }

    void write(std::string const& name, std::string const& text) const
    {
        std::filesystem::create_directories(_folder / "resources" / "docs");
        std::ofstream(_folder / "resources" / "docs" / name) << text;
    }

    // As wide as a person would make it: a first start places it small beside the other windows.
    void show(DocumentationWindow& window)
    {
        storeWindowPlacement("windows.documentation", {20, 30}, {1000, 700});
        window.init();
        setContent([&window] { window.process(); });
        runFrames(3);
    }

    std::filesystem::path _previousFolder;
    std::filesystem::path _folder;
};
