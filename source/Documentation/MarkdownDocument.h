#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// A markdown text as the markdown view draws it: a flat list of blocks, each holding runs of styled text.

// A run of inline text with one style.
struct MarkdownSpan
{
    std::string text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<std::string> link;  // target of the innermost enclosing link, as written

    bool operator==(MarkdownSpan const&) const = default;
};
using MarkdownSpans = std::vector<MarkdownSpan>;

struct MarkdownHeading
{
    int level = 1;
    MarkdownSpans spans;
    std::string anchor;  // unique within its document

    bool operator==(MarkdownHeading const&) const = default;
};

struct MarkdownParagraph
{
    MarkdownSpans spans;
    int indent = 0;  // number of enclosing list items

    bool operator==(MarkdownParagraph const&) const = default;
};

// The first paragraph of a list item; later paragraphs of the item are indented MarkdownParagraphs.
struct MarkdownListItem
{
    int depth = 0;
    int number = 0;  // 0 in a bullet list
    bool ordered = false;
    MarkdownSpans spans;

    bool operator==(MarkdownListItem const&) const = default;
};

struct MarkdownImage
{
    std::string source;  // as written
    std::string altText;

    bool operator==(MarkdownImage const&) const = default;
};

struct MarkdownCodeBlock
{
    std::string code;  // without trailing line feeds
    int indent = 0;

    bool operator==(MarkdownCodeBlock const&) const = default;
};

using MarkdownQuoteItem = std::variant<MarkdownParagraph, MarkdownListItem, MarkdownCodeBlock>;

struct MarkdownQuote
{
    std::vector<MarkdownQuoteItem> items;

    bool operator==(MarkdownQuote const&) const = default;
};

using MarkdownTableCell = MarkdownSpans;
using MarkdownTableRow = std::vector<MarkdownTableCell>;

struct MarkdownTable
{
    enum Alignment
    {
        Left = 0,  // also when unspecified
        Center = 1,
        Right = 2,
    };
    MarkdownTableRow header;
    std::vector<int> alignments;  // one per header cell
    std::vector<MarkdownTableRow> rows;

    bool operator==(MarkdownTable const&) const = default;
};

struct MarkdownRule
{
    bool operator==(MarkdownRule const&) const = default;
};

using MarkdownBlock =
    std::variant<MarkdownHeading, MarkdownParagraph, MarkdownListItem, MarkdownImage, MarkdownCodeBlock, MarkdownQuote, MarkdownTable, MarkdownRule>;
using MarkdownDocument = std::vector<MarkdownBlock>;
