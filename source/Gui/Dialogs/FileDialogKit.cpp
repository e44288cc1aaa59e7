/*
 * Runs one choice of a file or folder at a time in a popup, identified by the caller's key. A
 * caller starts it with open or save, then calls isDone with the same key every frame, which also
 * draws the popup, and finally calls close to free the dialog for the next request. The function
 * changeFolder keeps the folder, its text and the listing in step, and getChosenPath derives from
 * them and the file name what a confirmation would return. Confirming and cancelling both end in
 * finish.
 */
#include "FileDialogKit.h"

#include <system_error>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    constexpr float FooterHeight = 90;
    auto const FolderIcon = "\xef\x81\xbb  ";  // U+F07B
    auto const FileIcon = "\xef\x85\x9b  ";    // U+F15B

    std::filesystem::path initialFolder()
    {
        // The overload with an error code does not throw when the working directory is gone; the
        // root then serves as the start.
        std::error_code error;
        auto result = std::filesystem::current_path(error);
        return error ? std::filesystem::path("/") : result;
    }

    bool isFolder(std::filesystem::path const& path)
    {
        // A path that cannot be examined counts as no folder instead of throwing.
        std::error_code error;
        return std::filesystem::is_directory(path, error);
    }

    bool pathExists(std::filesystem::path const& path)
    {
        std::error_code error;
        return std::filesystem::exists(path, error);
    }
}

FileDialogKit& FileDialogKit::get()
{
    static FileDialogKit instance;
    return instance;
}

FileDialogKit::FileDialogKit()
    : _popup("File dialog", {600, 400}, false, "")
    , _lastShownFolder(initialFolder())
{}

bool FileDialogKit::open(std::string const& key, std::string const& title, std::string const& filter, std::string const& startingFolder)
{
    // An empty filter is how a caller asks for a folder instead of a file.
    return start(filter.empty() ? Mode::ChooseFolder : Mode::OpenFile, key, title, filter, startingFolder);
}

bool FileDialogKit::save(std::string const& key, std::string const& title, std::string const& filter, std::string const& startingFolder)
{
    return start(Mode::SaveFile, key, title, filter, startingFolder);
}

bool FileDialogKit::start(Mode mode, std::string const& key, std::string const& title, std::string const& filter, std::string const& startingFolder)
{
    // The dialog stays taken until close is called, even after a result is there. A second request
    // is turned down and leaves the current one untouched.
    if (_key) {
        return false;
    }
    _key = key;
    _mode = mode;
    _filter = FileDialogFilter::parse(filter);
    _filterIndex = 0;
    _fileName.clear();
    _done = false;
    _result.reset();
    auto folder = startingFolder.empty() ? _lastShownFolder : std::filesystem::path(startingFolder);
    // A starting folder that no longer exists is replaced by the folder shown last.
    changeFolder(isFolder(folder) ? folder : _lastShownFolder);
    // Dear ImGui builds the window's identity only from the part starting at "###", so the title
    // can change without making it another window.
    _popup.setTitle(title + "###" + key);
    _popup.open();
    return true;
}

void FileDialogKit::changeFolder(std::filesystem::path const& folder)
{
    _folder = folder.lexically_normal();
    // Normalizing "/a/b/.." gives "/a/", whose file name is empty; taking the parent removes the
    // trailing separator and leaves "/a". The root has no relative part and is kept as it is.
    if (_folder.has_relative_path() && !_folder.has_filename()) {
        _folder = _folder.parent_path();
    }
    _lastShownFolder = _folder;
    // Has to be exactly the string of _folder, because showsListedFolder compares the two.
    _folderText = _folder.string();
    _folderRefusal.reset();
    refreshListing();
}

void FileDialogKit::refreshListing()
{
    _listing = FolderListing::read(_folder, getFilterEntry());
}

bool FileDialogKit::isDone(std::string const& key)
{
    // Also true when no request is active, so several callers can poll with their own keys and
    // only the owner draws the popup.
    if (_key != key) {
        return false;
    }
    if (!_done) {
        _popup.process([this] { processContent(); });
        // The popup can also disappear without one of the buttons; that counts as cancelled. The
        // flag is tested again because finish may have run during process and its result must not
        // be overwritten.
        if (!_popup.isOpen() && !_done) {
            finish(std::nullopt);
        }
    }
    return _done;
}

void FileDialogKit::close()
{
    _key.reset();
    // The result is discarded here, so it has to be read before.
    _result.reset();
    _done = false;
}

void FileDialogKit::processContent()
{
    processFolderBar();
    processListing();
    processFileName();
    processButtons();
}

void FileDialogKit::processFolderBar()
{
    if (KivoGui::Button("Up")) {
        // The parent of the root is the root itself, so the button has no effect at the top.
        changeFolder(_folder.parent_path());
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    auto entered = ImGui::InputText("##folder", &_folderText, ImGuiInputTextFlags_EnterReturnsTrue);
    if (entered || ImGui::IsItemDeactivated()) {
        takeTypedFolder();
    }
    if (_folderRefusal) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(_folderRefusal->c_str());
        ImGui::PopTextWrapPos();
    }
}

// A typed folder is taken when the field is left, however it is left, so that the listing and every
// confirmation use the folder that the field shows. A text that names no folder stays, and nothing can be
// chosen until the field names the listed folder again.
bool FileDialogKit::takeTypedFolder()
{
    if (showsListedFolder()) {
        return true;
    }
    if (isFolder(_folderText)) {
        changeFolder(_folderText);
        return true;
    }
    _folderRefusal = "There is no folder '" + _folderText + "'.";
    return false;
}

bool FileDialogKit::showsListedFolder() const
{
    return _folderText == _folder.string();
}

void FileDialogKit::processListing()
{
    auto& style = GuiStyleService::get();
    if (ImGui::BeginChild("##listing", {0, ImGui::GetContentRegionAvail().y - style.scale(FooterHeight)}, true)) {
        if (_listing.error) {
            ImGui::PushTextWrapPos(0);
            ImGui::TextUnformatted(_listing.error->c_str());
            ImGui::PopTextWrapPos();
        }
        // A click may change the folder, which replaces the listing: walk a copy.
        auto items = _listing.items;
        for (auto const& item : items) {
            processListingItem(item);
        }
    }
    // Dear ImGui requires this call even when BeginChild has returned false, hence its place
    // outside the condition.
    ImGui::EndChild();
}

void FileDialogKit::processListingItem(FolderListing::Item const& item)
{
    auto label = (item.isFolder ? FolderIcon : FileIcon) + item.name;
    auto selected = !item.isFolder && item.name == _fileName;
    if (!ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
        return;
    }
    if (item.isFolder) {
        changeFolder(_folder / item.name);
        return;
    }
    // Set before the double click is examined, since confirm builds the path from this name.
    _fileName = item.name;
    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        confirm();
    }
}

void FileDialogKit::processFileName()
{
    if (_mode == Mode::ChooseFolder) {
        ImGui::TextUnformatted(("Folder: " + _folder.string()).c_str());
        return;
    }
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##file name", "File name", &_fileName, ImGuiInputTextFlags_EnterReturnsTrue)) {
        confirm();
    }
    auto chosen = getChosenPath();
    // The chosen path already carries the completed extension, so typing "a" under ".genome" looks
    // for "a.genome", the file that would really be replaced.
    if (_mode == Mode::SaveFile && chosen && pathExists(*chosen)) {
        ImGui::TextUnformatted("A file with this name exists and will be replaced.");
    }
}

void FileDialogKit::processButtons()
{
    // Asked again after the name field, so that the button follows what was typed or selected in
    // this same frame.
    auto chosen = getChosenPath();
    ImGui::BeginDisabled(!chosen);
    auto label = _mode == Mode::SaveFile ? "Save" : (_mode == Mode::ChooseFolder ? "Select" : "Open");
    if (KivoGui::Button(label)) {
        confirm();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        finish(std::nullopt);
    }
    processFilterChoice();
}

void FileDialogKit::processFilterChoice()
{
    auto const& entries = _filter.getEntries();
    if (_mode == Mode::ChooseFolder || entries.empty()) {
        return;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    // The index stays valid because start resets it to 0 together with the filter and the list
    // below assigns only existing positions.
    if (ImGui::BeginCombo("##filter", entries.at(_filterIndex).label.c_str())) {
        for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
            if (ImGui::Selectable(entries.at(index).label.c_str(), index == _filterIndex)) {
                _filterIndex = index;
                // The listing was read with the previous filter and has to be read again.
                refreshListing();
            }
        }
        ImGui::EndCombo();
    }
}

void FileDialogKit::confirm()
{
    // Comes before the path is built: a typed folder that has not been taken yet changes _folder,
    // and the file name must be joined to the new one.
    if (!takeTypedFolder()) {
        return;
    }
    if (auto chosen = getChosenPath()) {
        confirmChosenPath(*chosen);
    }
}

// A typed folder name opens that folder instead of choosing it as a file.
void FileDialogKit::confirmChosenPath(std::filesystem::path const& path)
{
    // When choosing folders the path is a folder anyway and has to count as the result.
    if (_mode != Mode::ChooseFolder && isFolder(path)) {
        _fileName.clear();
        changeFolder(path);
        return;
    }
    finish(path);
}

void FileDialogKit::finish(std::optional<std::filesystem::path> const& result)
{
    // No value means cancelled. The key is kept, so isDone goes on returning true until the caller
    // closes the request.
    _result = result;
    _done = true;
    _popup.close();
}

std::optional<std::filesystem::path> FileDialogKit::getChosenPath() const
{
    // While the text field differs from the listed folder there is no choice, which disables the
    // confirming button.
    if (!showsListedFolder()) {
        return std::nullopt;
    }
    if (_mode == Mode::ChooseFolder) {
        return _folder;
    }
    if (_fileName.empty()) {
        return std::nullopt;
    }
    auto path = _folder / _fileName;
    // Opening needs an existing path, while saving also accepts a new name.
    if (_mode == Mode::OpenFile && !pathExists(path)) {
        return std::nullopt;
    }
    // A typed folder name stays as it is: confirming it opens the folder.
    if (_mode == Mode::SaveFile && !isFolder(path)) {
        if (auto entry = getFilterEntry()) {
            path = _folder / FileDialogFilter::completeFileName(*entry, _fileName);
        }
    }
    return path;
}

std::optional<FileDialogFilter::Entry> FileDialogKit::getFilterEntry() const
{
    if (_mode == Mode::ChooseFolder) {
        return std::nullopt;
    }
    auto const& entries = _filter.getEntries();
    // Reached when saving with an empty filter, or when the filter text has no usable entry, as
    // with ",". All files are then listed and names are left unchanged.
    if (entries.empty()) {
        return FileDialogFilter::Entry{"", {".*"}};
    }
    return entries.at(_filterIndex);
}
