#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The parsed form of one markdown text, as the markdown view draws it.

// A run of inline text with one style.
struct MarkdownSpan
{
    std::string text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<std::string> link;  // target of the innermost enclosing link, as written in the source

    bool operator==(MarkdownSpan const&) const = default;
};
using MarkdownSpans = std::vector<MarkdownSpan>;

struct MarkdownHeading
{
    int level = 1;
    MarkdownSpans spans;
    std::string anchor;

    bool operator==(MarkdownHeading const&) const = default;
};

struct MarkdownParagraph
{
    MarkdownSpans spans;
    int indent = 0;  // number of enclosing list items

    bool operator==(MarkdownParagraph const&) const = default;
};

struct MarkdownListItem
{
    int depth = 0;   // 0 for a top-level list
    int number = 0;  // 0 in a bullet list
    bool ordered = false;
    MarkdownSpans spans;  // the item's first paragraph

    bool operator==(MarkdownListItem const&) const = default;
};

struct MarkdownImage
{
    std::string source;
    std::string altText;

    bool operator==(MarkdownImage const&) const = default;
};

struct MarkdownCodeBlock
{
    std::string code;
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
    MarkdownTableRow header;
    std::vector<int> alignments;  // per header cell: 0 left or unspecified, 1 centre, 2 right
    std::vector<MarkdownTableRow> rows;

    bool operator==(MarkdownTable const&) const = default;
};

struct MarkdownRule
{
    bool operator==(MarkdownRule const&) const = default;
};

using MarkdownBlock =
    std::variant<MarkdownHeading, MarkdownParagraph, MarkdownListItem, MarkdownImage, MarkdownCodeBlock, MarkdownQuote, MarkdownTable, MarkdownRule>;

struct MarkdownDocument
{
    std::vector<MarkdownBlock> blocks;

    bool operator==(MarkdownDocument const&) const = default;
};

// The run texts concatenated without separators.
inline std::string getSpansText(MarkdownSpans const& spans)
{
    std::string result;
    for (auto const& span : spans) {
        result += span.text;
    }
    return result;
}
