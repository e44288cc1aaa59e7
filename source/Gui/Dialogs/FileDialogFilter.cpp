/*
 * Turns a filter text into entries and tests or completes file names against them. The function
 * parse cuts the text at the commas outside braces, parseEntry reads a label and its extensions
 * from each piece, and pieces without an extension are dropped. The function completeFileName
 * relies on matches to decide whether an extension has to be appended.
 */
#include "FileDialogFilter.h"

#include <algorithm>

#include "Base/StringHelper.h"

namespace
{
    constexpr auto AllFiles = ".*";

    std::string trim(std::string const& text)
    {
        auto begin = text.find_first_not_of(" \t");
        if (begin == std::string::npos) {
            return {};
        }
        auto end = text.find_last_not_of(" \t");
        return text.substr(begin, end - begin + 1);
    }

    // Commas inside braces separate the extensions of one entry, not entries.
    std::vector<std::string> splitTopLevel(std::string const& filter)
    {
        // For "Image{.png,.jpg},.txt" the first comma is met at depth 1 and kept, the second at
        // depth 0, which gives "Image{.png,.jpg}" and ".txt".
        std::vector<std::string> result;
        std::string current;
        int depth = 0;
        for (auto c : filter) {
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // Without the lower limit, a stray closing brace would make the depth negative and
                // later commas would no longer split: "a},b" still gives two pieces.
                depth = std::max(0, depth - 1);
            } else if (c == ',' && depth == 0) {
                result.emplace_back(current);
                current.clear();
                continue;
            }
            current += c;
        }
        // The last piece has no comma after it. An empty filter also ends here as one empty piece,
        // which parse drops.
        result.emplace_back(current);
        return result;
    }

    FileDialogFilter::Entry parseEntry(std::string const& text)
    {
        auto open = text.find('{');
        auto close = text.rfind('}');
        // Without a usable pair of braces the whole text is a bare extension and serves as its own
        // label.
        if (open == std::string::npos || close == std::string::npos || close < open) {
            auto extension = trim(text);
            if (extension.empty()) {
                return {};
            }
            return {extension, {extension}};
        }
        FileDialogFilter::Entry result{trim(text.substr(0, open)), {}};
        auto list = text.substr(open + 1, close - open - 1);
        size_t start = 0;
        // The start may equal the size after a trailing comma: for ".a," it becomes 3, substr then
        // gives an empty text, which is skipped, and the loop ends.
        while (start <= list.size()) {
            auto comma = list.find(',', start);
            auto extension = trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!extension.empty()) {
                result.extensions.emplace_back(extension);
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        return result;
    }
}

FileDialogFilter FileDialogFilter::parse(std::string const& filter)
{
    FileDialogFilter result;
    for (auto const& text : splitTopLevel(filter)) {
        auto entry = parseEntry(text);
        if (!entry.extensions.empty()) {
            result._entries.emplace_back(entry);
        }
    }
    return result;
}

bool FileDialogFilter::matches(Entry const& entry, std::string const& fileName)
{
    auto name = StringHelper::toLowerAscii(fileName);
    return std::any_of(entry.extensions.begin(), entry.extensions.end(), [&](std::string const& extension) {
        if (extension == AllFiles) {
            return true;
        }
        auto lowerExtension = StringHelper::toLowerAscii(extension);
        // The name must be longer than the extension, so "x.genome" matches ".genome" but a file
        // named just ".genome" does not.
        return name.size() > lowerExtension.size() && name.ends_with(lowerExtension);
    });
}

std::string FileDialogFilter::completeFileName(Entry const& entry, std::string const& fileName)
{
    if (entry.extensions.empty() || matches(entry, fileName)) {
        return fileName;
    }
    // The extension is appended, never exchanged: "run.json" under ".flight.json" becomes
    // "run.json.flight.json".
    return fileName + entry.extensions.front();
}
