/*
 * Turns markdown text into the flat MarkdownDocument by running md4c and collecting its callbacks.
 * Text events gather styled runs in _pendingSpans, and the block events around them decide what
 * kind of block those runs become. Paragraphs, list items and code blocks go through
 * appendElement, which puts them into an open quote if there is one. Headings, rules, images and
 * tables cannot be stored in a quote, so they first close the part collected so far and then go
 * straight to the document, which keeps the blocks in reading order.
 */
#include "MarkdownParser.h"

#include <cctype>
#include <unordered_map>

#include <md4c.h>

namespace
{
    // The leaf block that incoming text belongs to. Quotes and list items nest and are therefore
    // tracked on stacks instead.
    enum class CurrentBlock
    {
        None,
        Paragraph,
        Heading,
        TableCell,
        CodeBlock,
    };

    // The innermost entry decides how a paragraph is written, so a quote inside an item and an
    // item inside a quote are told apart by their order on the stack.
    enum class Container
    {
        ListItem,
        Quote,
    };

    // Entities not listed, numeric ones included, stay as written. The result may refer to the
    // argument, so it must not outlive it.
    std::string const& replaceEntity(std::string const& entity)
    {
        static std::unordered_map<std::string, std::string> const replacements = {
            {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
        auto found = replacements.find(entity);
        return found != replacements.end() ? found->second : entity;
    }

    // The length is passed explicitly because md4c's strings are not null-terminated.
    std::string toString(MD_ATTRIBUTE const& attribute)
    {
        return std::string(attribute.text, attribute.size);
    }

    // The state of one parse. md4c reports nested blocks and spans as enter/leave events; the collector
    // flattens them into the block list, so that list items, quotes and tables need no tree of their own.
    class MarkdownCollector
    {
    public:
        MarkdownDocument document;

        void enterBlock(MD_BLOCKTYPE type, void* detail)
        {
            switch (type) {
            case MD_BLOCK_QUOTE:
                // Must come before the push: text still pending from a tight list item would
                // otherwise be written as a paragraph of the new quote. Entering a list flushes
                // for a similar reason, before an inner item opens and claims the outer item's
                // text.
                flushParagraph();
                _containers.push_back(Container::Quote);
                ++_quoteDepth;
                break;
            case MD_BLOCK_UL:
                flushParagraph();
                _lists.push_back({.ordered = false, .nextNumber = 1});
                break;
            case MD_BLOCK_OL:
                flushParagraph();
                // A list that starts at 3 numbers its items 3, 4, 5. Each open list has its own
                // counter, so a nested list does not disturb the outer one.
                _lists.push_back({.ordered = true, .nextNumber = static_cast<int>(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start)});
                break;
            case MD_BLOCK_LI: {
                // The list is already on the stack, so items of an outermost list get depth 0.
                OpenItem item{.depth = static_cast<int>(_lists.size()) - 1, .number = 0, .ordered = false, .emitted = false};
                if (!_lists.empty() && _lists.back().ordered) {
                    item.number = _lists.back().nextNumber++;
                    item.ordered = true;
                }
                _openItems.push_back(item);
                _containers.push_back(Container::ListItem);
                break;
            }
            case MD_BLOCK_HR:
                flushParagraph();
                // A rule within a quote splits it in two: what came before is written now, and the
                // rest forms another quote after the rule.
                flushQuote();
                document.emplace_back(MarkdownRule{});
                break;
            case MD_BLOCK_H:
                flushParagraph();
                _headingLevel = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
                _currentBlock = CurrentBlock::Heading;
                break;
            case MD_BLOCK_CODE:
                flushParagraph();
                _codeText.clear();
                _currentBlock = CurrentBlock::CodeBlock;
                break;
            case MD_BLOCK_P:
                flushParagraph();
                _currentBlock = CurrentBlock::Paragraph;
                break;
            case MD_BLOCK_TABLE:
                flushParagraph();
                _table = MarkdownTable{};
                break;
            case MD_BLOCK_THEAD:
                _inTableHeader = true;
                break;
            case MD_BLOCK_TBODY:
                _inTableHeader = false;
                break;
            case MD_BLOCK_TR:
                _currentRow.clear();
                break;
            case MD_BLOCK_TH:
                // Taken from the header cells only, which gives one alignment per column.
                _table.alignments.push_back(toAlignment(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align));
                enterCell();
                break;
            case MD_BLOCK_TD:
                enterCell();
                break;
            default:
                break;
            }
        }

        void leaveBlock(MD_BLOCKTYPE type)
        {
            switch (type) {
            case MD_BLOCK_QUOTE:
                // Runs while the quote is still the innermost container, so that its last text is
                // written as quote content.
                flushParagraph();
                _containers.pop_back();
                // Nested quotes are merged into the outermost one, so nothing is written until
                // that one ends.
                if (--_quoteDepth == 0) {
                    flushQuote();
                }
                break;
            case MD_BLOCK_UL:
            case MD_BLOCK_OL:
                _lists.pop_back();
                break;
            case MD_BLOCK_LI:
                // Has to precede the pops, because flushParagraph reads the innermost open item to
                // learn its depth, its number and whether its marker was already written. An item
                // without text writes nothing.
                flushParagraph();
                _openItems.pop_back();
                _containers.pop_back();
                break;
            case MD_BLOCK_H: {
                // Read before the spans are moved into the heading below.
                auto anchor = makeAnchor(getSpansText(_pendingSpans));
                // The first "Setup" gets the anchor "setup", the second finds a count of 1 and
                // gets "setup-1".
                auto count = _anchorCounts[anchor]++;
                if (count > 0) {
                    anchor += '-';
                    anchor += std::to_string(count);
                }
                flushQuote();
                document.emplace_back(MarkdownHeading{.level = _headingLevel, .spans = std::move(_pendingSpans), .anchor = anchor});
                _pendingSpans.clear();
                break;
            }
            case MD_BLOCK_CODE:
                while (!_codeText.empty() && _codeText.back() == '\n') {
                    _codeText.pop_back();
                }
                appendElement(MarkdownCodeBlock{.code = _codeText, .indent = getIndent()});
                _codeText.clear();
                // Without this reset, text that follows the code directly inside a tight list item
                // would be added to _codeText and lost.
                _currentBlock = CurrentBlock::None;
                break;
            case MD_BLOCK_P:
                flushParagraph();
                _currentBlock = CurrentBlock::None;
                break;
            case MD_BLOCK_TABLE:
                flushQuote();
                document.emplace_back(std::move(_table));
                _table = MarkdownTable{};
                break;
            case MD_BLOCK_TR:
                // Header and body rows arrive as the same event, so the flag set by the enclosing
                // section tells them apart.
                if (_inTableHeader) {
                    _table.header = std::move(_currentRow);
                } else {
                    _table.rows.emplace_back(std::move(_currentRow));
                }
                _currentRow.clear();
                break;
            case MD_BLOCK_TH:
            case MD_BLOCK_TD:
                _currentRow.emplace_back(std::move(_pendingSpans));
                _pendingSpans.clear();
                break;
            default:
                break;
            }
        }

        void enterSpan(MD_SPANTYPE type, void* detail)
        {
            switch (type) {
            case MD_SPAN_EM:
                // A counter instead of a flag, since emphasis can nest and leaving the inner one
                // must not end the outer one.
                ++_emphasisDepth;
                break;
            case MD_SPAN_STRONG:
                ++_strongDepth;
                break;
            case MD_SPAN_CODE:
                ++_codeSpanDepth;
                break;
            case MD_SPAN_A:
                _linkStack.push_back(toString(static_cast<MD_SPAN_A_DETAIL*>(detail)->href));
                break;
            case MD_SPAN_IMG:
                // Pictures stand as blocks of their own only in top-level paragraphs; elsewhere only their
                // alt text is kept, as ordinary text.
                if (_currentBlock == CurrentBlock::Paragraph && _containers.empty()) {
                    // Text before the picture becomes a paragraph of its own, and text after it
                    // another: "a ![b](c.png) d" yields a paragraph, an image and a paragraph.
                    flushParagraph();
                    _pendingImage = MarkdownImage{.source = toString(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src), .altText = {}};
                }
                break;
            default:
                break;
            }
        }

        void leaveSpan(MD_SPANTYPE type)
        {
            switch (type) {
            case MD_SPAN_EM:
                --_emphasisDepth;
                break;
            case MD_SPAN_STRONG:
                --_strongDepth;
                break;
            case MD_SPAN_CODE:
                --_codeSpanDepth;
                break;
            case MD_SPAN_A:
                _linkStack.pop_back();
                break;
            case MD_SPAN_IMG:
                // Not set for pictures in lists, quotes, headings or tables, whose alt text went
                // through the ordinary text path.
                if (_pendingImage) {
                    flushQuote();
                    document.emplace_back(std::move(*_pendingImage));
                    _pendingImage.reset();
                }
                break;
            default:
                break;
            }
        }

        void onText(MD_TEXTTYPE type, std::string const& rawText)
        {
            auto const& text = type == MD_TEXT_ENTITY ? replaceEntity(rawText) : rawText;
            // Checked first, so that the alt text does not end up in the surrounding paragraph.
            if (_pendingImage) {
                _pendingImage->altText += text;
                return;
            }
            // Tight list items have no paragraph block: their text arrives directly inside the item.
            auto insideListItem = !_containers.empty() && _containers.back() == Container::ListItem;
            if (_currentBlock == CurrentBlock::None && !insideListItem) {
                return;
            }
            // Code bypasses the styling and the line break handling below, so its line feeds are
            // kept.
            if (_currentBlock == CurrentBlock::CodeBlock) {
                _codeText += text;
                return;
            }
            switch (type) {
            case MD_TEXT_NORMAL:
            case MD_TEXT_ENTITY:
            case MD_TEXT_CODE:
                addText(text);
                break;
            case MD_TEXT_BR:
                addText("\n");
                break;
            // A line end within a paragraph is only a place to wrap, so the words are joined by a
            // space; a hard break above keeps its line feed.
            case MD_TEXT_SOFTBR:
                addText(" ");
                break;
            default:
                break;
            }
        }

    private:
        struct OpenList
        {
            bool ordered = false;
            int nextNumber = 1;
        };
        struct OpenItem
        {
            int depth = 0;
            int number = 0;
            bool ordered = false;
            bool emitted = false;  // the item's first paragraph has been written
        };

        static int toAlignment(MD_ALIGN align)
        {
            switch (align) {
            case MD_ALIGN_CENTER:
                return MarkdownTable::Center;
            case MD_ALIGN_RIGHT:
                return MarkdownTable::Right;
            default:
                return MarkdownTable::Left;
            }
        }

        void enterCell()
        {
            // Makes an empty cell yield an empty span list, so that the columns of a row stay
            // aligned.
            _pendingSpans.clear();
            _currentBlock = CurrentBlock::TableCell;
        }

        bool outsideListItem() const { return _containers.empty() || _containers.back() == Container::Quote; }

        // A later paragraph of an item in a list nested once gets 2. Directly inside a quote the
        // indent is 0, even when that quote stands in a list item.
        int getIndent() const { return outsideListItem() ? 0 : static_cast<int>(_openItems.size()); }

        // Writes the pending runs as a block and empties them. It is called at every point where a
        // paragraph may end and does nothing without pending text, so calling it once too often is
        // harmless, while a missing call would glue two blocks together.
        void flushParagraph()
        {
            if (_pendingSpans.empty()) {
                return;
            }
            // The order of the test matters: _openItems.back() is read only when a list item is
            // the innermost container, which guarantees that one is open.
            if (outsideListItem() || _openItems.back().emitted) {
                appendElement(MarkdownParagraph{.spans = std::move(_pendingSpans), .indent = getIndent()});
            } else {
                auto& item = _openItems.back();
                appendElement(MarkdownListItem{.depth = item.depth, .number = item.number, .ordered = item.ordered, .spans = std::move(_pendingSpans)});
                item.emitted = true;
            }
            // A moved-from vector has an unspecified content, so it is cleared explicitly before
            // reuse.
            _pendingSpans.clear();
        }

        // Accepts only the types that both the document and a quote can hold; another block type
        // would not compile.
        template <typename Element>
        void appendElement(Element&& element)
        {
            if (_quoteDepth > 0) {
                _quoteItems.emplace_back(std::forward<Element>(element));
            } else {
                document.emplace_back(std::forward<Element>(element));
            }
        }

        // Does nothing when no quote content has been collected, so callers need not check whether
        // they are inside a quote and no empty quotes appear.
        void flushQuote()
        {
            if (!_quoteItems.empty()) {
                document.emplace_back(MarkdownQuote{std::move(_quoteItems)});
            }
            _quoteItems.clear();
        }

        void addText(std::string const& text)
        {
            MarkdownSpan span{.text = {}, .bold = _strongDepth > 0, .italic = _emphasisDepth > 0, .code = _codeSpanDepth > 0, .link = {}};
            if (!_linkStack.empty()) {
                span.link = _linkStack.back();
            }
            // md4c splits text at entities and line ends. Joining runs of equal style makes "Cells
            // &amp; Energy" one span instead of three, which matters to the chapter list, where
            // the title is the text of a single span.
            if (!_pendingSpans.empty()) {
                auto& last = _pendingSpans.back();
                if (last.bold == span.bold && last.italic == span.italic && last.code == span.code && last.link == span.link) {
                    last.text += text;
                    return;
                }
            }
            span.text = text;
            _pendingSpans.emplace_back(std::move(span));
        }

        CurrentBlock _currentBlock = CurrentBlock::None;
        MarkdownSpans _pendingSpans;
        std::string _codeText;
        int _headingLevel = 1;
        // How often each anchor text has occurred in this document so far.
        std::unordered_map<std::string, int> _anchorCounts;
        std::vector<Container> _containers;  // innermost last
        std::vector<OpenList> _lists;
        std::vector<OpenItem> _openItems;
        int _quoteDepth = 0;
        std::vector<MarkdownQuoteItem> _quoteItems;  // content of the outermost open quote
        MarkdownTable _table;
        bool _inTableHeader = false;
        MarkdownTableRow _currentRow;
        int _strongDepth = 0;
        int _emphasisDepth = 0;
        int _codeSpanDepth = 0;
        std::vector<std::string> _linkStack;
        std::optional<MarkdownImage> _pendingImage;
    };

    MarkdownCollector& collector(void* userData)
    {
        return *static_cast<MarkdownCollector*>(userData);
    }
}

MarkdownDocument parseMarkdown(std::string const& text)
{
    MarkdownCollector result;
    MD_PARSER parser{};
    parser.abi_version = 0;
    // Raw HTML is switched off, so tags in the text are treated as ordinary characters.
    parser.flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
    // The callbacks are plain function pointers and cannot capture anything, so the collector
    // travels as user data. Returning 0 tells md4c to go on; any other value would abort the
    // parse.
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* userData) {
        collector(userData).enterBlock(type, detail);
        return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* userData) {
        collector(userData).leaveBlock(type);
        return 0;
    };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* userData) {
        collector(userData).enterSpan(type, detail);
        return 0;
    };
    parser.leave_span = [](MD_SPANTYPE type, void*, void* userData) {
        collector(userData).leaveSpan(type);
        return 0;
    };
    parser.text = [](MD_TEXTTYPE type, MD_CHAR const* text, MD_SIZE size, void* userData) {
        collector(userData).onText(type, std::string(text, size));
        return 0;
    };
    md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &result);
    // A member of a local object is not moved implicitly, so without std::move the whole document
    // would be copied.
    return std::move(result.document);
}

// Derives a link target from heading text: "Cell types (v2)" becomes "cell-types-v2". Each space
// gives its own hyphen, so "A & B" becomes "a--b".
std::string makeAnchor(std::string const& text)
{
    std::string result;
    for (auto character : text) {
        // std::isalnum and std::tolower are undefined for negative values, which a plain char can
        // have for non-ASCII text. Bytes from 128 on are kept unchanged, so UTF-8 characters stay
        // whole.
        auto byte = static_cast<unsigned char>(character);
        if (byte >= 128 || character == '_' || character == '-') {
            result += character;
        } else if (std::isalnum(byte)) {
            result += static_cast<char>(std::tolower(byte));
        } else if (character == ' ') {
            result += '-';
        }
    }
    return result;
}

// Joins the runs without separators, as spaces are already part of their text; styles and link
// targets are dropped.
std::string getSpansText(MarkdownSpans const& spans)
{
    std::string result;
    for (auto const& span : spans) {
        result += span.text;
    }
    return result;
}
