/*
 * Keeps the picture and description beside a library file and thins out old savepoints. The load
 * and save methods take the path of the .sim or .genome file and derive the companion's path from
 * it, while readDescription takes the description path itself, as the folder scan does. Exceptions
 * raised while loading or saving end here and come back as false, an empty optional or an empty
 * text. Content is written through writeFileAtomically; an empty description removes its file
 * instead.
 */
#include "LocalLibraryService.h"

#include <algorithm>
#include <limits>

#include "Base/AtomicFileWriter.h"
#include "Base/RegularFile.h"

namespace fs = std::filesystem;

namespace
{
    size_t const MaxDescriptionBytes = 4000;
    // Previews are JPEGs of a few hundred kilobytes; a larger file beside a simulation is no preview of ours.
    uint64_t const MaxPictureBytes = 64 * 1024 * 1024;

    bool isContinuationByte(char c)
    {
        // UTF-8 continuation bytes have the bit pattern 10xxxxxx.
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }

    std::string normalizeDescription(std::string text)
    {
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            text.erase(0, 3);
        }
        // Dropping each CR turns CRLF into the plain LF that the loop below lets through.
        std::erase(text, '\r');
        for (auto& c : text) {
            if (static_cast<unsigned char>(c) < 32 && c != '\n') {
                c = ' ';
            }
        }
        // Trimming follows the loop so that tabs at either end, which are spaces by now, go as
        // well.
        auto first = text.find_first_not_of(" \n");
        if (first == std::string::npos) {
            return {};
        }
        auto last = text.find_last_not_of(" \n");
        return text.substr(first, last - first + 1);
    }
}

bool LocalLibraryService::savePicture(fs::path const& path, std::string const& pictureBytes) const
{
    try {
        writeFileAtomically(getPicturePath(path), pictureBytes);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::string> LocalLibraryService::loadPicture(fs::path const& path) const
{
    try {
        return RegularFile::read(getPicturePath(path), MaxPictureBytes, "a preview picture");
    } catch (...) {
        return std::nullopt;
    }
}

bool LocalLibraryService::saveDescription(fs::path const& path, std::string const& text) const
{
    try {
        auto descriptionPath = getDescriptionPath(path);
        std::error_code error;
        // Removing a file that does not exist sets no error, so clearing an absent description
        // succeeds.
        if (text.empty()) {
            fs::remove(descriptionPath, error);
            return !error;
        }
        // A scan reading at the same time sees the old or the new description, never a partial one.
        writeFileAtomically(descriptionPath, text);
        return true;
    } catch (...) {
        return false;
    }
}

DescriptionText LocalLibraryService::loadDescription(fs::path const& path) const
{
    return readDescription(getDescriptionPath(path));
}

DescriptionText LocalLibraryService::readDescription(fs::path const& descriptionPath) const
{
    try {
        DescriptionText result;
        // One byte beyond the limit tells a cut description from one that fits exactly.
        auto bytes = RegularFile::readStart(descriptionPath, MaxDescriptionBytes + 1, "a description");
        if (bytes.size() > MaxDescriptionBytes) {
            // A character straddling the limit is dropped whole.
            size_t end = MaxDescriptionBytes;
            // For a three-byte character at offsets 3999 to 4001, bytes[4000] is a continuation
            // byte, so end steps back to the lead byte and 3999 bytes remain. The extra byte read
            // above is what makes bytes[4000] a valid index.
            while (end > 0 && isContinuationByte(bytes[end])) {
                --end;
            }
            bytes.resize(end);
            result.isComplete = false;
        }
        result.text = normalizeDescription(std::move(bytes));
        return result;
    } catch (...) {
        return {};
    }
}

void LocalLibraryService::pruneSavepoints(fs::path const& folder, int numFilesToKeep) const
{
    struct Candidate
    {
        fs::path path;
        // Stays at the minimum when the time can't be read, which sorts the file among the oldest.
        int64_t writeTime = std::numeric_limits<int64_t>::min();
    };
    std::vector<Candidate> candidates;

    std::error_code error;
    fs::directory_iterator iterator(folder, error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        auto const& entry = *iterator;
        std::error_code statusError;
        auto status = entry.symlink_status(statusError);
        auto const& path = entry.path();
        // Links, hidden files and simulations under other names are neither counted nor deleted.
        if (statusError || !fs::is_regular_file(status) || path.filename().string().starts_with(".") || !hasExtension(path, ".sim")
            || !isSavepointName(path.stem().string())) {
            continue;
        }
        Candidate candidate{path};
        std::error_code timeError;
        auto writeTime = entry.last_write_time(timeError);
        if (!timeError) {
            candidate.writeTime = writeTime.time_since_epoch().count();
        }
        candidates.emplace_back(std::move(candidate));
    }

    std::sort(candidates.begin(), candidates.end(), [](auto const& a, auto const& b) { return a.writeTime < b.writeTime; });
    // With 10 candidates and 3 to keep, the 7 oldest go; with 2 candidates the difference of -1
    // becomes 0. A negative numFilesToKeep counts as 0, which deletes every savepoint found.
    auto numToDelete = std::max(std::ssize(candidates) - std::max(numFilesToKeep, 0), std::ptrdiff_t(0));
    for (std::ptrdiff_t i = 0; i < numToDelete; ++i) {
        std::error_code removeError;
        fs::remove(candidates[i].path, removeError);
        for (auto const& companion : getCompanionPaths(candidates[i].path)) {
            fs::remove(companion, removeError);
        }
    }
}
