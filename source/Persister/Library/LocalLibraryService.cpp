/*
 * Validates library names and translates between names and paths, on which the scan, the moves and
 * the companion handling rely. A name is split at "/" and each part is checked; getFilePath then
 * joins it to the root. In the other direction, paths are normalised and compared component by
 * component to tell whether they lie inside the root and what name they have there. The instance
 * holds no data, so the methods depend only on their arguments and the file system.
 */
#include "LocalLibraryService.h"

#include <array>
#include <limits>
#include <mutex>

namespace fs = std::filesystem;

namespace
{
    // Windows reserves these names in any case. They are kept in upper case because
    // isReservedDeviceName upper-cases the part before comparing.
    std::array<std::string, 22> const ReservedDeviceNames = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
                                                             "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

    std::string toUpperAscii(std::string text)
    {
        for (auto& c : text) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return text;
    }

    // Relative path computed component by component; empty for different roots, "." for equal paths.
    fs::path getLexicalRelative(fs::path const& path, fs::path const& base)
    {
        return path.lexically_relative(base);
    }

    bool beginsWithParent(fs::path const& relative)
    {
        // Compares a whole component, so a folder called "..data" is not mistaken for the parent.
        return !relative.empty() && *relative.begin() == "..";
    }
}

LocalLibraryService& LocalLibraryService::get()
{
    // A function-local static is initialised once, even if several threads make the first call
    // together.
    static LocalLibraryService instance;
    return instance;
}

bool LocalLibraryService::isValidNamePart(std::string const& part) const
{
    // The limit counts bytes, so characters of several bytes use it up faster.
    if (part.empty() || part.size() > 100) {
        return false;
    }
    auto isBlankOrDot = [](char c) { return c == ' ' || c == '.'; };
    // This also rejects "." and "..". Windows drops trailing dots and spaces from file names, and
    // the scan skips names with a leading dot.
    if (isBlankOrDot(part.front()) || isBlankOrDot(part.back())) {
        return false;
    }
    // With a signed char, bytes above 0x7F would be negative and be rejected as control
    // characters.
    for (unsigned char c : part) {
        if (c < 0x20) {
            return false;
        }
        if (std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return !isReservedDeviceName(part);
}

bool LocalLibraryService::isValidName(std::string const& name, int maxFolders, bool forbidGenomeEnding) const
{
    auto parts = splitName(name);
    // The last part is the file's own name, so 8 folders allow 9 parts.
    if (std::ssize(parts) > maxFolders + 1) {
        return false;
    }
    for (auto const& part : parts) {
        if (!isValidNamePart(part)) {
            return false;
        }
    }
    // A simulation named "x.genome" would have the picture "x.genome.jpg", which is also the
    // picture of the genome file x.genome.
    if (forbidGenomeEnding && hasGenomeExtension(fs::path(parts.back()))) {
        return false;
    }
    return true;
}

bool LocalLibraryService::isValidSimulationName(std::string const& name) const
{
    return isValidName(name, 8, true);
}

bool LocalLibraryService::isValidGenomeName(std::string const& name) const
{
    return isValidName(name, 8, false);
}

bool LocalLibraryService::isValidFolderName(std::string const& name) const
{
    // The folder's own name is the last part, so 7 folders above it make 8 levels, as many as a
    // file name may have.
    return isValidName(name, 7, false);
}

// Empty parts are kept so that validation can reject them: "a//b" gives "a", "" and "b", and an
// empty name gives one empty part.
std::vector<std::string> LocalLibraryService::splitName(std::string const& name) const
{
    std::vector<std::string> result;
    size_t start = 0;
    while (true) {
        auto separator = name.find('/', start);
        if (separator == std::string::npos) {
            result.emplace_back(name.substr(start));
            return result;
        }
        result.emplace_back(name.substr(start, separator - start));
        start = separator + 1;
    }
}

bool LocalLibraryService::isReservedDeviceName(std::string const& part) const
{
    // Only the text before the first dot counts, so "nul.backup" is reserved too.
    auto base = toUpperAscii(part.substr(0, part.find('.')));
    for (auto const& reserved : ReservedDeviceNames) {
        if (base == reserved) {
            return true;
        }
    }
    return false;
}

// Accepts the prefix, digits with optional underscores and an optional "-" with a counter. For
// "save_1_000-2" the counter "2" is checked and dropped, and "1_000" gives 1000. The prefix must
// match in case.
std::optional<int64_t> LocalLibraryService::tryParseSavepointNumber(std::string const& name, std::string const& prefix) const
{
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    auto rest = name.substr(prefix.size());
    if (rest.empty()) {
        return std::nullopt;
    }
    if (auto dash = rest.find('-'); dash != std::string::npos) {
        auto counter = rest.substr(dash + 1);
        if (counter.empty()) {
            return std::nullopt;
        }
        for (char c : counter) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
        }
        rest = rest.substr(0, dash);
    }
    uint64_t number = 0;
    int numDigits = 0;
    for (char c : rest) {
        if (c == '_') {
            continue;
        }
        // Nineteen digits at most keep the sum within uint64_t, whose maximum has twenty; the
        // signed range is checked after the loop. Leading zeros count as digits.
        if (c < '0' || c > '9' || ++numDigits > 19) {
            return std::nullopt;
        }
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    // A number beyond the signed range is no time step the persister could have written.
    if (numDigits == 0 || number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        // Names without any digit before the counter, such as "save_-2", also end here.
        return std::nullopt;
    }
    return static_cast<int64_t>(number);
}

bool LocalLibraryService::isSavepointName(std::string const& name) const
{
    return tryParseSavepointNumber(name, "save_").has_value();
}

bool LocalLibraryService::hasExtension(fs::path const& path, std::string const& extension) const
{
    return toUpperAscii(path.extension().string()) == toUpperAscii(extension);
}

bool LocalLibraryService::hasGenomeExtension(fs::path const& path) const
{
    return hasExtension(path, ".genome");
}

fs::path LocalLibraryService::getFilePath(fs::path const& root, std::string const& name, std::string const& extension) const
{
    // The extension is appended to the text because replace_extension would turn "run.v2" into
    // "run.sim". Nothing is checked here: operator/ discards the root for an absolute name, which
    // isValidName rejects because a leading "/" yields an empty first part.
    auto result = root / fs::path(name + extension);
    return result.make_preferred();
}

fs::path LocalLibraryService::getSimulationPath(fs::path const& root, std::string const& name) const
{
    return getFilePath(root, name, ".sim");
}

fs::path LocalLibraryService::getGenomePath(fs::path const& root, std::string const& name) const
{
    return getFilePath(root, name, ".genome");
}

fs::path LocalLibraryService::getCompanionPath(fs::path const& path, std::string const& extension) const
{
    // A genome keeps its extension and a simulation loses it: "cell.genome" gives
    // "cell.genome.jpg" and "cell.sim" gives "cell.jpg", so the two never share a companion.
    if (hasGenomeExtension(path)) {
        auto result = path;
        result += extension;
        return result;
    }
    auto result = path;
    return result.replace_extension(extension);
}

fs::path LocalLibraryService::getPicturePath(fs::path const& path) const
{
    return getCompanionPath(path, ".jpg");
}

fs::path LocalLibraryService::getDescriptionPath(fs::path const& path) const
{
    return getCompanionPath(path, ".txt");
}

std::vector<fs::path> LocalLibraryService::getCompanionPaths(fs::path const& path) const
{
    // isNameTaken and renameEntry pair these by index, so the order must stay the same for every
    // path.
    return {getPicturePath(path), getDescriptionPath(path)};
}

fs::path LocalLibraryService::normalizePath(fs::path const& path) const
{
    std::error_code error;
    // Resolves links in the part of the path that exists and accepts a rest that doesn't, as with
    // the target of a rename.
    auto result = fs::weakly_canonical(path, error);
    if (error) {
        result = fs::absolute(path, error);
        if (error) {
            result = path;
        }
    }
    result = result.lexically_normal().make_preferred();
    // A trailing separator leaves an empty file name; without this step, parent_path of "lib/"
    // would be "lib" and not the folder above. A bare root has no relative path and stays as it
    // is.
    if (!result.has_filename() && result.has_relative_path()) {
        result = result.parent_path();
    }
    return result;
}

// The folder counts as inside itself. Comparing components keeps "lib2" out of "lib", since its
// relative path is "../lib2".
bool LocalLibraryService::isInsideFolder(fs::path const& path, fs::path const& folder) const
{
    auto relative = getLexicalRelative(normalizePath(path), normalizePath(folder));
    return !relative.empty() && !beginsWithParent(relative);
}

// Three outcomes must be told apart: an empty optional for a folder outside the root, an empty
// string for the root itself, and otherwise the folders joined by "/" on every platform.
std::optional<std::string> LocalLibraryService::tryGetRelativeFolder(fs::path const& root, fs::path const& folder) const
{
    auto relative = getLexicalRelative(normalizePath(folder), normalizePath(root));
    if (relative.empty() || beginsWithParent(relative)) {
        return std::nullopt;
    }
    if (relative == ".") {
        return std::string();
    }
    std::string result;
    for (auto const& component : relative) {
        if (!result.empty()) {
            result += "/";
        }
        result += component.string();
    }
    return result;
}

std::optional<std::string> LocalLibraryService::tryGetLibraryName(fs::path const& root, fs::path const& file) const
{
    // Only the parent folder is normalised, so a file that is itself a link keeps its own stem.
    // For a/b/run.sim below the root the result is "a/b/run".
    auto folder = tryGetRelativeFolder(root, file.parent_path());
    if (!folder) {
        return std::nullopt;
    }
    auto stem = file.stem().string();
    return folder->empty() ? stem : *folder + "/" + stem;
}
