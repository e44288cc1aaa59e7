/*
 * Renders Markdown documents in a window and checks the drawn text, the pixels of a picture, the
 * reported link clicks and the line wrapping. The fixture writes a red picture into a folder of
 * its own, which the view uses to resolve image paths, and remembers the last link clicked. Most
 * documents come from the parser, but the wrapping test builds its spans by hand to control
 * exactly where they meet.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Base/PictureData.h"
#include "Base/PictureService.h"
#include "Documentation/MarkdownParser.h"
#include "Gui/Widgets/MarkdownView.h"
#include "WidgetsTest.h"

namespace
{
    // Contains logo.png, which SetUp creates, and missing.png, which is deliberately never
    // written, so both outcomes of loading a picture appear.
    auto constexpr FixtureText = R"(# Guide

A paragraph with [the site](https://example.org) and [a chapter](chapter.md).

- first item
- second item

1. numbered

| Name | Value |
|------|------:|
| mass | 12 |

```
int x = 1;
```

> quoted words

![Logo](logo.png)

![Gone](missing.png)
)";

    class MarkdownViewTests : public WidgetsTest
    {
    protected:
        void SetUp() override
        {
            WidgetsTest::SetUp();
            _folder = settingsFolder() / "markdown fixture";
            std::filesystem::create_directories(_folder);
            PictureData red{{400, 200}, {}};
            for (int pixel = 0; pixel < 400 * 200; ++pixel) {
                // Three bytes per pixel, so the 400 by 200 picture holds 240000 bytes.
                red.pixels.insert(red.pixels.end(), {255, 0, 0});
            }
            PictureService::get().writePngFile(red, _folder / "logo.png");
        }

        void TearDown() override
        {
            setContent({});
            // Runs a frame without the view before its images are released, so that the current
            // frame no longer draws them. The release itself comes before the base class shuts
            // down.
            runFrame();
            _view.releaseImages();
            WidgetsTest::TearDown();
        }

        // The document is captured by reference and drawn again in later frames, such as those
        // that handle a click, so the caller has to keep it alive until the test ends.
        void drawDocument(MarkdownDocument const& document)
        {
            drawInWindow([&] {
                // Only a frame with a click yields a link. Storing just those keeps the result
                // from being overwritten by the frames that follow.
                if (auto link = _view.process(document, _folder)) {
                    _clickedLink = link;
                }
            });
        }

        std::filesystem::path _folder;
        MarkdownView _view;
        std::optional<std::string> _clickedLink;
    };
}

TEST_F(MarkdownViewTests, fixtureDocumentShowsEveryBlockKind)
{
    auto document = parseMarkdown(FixtureText);
    drawDocument(document);
    // The expected texts are written without the spaces of the source, so "A paragraph with" is
    // looked up as "Aparagraphwith".
    for (auto text :
         {"Guide",
          "Aparagraphwith",
          "thesite",
          "firstitem",
          "seconditem",
          "1.",
          "numbered",
          "Name",
          "Value",
          "mass",
          "12",
          "intx=1;",
          "quotedwords",
          "Logo",
          "Imagenotfound:missing.png"}) {
        EXPECT_TRUE(drawnText().contains(text)) << "'" << text << "' missing from\n" << drawnText().describe();
    }

    // The picture is decoded once it is visible and drawn centred above its caption, at half its width.
    auto caption = drawnText().find("Logo");
    ASSERT_TRUE(caption);
    // At half size the picture is 100 pixels high, so a point 50 above the caption lies near its
    // middle.
    auto pictureCenter = ImVec2{(caption->first.x + caption->second.x) / 2, caption->first.y - 50};
    auto picture = runFramesUntilWindowShows([&](PictureData const& frame) {
        auto pixel = pixelAt(frame, static_cast<int>(pictureCenter.x), static_cast<int>(pictureCenter.y));
        return pixel[0] > 200 && pixel[1] < 50 && pixel[2] < 50;
    });
    auto pixel = pixelAt(picture, static_cast<int>(pictureCenter.x), static_cast<int>(pictureCenter.y));
    EXPECT_GT(pixel[0], 200);
    EXPECT_LT(pixel[1], 50);
    // Shown 200 wide, the picture ends 100 pixels from its centre, so 110 is just outside. At its
    // full width of 400 this point would still be red.
    auto beyondHalfWidth = pixelAt(picture, static_cast<int>(pictureCenter.x + 110), static_cast<int>(pictureCenter.y));
    EXPECT_LT(beyondHalfWidth[0], 200) << "400 pixels wide is shown 200 wide";
}

// A FIFO that nobody writes would hold the frame for ever.
TEST_F(MarkdownViewTests, picturesThatAreNoRegularFilesShowAsNotFound)
{
    std::filesystem::create_directories(_folder / "folder.png");
    ASSERT_EQ(0, ::mkfifo((_folder / "pipe.png").c_str(), 0600));
    // The target is never created, so the link exists but leads to no file.
    std::filesystem::create_symlink(_folder / "nowhere.png", _folder / "dangling.png");
    auto const document = parseMarkdown("![A](folder.png)\n\n![B](pipe.png)\n\n![C](dangling.png)\n");
    drawDocument(document);
    runFrame();
    for (auto text : {"Imagenotfound:folder.png", "Imagenotfound:pipe.png", "Imagenotfound:dangling.png"}) {
        EXPECT_TRUE(drawnText().contains(text)) << "'" << text << "' missing from\n" << drawnText().describe();
    }
}

TEST_F(MarkdownViewTests, clickOnALinkIsReportedToTheOwner)
{
    auto document = parseMarkdown(FixtureText);
    drawDocument(document);
    clickText("site");
    EXPECT_EQ(std::optional<std::string>("https://example.org"), _clickedLink);
    // A second click also shows that a new link replaces the stored one.
    clickText("chapter");
    EXPECT_EQ(std::optional<std::string>("chapter.md"), _clickedLink) << "links without http are reported too";
}

TEST_F(MarkdownViewTests, wrappingKeepsGluedRunsTogetherAndFollowsLineBreaks)
{
    // The bold run touches its neighbours without a space, so "BoldGlued," is a single word across
    // three spans. The window is only 200 wide, which forces the paragraph to wrap.
    MarkdownDocument document = {MarkdownParagraph{
        .spans =
            {MarkdownSpan{.text = "word word word word Bold", .bold = false, .italic = false, .code = false, .link = std::nullopt},
             MarkdownSpan{.text = "Glued", .bold = true, .italic = false, .code = false, .link = std::nullopt},
             MarkdownSpan{.text = ", rest\nnext line", .bold = false, .italic = false, .code = false, .link = std::nullopt}},
        .indent = 0}};
    setContent([&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({200, 300});
        ImGui::Begin("Narrow", nullptr, ImGuiWindowFlags_NoDecoration);
        _view.process(document, _folder);
        ImGui::End();
    });
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Glued,")) << "a run boundary inside a word never wraps:\n" << drawnText().describe();
    auto rest = drawnText().find("rest");
    auto next = drawnText().find("next");
    auto first = drawnText().find("word");
    // The positions are optional and are dereferenced below, so a missing word has to end the test
    // here.
    ASSERT_TRUE(rest && next && first);
    // The top of "next" must lie at or below the bottom of "rest", with one pixel allowed for
    // rounding.
    EXPECT_GT(next->first.y, rest->second.y - 1) << "a hard break starts a new line";
    // The window starts at x = 0, so its left text edge equals the window padding.
    EXPECT_NEAR(ImGui::GetStyle().WindowPadding.x, next->first.x, 2.0f) << "at the left edge";
}
