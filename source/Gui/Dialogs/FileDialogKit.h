#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "FileDialogFilter.h"
#include "FolderListing.h"
#include "Gui/Widgets/ModalPopup.h"

// The program's own file and folder chooser, a modal popup in Dear ImGui: one dialog at a time, identified by
// a key. The caller opens it, asks isDone every frame (which draws it) and, once done, reads the result and
// closes it. It remembers the folder it showed last for requests without a starting folder. Main thread.
class FileDialogKit
{
public:
    static FileDialogKit& get();

    // Refused (false) while another dialog is active. An empty filter chooses a folder.
    bool open(std::string const& key, std::string const& title, std::string const& filter, std::string const& startingFolder);
    bool save(std::string const& key, std::string const& title, std::string const& filter, std::string const& startingFolder);

    // Draws the dialog; true once, in the frame in which the user confirmed or cancelled.
    bool isDone(std::string const& key);
    bool hasResult() const { return _result.has_value(); }
    std::filesystem::path const& getResult() const { return *_result; }
    // Clears the result and frees the key.
    void close();

    bool isActive() const { return _key.has_value(); }

private:
    enum class Mode
    {
        OpenFile,
        SaveFile,
        ChooseFolder,
    };

    FileDialogKit();

    bool start(Mode mode, std::string const& key, std::string const& title, std::string const& filter, std::string const& startingFolder);
    void changeFolder(std::filesystem::path const& folder);
    // False when the folder field holds a text that names no folder; the dialog then says why.
    bool takeTypedFolder();
    bool showsListedFolder() const;
    void refreshListing();

    void processContent();
    void processFolderBar();
    void processListing();
    void processListingItem(FolderListing::Item const& item);
    void processFileName();
    void processButtons();
    void processFilterChoice();

    void confirm();
    void confirmChosenPath(std::filesystem::path const& path);
    void finish(std::optional<std::filesystem::path> const& result);
    std::optional<std::filesystem::path> getChosenPath() const;
    std::optional<FileDialogFilter::Entry> getFilterEntry() const;

    ModalPopup _popup;
    std::optional<std::string> _key;
    Mode _mode = Mode::OpenFile;
    FileDialogFilter _filter;
    int _filterIndex = 0;
    std::filesystem::path _folder;
    std::filesystem::path _lastShownFolder;
    std::string _folderText;
    std::optional<std::string> _folderRefusal;
    std::string _fileName;
    FolderListing _listing;
    bool _done = false;
    std::optional<std::filesystem::path> _result;
};
