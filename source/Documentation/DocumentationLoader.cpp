/*
 * Reads documentation files and derives the chapter list from the table of contents.
 * loadDocumentation feeds the text of "contents.md" through the markdown parser and picks headings
 * and links out of the resulting blocks.
 */
#include "DocumentationLoader.h"

#include <cstdint>
#include <stdexcept>

#include "Base/RegularFile.h"
#include "Base/Resources.h"
#include "Documentation/MarkdownParser.h"

namespace
{
    // The whole documentation has a few hundred kilobytes.
    uint64_t constexpr MaxChapterBytes = 16 * 1024 * 1024;

    std::string readTextFile(std::filesystem::path const& path)
    {
        std::string text;
        try {
            // The size limit and the kind of file are enforced by the read, whose
            // std::runtime_error becomes an empty text here. An empty file and an unreadable one
            // therefore look the same to callers.
            text = RegularFile::read(path, MaxChapterBytes, "a documentation chapter");
        } catch (std::runtime_error const&) {
            return {};
        }
        std::string result;
        result.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            // Only a '\r' directly before '\n' is dropped; a lone one, also at the very end, is
            // kept.
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                result += text[i];
            }
        }
        return result;
    }
}

std::vector<DocumentationChapter> loadDocumentation(std::filesystem::path const& folder)
{
    return parseDocumentationChapters(readDocumentationFile("contents.md", folder));
}

std::vector<DocumentationChapter> parseDocumentationChapters(std::string const& contentsText)
{
    std::vector<DocumentationChapter> result;
    std::string currentPart;
    for (auto const& block : parseMarkdown(contentsText)) {
        if (auto heading = std::get_if<MarkdownHeading>(&block)) {
            // Applies to all following links until the next heading, whatever its level.
            currentPart = getSpansText(heading->spans);
        } else if (auto item = std::get_if<MarkdownListItem>(&block)) {
            for (auto const& span : item->spans) {
                if (span.link) {
                    result.emplace_back(DocumentationChapter{.file = *span.link, .title = span.text, .part = currentPart});
                    // Further links in the same item are ignored, and an item without a link adds
                    // no chapter.
                    break;
                }
            }
        }
    }
    return result;
}

std::string readDocumentationFile(std::filesystem::path const& relativePath, std::filesystem::path const& folder)
{
    return readTextFile(folder / relativePath);
}

std::filesystem::path getDocumentationFolder()
{
    return Resources::DocsFolder;
}
