#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Gui/Core/AreaInstance.h"

// What the widgets ask of the program's file dialog, which lies above them: the folder behind a text field's
// folder button.
class _FileDialogArea
{
public:
    static constexpr char const* AreaName = "file dialog";

    virtual ~_FileDialogArea() = default;

    // An empty filter chooses a folder instead of a file. The callback runs once, in a later frame on the main
    // thread, when the user confirms; a cancelled dialog calls nothing.
    virtual void showOpenFileDialog(
        std::string const& title,
        std::string const& filter,
        std::string const& startingFolder,
        std::function<void(std::filesystem::path const&)> const& callback) = 0;
};
using FileDialogArea = AreaInstance<_FileDialogArea>;
