/*
 * Turns the chapters into pages of plain-text sections, searches those and resolves links between
 * the pages. Loading flattens each parsed block with getBlockText() and joins the pieces with
 * appendSearchText(), so that the search needs no knowledge of Markdown. Search results refer to
 * pages and sections by index and therefore hold only for the page list that was searched.
 */
#include "DocumentationIndex.h"

#include <algorithm>

#include "Base/StringHelper.h"
#include "Documentation/DocumentationLoader.h"
#include "Documentation/MarkdownParser.h"

namespace
{
    constexpr size_t SnippetLength = 100;
    constexpr size_t SnippetLeadIn = 30;

    // Lower-cases the text and cuts it at blanks, dropping the empty pieces: "Cell  Energy" gives
    // "cell" and "energy", and a text of blanks gives no term.
    std::vector<std::string> splitTerms(std::string const& searchText)
    {
        std::vector<std::string> result;
        auto lower = StringHelper::toLowerAscii(searchText);
        size_t start = 0;
        while (start <= lower.size()) {
            auto end = lower.find(' ', start);
            if (end == std::string::npos) {
                end = lower.size();
            }
            if (end > start) {
                result.emplace_back(lower.substr(start, end - start));
            }
            start = end + 1;
        }
        return result;
    }

    // True for an empty term list; searchDocumentation() returns before it could come to that.
    bool containsAll(std::string const& text, std::vector<std::string> const& terms)
    {
        return std::all_of(terms.begin(), terms.end(), [&](std::string const& term) { return text.find(term) != std::string::npos; });
    }

    // Positions found in lowerText are used in text, so both must have the same length and byte
    // positions.
    std::string makeSnippet(std::string const& text, std::string const& lowerText, std::vector<std::string> const& terms)
    {
        auto length = text.size();
        auto firstHit = std::string::npos;
        for (auto const& term : terms) {
            // npos is the largest size_t, so a term missing from the text never wins over one that
            // was found.
            firstHit = std::min(firstHit, lowerText.find(term));
        }
        size_t start = 0;
        // Happens when the terms were found in the title alone; the snippet then shows the
        // beginning of the text.
        if (firstHit == std::string::npos) {
            firstHit = 0;
        } else if (firstHit > SnippetLeadIn) {
            // Starts at a whole word up to 30 bytes before the hit: for a hit at 50 the search
            // begins at 20, and a blank at 24 gives start 25. Without a blank before the hit, the
            // snippet starts at the hit itself.
            auto space = text.find(' ', firstHit - SnippetLeadIn);
            start = space < firstHit ? space + 1 : firstHit;
        }
        size_t end = length;
        if (start + SnippetLength < length) {
            // Ends at the last blank within the limit, provided it lies after the hit, and
            // otherwise cuts at exactly 100 bytes. With start 25 and a blank at 121, the snippet
            // holds 96 bytes plus the dots.
            auto space = text.rfind(' ', start + SnippetLength);
            end = space != std::string::npos && space > firstHit ? space : start + SnippetLength;
        }
        auto result = text.substr(start, end - start);
        if (start > 0) {
            result = "..." + result;
        }
        if (end < length) {
            result += "...";
        }
        return result;
    }

    std::string getQuoteItemText(MarkdownQuoteItem const& item)
    {
        // Wraps the item as a block again, so that getBlockText() handles quoted and unquoted
        // blocks alike; the two functions call each other.
        return std::visit([](auto const& block) { return getBlockText(MarkdownBlock(block)); }, item);
    }
}

std::vector<DocumentationPage> loadDocumentationPages(std::filesystem::path const& folder)
{
    std::vector<DocumentationPage> result;
    for (auto const& chapter : loadDocumentation(folder)) {
        DocumentationPage page{.file = chapter.file, .title = chapter.title, .part = chapter.part, .sections = {}, .document = {}};
        page.document = parseMarkdown(readDocumentationFile(chapter.file, folder));
        // Added before the blocks are read, so text ahead of the first level-2 heading has a
        // section to go to and sections.back() is valid.
        page.sections.push_back({.title = chapter.title, .anchor = {}, .text = {}});
        for (auto const& block : page.document) {
            if (auto heading = std::get_if<MarkdownHeading>(&block)) {
                // The level-1 heading stays out of the text, as the first section is already
                // titled after the chapter. Headings below level 2 fall through and become text:
                // "## A", "x", "### B", "y" give section A with the text "x B y".
                if (heading->level == 1) {
                    continue;
                }
                if (heading->level == 2) {
                    page.sections.push_back({.title = getSpansText(heading->spans), .anchor = heading->anchor, .text = {}});
                    continue;
                }
            }
            appendSearchText(page.sections.back().text, getBlockText(block));
        }
        result.emplace_back(std::move(page));
    }
    return result;
}

std::string getBlockText(MarkdownBlock const& block)
{
    if (auto heading = std::get_if<MarkdownHeading>(&block)) {
        return getSpansText(heading->spans);
    }
    if (auto paragraph = std::get_if<MarkdownParagraph>(&block)) {
        return getSpansText(paragraph->spans);
    }
    if (auto item = std::get_if<MarkdownListItem>(&block)) {
        return getSpansText(item->spans);
    }
    if (auto image = std::get_if<MarkdownImage>(&block)) {
        return image->altText;
    }
    if (auto code = std::get_if<MarkdownCodeBlock>(&block)) {
        return code->code;
    }
    // Quotes and tables consist of several pieces, which are joined in reading order. A block of a
    // kind not handled here gives an empty text.
    std::string result;
    if (auto quote = std::get_if<MarkdownQuote>(&block)) {
        for (auto const& item : quote->items) {
            appendSearchText(result, getQuoteItemText(item));
        }
    } else if (auto table = std::get_if<MarkdownTable>(&block)) {
        for (auto const& cell : table->header) {
            appendSearchText(result, getSpansText(cell));
        }
        for (auto const& row : table->rows) {
            for (auto const& cell : row) {
                appendSearchText(result, getSpansText(cell));
            }
        }
    }
    return result;
}

void appendSearchText(std::string& text, std::string const& piece)
{
    if (piece.empty()) {
        return;
    }
    if (!text.empty()) {
        text += ' ';
    }
    // Taken after the separating blank, so that only the new piece is scanned for line feeds: "a"
    // and "b\nc" become "a b c".
    auto start = text.size();
    text += piece;
    std::replace(text.begin() + static_cast<ptrdiff_t>(start), text.end(), '\n', ' ');
}

std::vector<DocumentationSearchResult> searchDocumentation(std::vector<DocumentationPage> const& pages, std::string const& searchText)
{
    auto terms = splitTerms(searchText);
    if (terms.empty()) {
        return {};
    }
    std::vector<DocumentationSearchResult> result;
    std::vector<DocumentationSearchResult> textHits;
    for (size_t pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        auto const& sections = pages[pageIndex].sections;
        for (size_t sectionIndex = 0; sectionIndex < sections.size(); ++sectionIndex) {
            auto lowerTitle = StringHelper::toLowerAscii(sections[sectionIndex].title);
            auto lowerText = StringHelper::toLowerAscii(sections[sectionIndex].text);
            // The terms may be spread over title and text: "cell energy" finds a section titled
            // "Cell" whose text mentions energy. Such a section counts as a text hit, because its
            // title lacks a term.
            auto isHit = std::all_of(terms.begin(), terms.end(), [&](std::string const& term) {
                return lowerTitle.find(term) != std::string::npos || lowerText.find(term) != std::string::npos;
            });
            if (!isHit) {
                continue;
            }
            DocumentationSearchResult hit{pageIndex, sectionIndex, makeSnippet(sections[sectionIndex].text, lowerText, terms)};
            (containsAll(lowerTitle, terms) ? result : textHits).emplace_back(std::move(hit));
        }
    }
    // Both lists were filled in page and section order, so appending one to the other keeps the
    // order within each group.
    result.insert(result.end(), textHits.begin(), textHits.end());
    return result;
}

DocumentationLinkAction resolveDocumentationLink(std::vector<DocumentationPage> const& pages, size_t selectedPage, std::string const& link)
{
    // Checked before the link is split, since a web address may contain a '#' of its own.
    if (link.starts_with("http://") || link.starts_with("https://")) {
        return {.kind = DocumentationLinkAction::Kind::OpenExternally, .pageIndex = 0, .anchor = std::nullopt, .scrollToTop = false};
    }
    auto hashPosition = link.find('#');
    // "cells.md#energy" splits into the file "cells.md" and the anchor "energy". Without a '#' the
    // length is npos, so the whole link is the file and there is no anchor.
    auto file = link.substr(0, hashPosition);
    auto anchor = hashPosition != std::string::npos ? std::optional(link.substr(hashPosition + 1)) : std::nullopt;
    if (link.empty()) {
        return {};
    }
    if (file.empty()) {
        return {.kind = DocumentationLinkAction::Kind::ShowPage, .pageIndex = selectedPage, .anchor = anchor, .scrollToTop = false};
    }
    // The file must match a page's name exactly; a link to anything else does nothing.
    auto page = std::find_if(pages.begin(), pages.end(), [&](DocumentationPage const& candidate) { return candidate.file == file; });
    if (page == pages.end()) {
        return {};
    }
    auto pageIndex = static_cast<size_t>(page - pages.begin());
    // Stays false only for an anchor on the page already shown. A link to another page sets it
    // even when it carries an anchor.
    return {.kind = DocumentationLinkAction::Kind::ShowPage, .pageIndex = pageIndex, .anchor = anchor, .scrollToTop = pageIndex != selectedPage || !anchor};
}
