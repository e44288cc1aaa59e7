#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <imgui.h>

#include "Documentation/MarkdownDocument.h"
#include "Rendering/Interface/TextureService.h"

struct MarkdownImageEntry
{
    int width = 0;  // from the file header
    int height = 0;
    TextureData texture;
    bool loaded = false;  // the texture exists
    bool exists = false;  // the file was readable as an image
};

struct MarkdownTextStyle
{
    ImFont* font = nullptr;
    ImU32 color = 0;
    float rightInset = 0;
};

// Draws a markdown document into the current window with its own word wrapping, styled runs, clickable links
// and lazily loaded pictures, and reports the clicked link; the owner decides what a click does. Main thread.
class MarkdownView
{
public:
    // The document must stay alive while it is shown. Image sources are resolved against basePath.
    // Returns the link clicked in this frame.
    std::optional<std::string> process(MarkdownDocument const& document, std::filesystem::path const& basePath);

    // The next process scrolls to the heading with this anchor.
    void setPendingAnchor(std::string const& anchor) { _pendingAnchor = anchor; }

    // Releases all image textures; the entries stay and load again when shown. Call while the view is hidden.
    void releaseImages();

private:
    void drawBlock(MarkdownBlock const& block);
    void drawHeading(MarkdownHeading const& heading);
    void drawParagraph(MarkdownParagraph const& paragraph, float rightInset);
    void drawListItem(MarkdownListItem const& item, float rightInset);
    void drawImage(MarkdownImage const& image);
    void drawCodeBlock(MarkdownCodeBlock const& codeBlock, float rightInset);
    void drawQuote(MarkdownQuote const& quote);
    void drawTable(MarkdownTable const& table);
    void drawSpans(MarkdownSpans const& spans, MarkdownTextStyle const& style);
    MarkdownImageEntry& getImageEntry(std::filesystem::path const& fullPath);

    std::filesystem::path _basePath;
    std::optional<std::string> _pendingAnchor;
    std::optional<std::string> _clickedLink;
    std::optional<std::string> _hoveredLink;
    std::optional<std::string> _hoveredLinkNext;
    MarkdownDocument const* _lastDocument = nullptr;
    bool _imageLoadedThisFrame = false;
    std::map<std::filesystem::path, MarkdownImageEntry> _imageCache;
};
