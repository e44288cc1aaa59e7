/*
 * Passes requests to FileDialogKit under one fixed key and polls for the outcome in process; a
 * callback is stored only once the kit has accepted its request.
 */
#include "GenericFileDialog.h"

#include "FileDialogKit.h"

namespace
{
    auto const DialogKey = "GenericFileDialog";
}

GenericFileDialog& GenericFileDialog::get()
{
    static GenericFileDialog instance;
    return instance;
}

// A request while a dialog is shown is ignored, so that the shown dialog's result keeps its own callback.
void GenericFileDialog::showOpenFileDialog(
    std::string const& title,
    std::string const& filter,
    std::string const& startingFolder,
    std::function<void(std::filesystem::path const&)> const& callback)
{
    if (FileDialogKit::get().open(DialogKey, title, filter, startingFolder)) {
        _callback = callback;
    }
}

void GenericFileDialog::showSaveFileDialog(
    std::string const& title,
    std::string const& filter,
    std::string const& startingFolder,
    std::function<void(std::filesystem::path const&)> const& callback)
{
    if (FileDialogKit::get().save(DialogKey, title, filter, startingFolder)) {
        _callback = callback;
    }
}

void GenericFileDialog::process()
{
    auto& kit = FileDialogKit::get();
    if (!kit.isDone(DialogKey)) {
        return;
    }
    if (kit.hasResult()) {
        // getResult returns a reference into the kit and close clears the result, so the path is
        // copied first.
        auto path = kit.getResult();
        kit.close();
        _callback(path);
        return;
    }
    // After a cancel the key must be freed too, otherwise later requests would be refused.
    kit.close();
}
