/*
 * Renames, moves and deletes library files together with their companions, and clears away folders
 * that this leaves empty. A rename checks the new name, looks for files already in its place,
 * confirms that both ends lie inside the root, and only then touches the disk. Much of the logic
 * serves file systems that ignore case, where two spellings can denote one file or folder. Both
 * renaming and deleting finish by climbing from the old folder towards the root in
 * removeEmptyFolders.
 */
#include "LocalLibraryService.h"

namespace fs = std::filesystem;

namespace
{
    bool pathExists(fs::path const& path)
    {
        std::error_code error;
        // symlink_status looks at the link itself, so a link with a missing target still occupies
        // its name.
        return fs::exists(fs::symlink_status(path, error));
    }

    bool isSameObject(fs::path const& a, fs::path const& b)
    {
        std::error_code error;
        // Compares the file-system objects, not the spelling: "Cell.sim" and "cell.sim" are
        // equivalent where case is ignored. If the comparison fails, the paths count as different.
        auto result = fs::equivalent(a, b, error);
        return !error && result;
    }

    std::string toUpperAscii(std::string text)
    {
        for (auto& c : text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return text;
    }
}

// A name is taken if its main file or one of its companions exists, since a stray picture or
// description would otherwise attach itself to the new entry. ignoredFile is the file being
// renamed; it and its own companions don't block the name.
bool LocalLibraryService::isNameTaken(fs::path const& root, std::string const& name, std::string const& extension, std::optional<fs::path> const& ignoredFile)
    const
{
    auto target = getFilePath(root, name, extension);
    if (pathExists(target) && !(ignoredFile && isSameObject(target, *ignoredFile))) {
        return true;
    }
    auto targetCompanions = getCompanionPaths(target);
    if (!ignoredFile) {
        return pathExists(targetCompanions[0]) || pathExists(targetCompanions[1]);
    }
    auto ignoredCompanions = getCompanionPaths(*ignoredFile);
    for (size_t i = 0; i < targetCompanions.size(); ++i) {
        // getCompanionPaths returns the picture first and the description second, so equal indices
        // compare companions of the same kind.
        if (pathExists(targetCompanions[i]) && !isSameObject(targetCompanions[i], ignoredCompanions[i])) {
            return true;
        }
    }
    return false;
}

bool LocalLibraryService::isSimulationNameTaken(fs::path const& root, std::string const& name, std::optional<fs::path> const& ignoredFile) const
{
    return isNameTaken(root, name, ".sim", ignoredFile);
}

bool LocalLibraryService::isGenomeNameTaken(fs::path const& root, std::string const& name, std::optional<fs::path> const& ignoredFile) const
{
    return isNameTaken(root, name, ".genome", ignoredFile);
}

// Returns the new path, or an empty optional if the rename was refused or the main file could not
// be moved. The order matters: all checks come before the first change on disk, and the companions
// follow only once the main file has moved.
std::optional<fs::path>
LocalLibraryService::renameEntry(fs::path const& root, fs::path const& file, std::string const& newName, std::string const& extension, bool forbidGenomeEnding)
    const
{
    try {
        // splitName yields at least one part even for an empty name, so back() has an element.
        auto parts = splitName(newName);
        auto currentStem = file.stem().string();
        if (parts.back() == currentStem) {
            // The file keeps its own stem, however it was spelled outside the program; only the folders are new.
            if (parts.size() > 9) {
                return std::nullopt;
            }
            // The bound leaves out the last part, the stem, which is exempt from the name rules
            // here.
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                if (!isValidNamePart(parts[i])) {
                    return std::nullopt;
                }
            }
        } else if (!isValidName(newName, 8, forbidGenomeEnding)) {
            return std::nullopt;
        }
        // Passing the file itself lets a change of case alone go through, and also a rename to the
        // present name.
        if (isNameTaken(root, newName, extension, file)) {
            return std::nullopt;
        }
        // A folder link below the root must not carry the file out of the library.
        auto newPath = getFilePath(root, newName, extension);
        if (!isInsideFolder(file, root) || !isInsideFolder(newPath, root)) {
            return std::nullopt;
        }

        auto currentFolder = tryGetRelativeFolder(root, file.parent_path());
        auto lastSeparator = newName.rfind('/');
        auto newFolder = lastSeparator == std::string::npos ? std::string() : newName.substr(0, lastSeparator);
        auto oldPath = file;
        // Moving "runs/a" to "Runs/a" where case is ignored would find the folder already there
        // and keep its old spelling, so the folder itself is renamed first.
        if (currentFolder && *currentFolder != newFolder && isSameFolderIgnoringCase(root, *currentFolder, newFolder)) {
            if (!renameFolderCase(root, *currentFolder, newFolder)) {
                return std::nullopt;
            }
            // The folder now has its new spelling, so the source path is rebuilt from it, with the
            // extension as the file spells it.
            oldPath = getFilePath(root, newFolder + "/" + currentStem, file.extension().string());
        }

        std::error_code error;
        fs::create_directories(newPath.parent_path(), error);
        // This call overwrites the error of create_directories; if the folder could not be
        // created, the rename fails and reports it.
        fs::rename(oldPath, newPath, error);
        if (error) {
            // Takes back folders that were created for the move and are still empty.
            removeEmptyFolders(newPath.parent_path(), root);
            return std::nullopt;
        }

        auto oldCompanions = getCompanionPaths(oldPath);
        auto newCompanions = getCompanionPaths(newPath);
        for (size_t i = 0; i < oldCompanions.size(); ++i) {
            std::error_code companionError;
            // Only regular files are moved, and a companion that can't be moved does not undo the
            // rename.
            if (fs::is_regular_file(fs::symlink_status(oldCompanions[i], companionError))) {
                fs::rename(oldCompanions[i], newCompanions[i], companionError);
            }
        }
        removeEmptyFolders(oldPath.parent_path(), root);
        return newPath;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<fs::path> LocalLibraryService::renameSimulation(fs::path const& root, fs::path const& file, std::string const& newName) const
{
    return renameEntry(root, file, newName, ".sim", true);
}

std::optional<fs::path> LocalLibraryService::renameGenome(fs::path const& root, fs::path const& file, std::string const& newName) const
{
    return renameEntry(root, file, newName, ".genome", false);
}

// Both tests are needed: the spelling may differ only in ASCII case, and both paths must lead to
// the same folder. Where case matters, "Runs" and "runs" can be two separate folders and fail the
// second test.
bool LocalLibraryService::isSameFolderIgnoringCase(fs::path const& root, std::string const& folderA, std::string const& folderB) const
{
    auto partsA = splitName(folderA);
    auto partsB = splitName(folderB);
    if (partsA.size() != partsB.size()) {
        return false;
    }
    for (size_t i = 0; i < partsA.size(); ++i) {
        if (toUpperAscii(partsA[i]) != toUpperAscii(partsB[i])) {
            return false;
        }
    }
    return isSameObject(root / fs::path(folderA), root / fs::path(folderB));
}

bool LocalLibraryService::renameFolderCase(fs::path const& root, std::string const& oldFolder, std::string const& newFolder) const
{
    if (!isValidFolderName(newFolder) || !isSameFolderIgnoringCase(root, oldFolder, newFolder)) {
        return false;
    }
    auto oldParts = splitName(oldFolder);
    auto newParts = splitName(newFolder);
    auto current = root;
    // Works from the root downwards, so current already has the new spelling of the levels above.
    // For "a/b" to "A/B" it renames root/a to root/A, then root/A/b to root/A/B.
    for (size_t i = 0; i < newParts.size(); ++i) {
        auto target = current / fs::path(newParts[i]);
        if (oldParts[i] != newParts[i]) {
            std::error_code error;
            fs::rename(current / fs::path(oldParts[i]), target, error);
            if (error) {
                return false;
            }
        }
        current = target;
    }
    return true;
}

void LocalLibraryService::deleteEntry(fs::path const& root, fs::path const& file) const
{
    // Only files of the library are deleted, never one that a path or link places outside the root.
    if (!isInsideFolder(file, root)) {
        return;
    }
    std::error_code error;
    fs::remove(file, error);
    // A companion that doesn't exist is no error for remove, and the outcome of these calls is not
    // reported.
    for (auto const& companion : getCompanionPaths(file)) {
        fs::remove(companion, error);
    }
    removeEmptyFolders(file.parent_path(), root);
}

// Looks at this folder only, not at its subfolders. Links and hidden files don't count as library
// files.
bool LocalLibraryService::holdsLibraryFile(fs::path const& folder) const
{
    std::error_code error;
    fs::directory_iterator iterator(folder, error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        auto const& path = iterator->path();
        std::error_code statusError;
        auto status = iterator->symlink_status(statusError);
        if (!statusError && fs::is_regular_file(status) && !path.filename().string().starts_with(".")
            && (hasExtension(path, ".sim") || hasGenomeExtension(path))) {
            return true;
        }
    }
    return false;
}

void LocalLibraryService::removeEmptyFolders(fs::path const& folder, fs::path const& root) const
{
    try {
        auto normalizedRoot = normalizePath(root);
        auto current = normalizePath(folder);
        while (true) {
            auto relative = current.lexically_relative(normalizedRoot);
            // "." means the climb has arrived at the root, which itself is never removed; ".." or
            // an empty path means the folder lies outside it.
            if (relative.empty() || relative == "." || *relative.begin() == "..") {
                return;
            }
            // Comes before the removal of savepoints.json below, so that file stays as long as a
            // simulation or genome is beside it.
            if (holdsLibraryFile(current)) {
                return;
            }
            std::error_code error;
            // The entries are gathered first so that nothing is deleted while the folder is being
            // iterated.
            std::vector<fs::path> entries;
            fs::directory_iterator iterator(current, error);
            for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
                entries.emplace_back(iterator->path());
            }
            if (error) {
                return;
            }
            if (entries.size() == 1 && entries.front().filename() == "savepoints.json") {
                fs::remove(entries.front(), error);
            }
            // remove deletes a directory only if it is empty, so any foreign file or subfolder
            // keeps the folder and ends the climb.
            if (!fs::remove(current, error) || error) {
                return;
            }
            current = current.parent_path();
        }
    } catch (...) {
    }
}
