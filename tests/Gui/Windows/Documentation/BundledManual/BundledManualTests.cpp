/*
 * Checks the manual beside the executable both as data and in the window. Each page must have
 * content, and the links found in paragraphs and list items are resolved against the window's own
 * pages. On the way the test remembers one link from the first chapter to another, and at the end
 * it clicks that link and compares the selected chapter with the one the resolver gave.
 */
#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "Base/Resources.h"
#include "Documentation/DocumentationLoader.h"
#include "DocumentationWindowTest.h"

TEST_F(DocumentationWindowTests, everyChapterOfTheBundledManualLoadsAndItsLinksLeadToChaptersAndHeadings)
{
    // The working folder has no manual, so the window reads the one beside the executable, as the program does.
    auto manual = Resources::ExecutableFolder / Resources::DocsFolder;
    ASSERT_TRUE(std::filesystem::exists(manual / "contents.md")) << "no manual at " << manual;
    ASSERT_EQ(manual, getDocumentationFolder());

    DocumentationWindow window;
    show(window);
    auto chapters = loadDocumentation();
    ASSERT_EQ(chapters.size(), window.getPages().size());
    // Indices into these pages are what the resolver returns and what the window reports as its
    // selected chapter, so the two can be compared.
    auto const& pages = window.getPages();
    for (auto const& page : pages) {
        EXPECT_FALSE(page.document.empty()) << page.file;
    }

    // Every link between chapters leads to a chapter and, with an anchor, to one of its headings.
    std::optional<std::pair<std::string, size_t>> firstLinkOfFirstChapter;
    for (size_t pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        for (auto const& block : pages[pageIndex].document) {
            // Stays null for other kinds of block, such as headings; the loop below then runs over
            // an empty list.
            MarkdownSpans const* spans = nullptr;
            if (auto paragraph = std::get_if<MarkdownParagraph>(&block)) {
                spans = &paragraph->spans;
            } else if (auto item = std::get_if<MarkdownListItem>(&block)) {
                spans = &item->spans;
            }
            for (auto const& span : spans ? *spans : MarkdownSpans{}) {
                if (!span.link || span.link->starts_with("http")) {
                    continue;
                }
                auto action = resolveDocumentationLink(pages, pageIndex, *span.link);
                // Stops the test on failure, because the page index is used for access right
                // below.
                ASSERT_EQ(DocumentationLinkAction::Kind::ShowPage, action.kind) << pages[pageIndex].file << ": " << *span.link;
                if (action.anchor) {
                    auto const& target = pages[action.pageIndex].document;
                    auto hasAnchor = std::any_of(target.begin(), target.end(), [&](MarkdownBlock const& candidate) {
                        auto heading = std::get_if<MarkdownHeading>(&candidate);
                        return heading && heading->anchor == *action.anchor;
                    });
                    EXPECT_TRUE(hasAnchor) << pages[pageIndex].file << ": " << *span.link;
                }
                // A link within the first chapter would leave the selection at 0, and a click
                // without effect would pass.
                if (pageIndex == 0 && !firstLinkOfFirstChapter && action.pageIndex != 0) {
                    firstLinkOfFirstChapter = {span.text, action.pageIndex};
                }
            }
        }
    }

    ASSERT_TRUE(firstLinkOfFirstChapter) << "the first chapter links to no other chapter";
    clickText(firstLinkOfFirstChapter->first);
    runFrames(2);
    EXPECT_EQ(firstLinkOfFirstChapter->second, window.getSelectedChapter());
}
