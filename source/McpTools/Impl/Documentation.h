#pragma once

#include <string>
#include <vector>

// The user documentation: Markdown files in "resources/docs" below the working folder, else below the
// program's folder, with "contents.md" as table of contents. Read afresh on every call; never fails.
// The graphical program's documentation window reads the same files.
struct DocumentationChapter
{
    std::string fileName;
    std::string title;
    std::string part;

    bool operator==(DocumentationChapter const&) const = default;
};

// Headings of "contents.md" name the parts; a list item whose first paragraph holds a link names a chapter.
std::vector<DocumentationChapter> loadDocumentation();
// The whole file, "\r\n" read as "\n"; empty when it cannot be opened.
std::string readDocumentationFile(std::string const& fileName);
std::string readDocumentationChapter(DocumentationChapter const& chapter);
