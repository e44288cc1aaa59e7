/*
 * Feeds short Markdown texts to parseMarkdown and compares the resulting flat list of blocks, in
 * which each block is one alternative of a variant. Text inside blocks is a list of spans with
 * style flags and an optional link. The helpers build expected spans and fetch a block by position
 * and type, and a block count is often asserted first so that the later indices are meaningful.
 */
#include <gtest/gtest.h>

#include "Documentation/MarkdownParser.h"

namespace
{
    MarkdownSpan span(std::string const& text, bool bold, bool italic, bool code, std::optional<std::string> const& link = std::nullopt)
    {
        return MarkdownSpan{.text = text, .bold = bold, .italic = italic, .code = code, .link = link};
    }
    MarkdownSpan plain(std::string const& text)
    {
        return span(text, false, false, false);
    }

    // EXPECT_LT only records a failure and goes on. A bad index then throws in at() and a block of
    // another type in std::get, so either one ends the test without undefined behavior.
    template <typename Block>
    Block const& blockAt(MarkdownDocument const& document, size_t index)
    {
        EXPECT_LT(index, document.size());
        return std::get<Block>(document.at(index));
    }
}

TEST(MarkdownParserTests, headingAnchorsFollowTheTextAndRepeatWithCounters)
{
    // A repeated anchor gets a counter from its second use on: "intro", "intro-1", "intro-2". In
    // "Cell Types & Energy" the ampersand is dropped while the spaces on both sides become
    // hyphens, hence the double hyphen.
    auto document = parseMarkdown("# X\n\n## X\n\n### Cell Types & Energy\n\n## Intro\n## Intro\n## Intro\n");
    std::vector<std::string> anchors;
    std::vector<int> levels;
    for (auto const& block : document) {
        anchors.emplace_back(std::get<MarkdownHeading>(block).anchor);
        levels.emplace_back(std::get<MarkdownHeading>(block).level);
    }
    EXPECT_EQ((std::vector<std::string>{"x", "x-1", "cell-types--energy", "intro", "intro-1", "intro-2"}), anchors);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 2, 2, 2}), levels);
}

TEST(MarkdownParserTests, anchorsKeepUnderscoresHyphensAndNonAsciiBytes)
{
    // Upper-case ASCII letters are lowered and punctuation is dropped, but the multi-byte letters
    // pass through unchanged. No counter is added here, as the function sees just one text.
    EXPECT_EQ("a_b-c-zellgröße", makeAnchor("A_b-C Zellgröße!?"));
    EXPECT_EQ("", makeAnchor(""));
}

TEST(MarkdownParserTests, spansCarryStylesAndLinksAndMergeWhenEqual)
{
    // The line break inside the paragraph becomes a space. As " more", that space and "text" have
    // the same style, they end up in one span, " more text".
    auto document = parseMarkdown("Plain *it* **bold** `code` [link](target.md#a) more\ntext");
    auto const& paragraph = blockAt<MarkdownParagraph>(document, 0);
    ASSERT_EQ(1u, document.size());
    EXPECT_EQ(0, paragraph.indent);
    EXPECT_EQ(
        (MarkdownSpans{
            plain("Plain "),
            span("it", false, true, false),
            plain(" "),
            span("bold", true, false, false),
            plain(" "),
            span("code", false, false, true),
            plain(" "),
            span("link", false, false, false, "target.md#a"),
            plain(" more text"),
        }),
        paragraph.spans);
}

TEST(MarkdownParserTests, listsNumberTheirItemsAndIndentLaterParagraphs)
{
    // Numbering starts at the 3 given in the text and continues after the nested list, so "c" gets
    // 5. Bullet items carry the number 0. A later paragraph of an item is not part of it but a
    // separate paragraph block with indent 1.
    auto document = parseMarkdown("3. a\n4. b\n   - inner\n5. c\n\n- x\n\n  second paragraph\n");
    ASSERT_EQ(6u, document.size());
    auto item = [&](size_t index) { return blockAt<MarkdownListItem>(document, index); };
    EXPECT_EQ((MarkdownListItem{.depth = 0, .number = 3, .ordered = true, .spans = {plain("a")}}), item(0));
    EXPECT_EQ((MarkdownListItem{.depth = 0, .number = 4, .ordered = true, .spans = {plain("b")}}), item(1));
    EXPECT_EQ((MarkdownListItem{.depth = 1, .number = 0, .ordered = false, .spans = {plain("inner")}}), item(2));
    EXPECT_EQ((MarkdownListItem{.depth = 0, .number = 5, .ordered = true, .spans = {plain("c")}}), item(3));
    EXPECT_EQ((MarkdownListItem{.depth = 0, .number = 0, .ordered = false, .spans = {plain("x")}}), item(4));
    EXPECT_EQ((MarkdownParagraph{.spans = {plain("second paragraph")}, .indent = 1}), blockAt<MarkdownParagraph>(document, 5));
}

TEST(MarkdownParserTests, topLevelImagesSplitTheirParagraph)
{
    // An image in a top-level paragraph becomes its own block, and the text around it turns into
    // two paragraphs that keep their spaces at the cut.
    auto document = parseMarkdown("Text ![Logo](logo.png) more");
    ASSERT_EQ(3u, document.size());
    EXPECT_EQ((MarkdownParagraph{.spans = {plain("Text ")}}), blockAt<MarkdownParagraph>(document, 0));
    EXPECT_EQ((MarkdownImage{.source = "logo.png", .altText = "Logo"}), blockAt<MarkdownImage>(document, 1));
    EXPECT_EQ((MarkdownParagraph{.spans = {plain(" more")}}), blockAt<MarkdownParagraph>(document, 2));

    // Inside a list item there is no split. The alternative text takes the place of the image and
    // merges with its neighbors.
    auto inList = parseMarkdown("- an ![icon](i.png) here");
    ASSERT_EQ(1u, inList.size());
    EXPECT_EQ((MarkdownSpans{plain("an icon here")}), blockAt<MarkdownListItem>(inList, 0).spans);
}

TEST(MarkdownParserTests, aHeadingInsideAQuoteSplitsTheQuote)
{
    // The heading leaves the quote and becomes a top-level block, so its anchor is found like that
    // of any other heading. The quoted content before and after it forms two separate quotes.
    auto document = parseMarkdown("> first\n>\n> # Title\n>\n> - item\n");
    ASSERT_EQ(3u, document.size());
    auto const& before = blockAt<MarkdownQuote>(document, 0);
    ASSERT_EQ(1u, before.items.size());
    EXPECT_EQ((MarkdownParagraph{.spans = {plain("first")}}), std::get<MarkdownParagraph>(before.items[0]));
    EXPECT_EQ("title", blockAt<MarkdownHeading>(document, 1).anchor);
    auto const& after = blockAt<MarkdownQuote>(document, 2);
    ASSERT_EQ(1u, after.items.size());
    EXPECT_EQ((MarkdownSpans{plain("item")}), std::get<MarkdownListItem>(after.items[0]).spans);
}

TEST(MarkdownParserTests, codeBlocksLoseOnlyTheirTrailingLineFeeds)
{
    // Blank lines within the code stay, and only the line feeds at the end are cut. The indented
    // block needs six spaces: two to belong to the list item and four to count as code.
    auto document = parseMarkdown("```\nline 1\n\nline 3\n\n\n```\n\n- item\n\n      indented code\n");
    ASSERT_EQ(3u, document.size());
    EXPECT_EQ((MarkdownCodeBlock{.code = "line 1\n\nline 3", .indent = 0}), blockAt<MarkdownCodeBlock>(document, 0));
    EXPECT_EQ((MarkdownCodeBlock{.code = "indented code", .indent = 1}), blockAt<MarkdownCodeBlock>(document, 2));
}

TEST(MarkdownParserTests, tablesKeepHeaderAlignmentsAndRows)
{
    // Each cell is a list of spans, so bold text keeps its style, and an image in a cell is
    // reduced to its alternative text. The dashes after the blank line form a rule, not another
    // row.
    auto document = parseMarkdown("| A | B | C |\n|:--|:-:|--:|\n| 1 | **2** | ![x](x.png) |\n| 4 | 5 | 6 |\n\n---\n");
    ASSERT_EQ(2u, document.size());
    auto const& table = blockAt<MarkdownTable>(document, 0);
    EXPECT_EQ((MarkdownTableRow{{plain("A")}, {plain("B")}, {plain("C")}}), table.header);
    EXPECT_EQ((std::vector<int>{MarkdownTable::Left, MarkdownTable::Center, MarkdownTable::Right}), table.alignments);
    ASSERT_EQ(2u, table.rows.size());
    EXPECT_EQ((MarkdownTableRow{{plain("1")}, {span("2", true, false, false)}, {plain("x")}}), table.rows[0]);
    EXPECT_EQ((MarkdownTableRow{{plain("4")}, {plain("5")}, {plain("6")}}), table.rows[1]);
    EXPECT_TRUE(std::holds_alternative<MarkdownRule>(document[1]));
}

TEST(MarkdownParserTests, namedEntitiesAreReplacedOthersStay)
{
    // Numeric entities and names outside the replaced set stay as written. The replaced characters
    // join the text around them, which leaves a single span.
    auto document = parseMarkdown("a&nbsp;b &amp; &lt;c&gt; &quot;d&quot; &#65; &copy;");
    EXPECT_EQ((MarkdownSpans{plain("a b & <c> \"d\" &#65; &copy;")}), blockAt<MarkdownParagraph>(document, 0).spans);
}

TEST(MarkdownParserTests, hardBreaksBecomeLineFeedsAndHtmlIsText)
{
    // Two spaces before the line end force a break, kept as a line feed, unlike the plain line end
    // that turns into a space. HTML tags remain visible as literal text.
    auto document = parseMarkdown("one  \ntwo <b>x</b>");
    EXPECT_EQ("one\ntwo <b>x</b>", getSpansText(blockAt<MarkdownParagraph>(document, 0).spans));
    EXPECT_TRUE(parseMarkdown("").empty());
}
