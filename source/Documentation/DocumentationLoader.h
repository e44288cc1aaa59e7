#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The user documentation: markdown files in "docs" of the resources folder (beside the program, else below
// the working folder), with "contents.md" as table of contents. Read afresh on every call; never fails.
// The documentation window of the graphical program and the MCP documentation tool read the same files.
struct DocumentationChapter
{
    std::string file;   // link target in the table of contents, relative to the documentation folder
    std::string title;  // link text
    std::string part;   // text of the last heading above the link; empty before the first heading

    bool operator==(DocumentationChapter const&) const = default;
};

std::filesystem::path getDocumentationFolder();

// The chapters of "contents.md"; empty when it is missing.
std::vector<DocumentationChapter> loadDocumentation(std::filesystem::path const& folder = getDocumentationFolder());

// Headings name the parts; a list item's first paragraph with a link names a chapter (its first link).
std::vector<DocumentationChapter> parseDocumentationChapters(std::string const& contentsText);

// The whole file below the documentation folder, "\r\n" read as "\n"; empty when it cannot be opened, is no
// regular file (a FIFO is never waited on) or is far larger than any chapter.
std::string readDocumentationFile(std::filesystem::path const& relativePath, std::filesystem::path const& folder = getDocumentationFolder());
