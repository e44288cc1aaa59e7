#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Documentation/DocumentationLoader.h"
#include "Documentation/MarkdownDocument.h"

// The documentation as the documentation window shows and searches it: the chapters of the table of
// contents, each parsed once and split into sections at its level-2 headings with their plain text.

struct DocumentationSection
{
    std::string title;
    std::string anchor;  // of the heading that starts the section; empty for the first section
    std::string text;    // plain text, single spaces between blocks, no line feeds
};

struct DocumentationPage
{
    std::string file;
    std::string title;
    std::string part;
    std::vector<DocumentationSection> sections;  // never empty
    MarkdownDocument document;
};

struct DocumentationSearchResult
{
    size_t chapterIndex = 0;
    size_t sectionIndex = 0;
    std::string snippet;  // at most 100 bytes of the section's text around the first hit, "..." where cut

    bool operator==(DocumentationSearchResult const&) const = default;
};

// A chapter file that cannot be read gives a page with an empty document and one section.
std::vector<DocumentationPage> loadDocumentationPages(std::filesystem::path const& folder = getDocumentationFolder());

std::string getBlockText(MarkdownBlock const& block);
// Appends the piece after one space, its line feeds as spaces; an empty piece changes nothing.
void appendSearchText(std::string& text, std::string const& piece);

// Sections that hold every blank-separated term (ASCII case ignored) in their title or text; those whose
// title holds all terms come first, each group in page and section order.
std::vector<DocumentationSearchResult> searchDocumentation(std::vector<DocumentationPage> const& pages, std::string const& searchText);

// What a click on a link in the chapter shown does.
struct DocumentationLinkAction
{
    enum class Kind
    {
        None,
        OpenExternally,  // a web link, for the system's browser
        ShowPage,
    };
    Kind kind = Kind::None;
    size_t pageIndex = 0;
    std::optional<std::string> anchor;
    bool scrollToTop = false;

    bool operator==(DocumentationLinkAction const&) const = default;
};
DocumentationLinkAction resolveDocumentationLink(std::vector<DocumentationPage> const& pages, size_t selectedPage, std::string const& link);
