#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Gui/Core/MainLoopEntity.h"
#include "Gui/Widgets/FileDialogArea.h"

// The program's one entry to the file and folder dialogs. The starting folder is a UTF-8 folder path (empty:
// the folder the dialog showed last); remembering a caller's folder is the caller's business. The callback
// runs once, in the frame of the confirmation; a cancelled dialog calls nothing. Main thread.
class GenericFileDialog
    : public MainLoopEntity
    , public _FileDialogArea
{
public:
    static GenericFileDialog& get();

    // An empty filter chooses a folder instead of a file.
    void showOpenFileDialog(
        std::string const& title,
        std::string const& filter,
        std::string const& startingFolder,
        std::function<void(std::filesystem::path const&)> const& callback) override;
    void showSaveFileDialog(
        std::string const& title,
        std::string const& filter,
        std::string const& startingFolder,
        std::function<void(std::filesystem::path const&)> const& callback);

    void process() override;
    void shutdown() override {}
    void init() override {}

private:
    GenericFileDialog() = default;

    std::function<void(std::filesystem::path const&)> _callback;
};
