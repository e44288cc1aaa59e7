/*
 * Tests the search through documentation chapters, the resolving of links and the loading of
 * chapters from Markdown files. Search and links work on pages built in memory, and only the last
 * test writes files. Results refer to chapters and sections by index, so the order of pages and
 * sections in the test data matters.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Gui/Controllers/DocumentationIndex.h"

namespace
{
    // Leaves part and document empty, as neither is given in the search and link tests.
    DocumentationPage page(std::string const& file, std::string const& title, std::vector<DocumentationSection> const& sections)
    {
        return DocumentationPage{.file = file, .title = title, .part = "", .sections = sections, .document = {}};
    }

    std::vector<std::pair<size_t, size_t>> hits(std::vector<DocumentationSearchResult> const& results)
    {
        std::vector<std::pair<size_t, size_t>> result;
        for (auto const& hit : results) {
            result.emplace_back(hit.chapterIndex, hit.sectionIndex);
        }
        return result;
    }
}

TEST(DocumentationSearchTests, sectionsWithAllTermsInTheirTitleComeFirst)
{
    std::vector<DocumentationPage> pages = {
        page(
            "cells.md",
            "Cells",
            {{"Cells", "", "Cells store energy."}, {"Cell energy", "cell-energy", "How much."}, {"Cell types", "cell-types", "Some spend energy."}}),
        page("energy.md", "Energy", {{"Energy", "", "No cells here."}, {"Zellgröße", "zellgröße", "ÄRGER"}}),
    };
    // Only section 1 of the first chapter has both terms in its title. The others follow in
    // document order, their terms found in title and text together: "Cell types" supplies one and
    // "Some spend energy." the other.
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 1}, {0, 0}, {0, 2}, {1, 0}}), hits(searchDocumentation(pages, "cell energy")));
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{0, 1}}), hits(searchDocumentation(pages, "  CELL   ENERGY how ")));
    EXPECT_TRUE(searchDocumentation(pages, "   ").empty());
    // Upper and lower case are equated for ASCII letters only, so Ö does not find ö, and SS does
    // not stand for ß.
    EXPECT_TRUE(searchDocumentation(pages, "zellGRÖSSE").empty());
    EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{1, 1}}), hits(searchDocumentation(pages, "zellgröße ÄRGER")));
    EXPECT_TRUE(searchDocumentation(pages, "ärger").empty());
}

TEST(DocumentationSearchTests, snippetsStartNearTheFirstHitAndEndAtABlank)
{
    std::string shortText = "Some words before a hit: energy follows here.";
    std::string longText(1000, 'x');
    longText[175] = ' ';
    longText[250] = ' ';
    longText.replace(200, 6, "energy");
    std::vector<DocumentationPage> pages = {page("a.md", "A", {{"A", "", shortText}}), page("b.md", "B", {{"Energy", "e", longText}})};

    auto results = searchDocumentation(pages, "energy");
    ASSERT_EQ(2u, results.size());
    // The hit is at 200. The snippet starts after the blank at 175 and ends at the blank at 250,
    // with dots on both sides for the omitted text. This chapter comes first because its title has
    // the term.
    EXPECT_EQ("..." + longText.substr(176, 250 - 176) + "...", results[0].snippet);
    EXPECT_EQ(shortText, results[1].snippet);

    longText[250] = 'x';
    pages[1].sections[0].text = longText;
    // Without a blank near the end the snippet is cut hard after 100 characters, from 176 to 276.
    EXPECT_EQ("..." + longText.substr(176, 100) + "...", searchDocumentation(pages, "energy")[0].snippet);

    // Found in the title only: the start of the text.
    pages[1].sections[0].text = std::string(150, 'y');
    EXPECT_EQ(std::string(100, 'y') + "...", searchDocumentation(pages, "energy")[0].snippet);
}

TEST(DocumentationLinkTests, linksLeadToChaptersAnchorsOrTheBrowser)
{
    using Kind = DocumentationLinkAction::Kind;
    auto action = [](Kind kind, size_t pageIndex = 0, std::optional<std::string> const& anchor = std::nullopt, bool scrollToTop = false) {
        return DocumentationLinkAction{.kind = kind, .pageIndex = pageIndex, .anchor = anchor, .scrollToTop = scrollToTop};
    };
    std::vector<DocumentationPage> pages = {page("intro.md", "Intro", {{"Intro", "", ""}}), page("genomes.md", "Genomes", {{"Genomes", "", ""}})};
    struct Case
    {
        std::string link;
        DocumentationLinkAction expected;
    };
    // Seen from chapter 0. The view scrolls to the top when the link changes the chapter or names
    // no anchor, so "#usage" and "intro.md#usage" give the same action. Anchors are passed on
    // without a check: no section here has the anchor "usage". Only http and https links open
    // externally.
    std::vector<Case> const cases = {
        {"https://example.org/x", action(Kind::OpenExternally)},
        {"http://example.org", action(Kind::OpenExternally)},
        {"mailto:someone@example.org", action(Kind::None)},
        {"", action(Kind::None)},
        {"missing.md#x", action(Kind::None)},
        {"#usage", action(Kind::ShowPage, 0, "usage", false)},
        {"genomes.md#mutation", action(Kind::ShowPage, 1, "mutation", true)},
        {"genomes.md", action(Kind::ShowPage, 1, std::nullopt, true)},
        {"intro.md#usage", action(Kind::ShowPage, 0, "usage", false)},
        {"intro.md", action(Kind::ShowPage, 0, std::nullopt, true)},
    };
    for (auto const& [link, expected] : cases) {
        EXPECT_EQ(expected, resolveDocumentationLink(pages, 0, link)) << link;
    }
}

TEST(DocumentationPagesTests, chaptersAreSplitAtLevelTwoHeadingsIntoPlainText)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("kivo-doc-pages-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the pages are loaded.
    auto write = [&](std::string const& name, std::string const& text) { std::ofstream(folder / name) << text; };
    write("contents.md", "# Basics\n\n- [Cells](cells.md)\n- [Lost](lost.md)\n");
    write(
        "cells.md",
        "# Cells\n\nIntro\ntext.\n\n## Energy\n\n### Detail\n\n> quoted\n\n| a | b |\n|---|---|\n| c | d |\n\n```\nx\ny\n```\n\n![Alt text](p.png)\n\n---\n");

    auto pages = loadDocumentationPages(folder);
    // Removed before the first ASSERT, which could leave the test early and the folder behind.
    std::filesystem::remove_all(folder);

    ASSERT_EQ(2u, pages.size());
    ASSERT_EQ(2u, pages[0].sections.size());
    EXPECT_EQ("Cells", pages[0].sections[0].title);
    EXPECT_EQ("Intro text.", pages[0].sections[0].text);
    EXPECT_EQ("Energy", pages[0].sections[1].title);
    EXPECT_EQ("energy", pages[0].sections[1].anchor);
    // A level three heading starts no section and becomes part of the text. Table cells, code
    // lines and the image's alternative text are joined by single blanks, and the horizontal rule
    // leaves nothing.
    EXPECT_EQ("Detail quoted a b c d x y Alt text", pages[0].sections[1].text);
    // The heading of the contents above the links becomes the part. lost.md is listed but was
    // never written, so its chapter has an empty document and one section titled like the link.
    EXPECT_EQ("Basics", pages[1].part);
    EXPECT_TRUE(pages[1].document.empty());
    ASSERT_EQ(1u, pages[1].sections.size());
    EXPECT_EQ("Lost", pages[1].sections[0].title);
}
