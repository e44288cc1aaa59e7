/*
 * Draws a parsed markdown document into the current Dear ImGui window, one block after the other.
 * The per-frame entry point resets the frame's link state, dispatches each block by type and
 * returns a link that the text layout recorded as clicked. Headings, paragraphs, list items, table
 * body cells and captions all end in one word-wrapping routine, which paints through the draw list
 * and then reserves its area as an item, so that the window's cursor and scroll range follow.
 * Image entries outlive the frame: their size is known before the texture, and textures can be
 * dropped without losing the layout.
 */
#include "MarkdownView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>
#include <vector>

#include <imgui_internal.h>
#include <stb_image.h>

#include "Base/ImageLoaderService.h"
#include "Base/RegularFile.h"
#include "Documentation/MarkdownParser.h"
#include "Gui/Core/GuiStyleService.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "KivoGui.h"

namespace
{
    // Pictures are looked into only when they are regular files: opening a FIFO would hold the frame for ever.
    bool isReadableImageFile(std::filesystem::path const& path)
    {
        try {
            // A refused file is reported by a std::runtime_error, which becomes false here;
            // exceptions of other types pass through to the caller.
            RegularFile::check(path, ImageLoaderService::MaxFileBytes, "an image");
            return true;
        } catch (std::runtime_error const&) {
            return false;
        }
    }

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    ImU32 textColor()
    {
        return ImGui::GetColorU32(ImGuiCol_Text);
    }

    void addVerticalSpace(float height)
    {
        // Dear ImGui adds its item spacing after the Dummy, so the visible gap is larger than the
        // given height.
        ImGui::Dummy({0, scale(height)});
    }

    // One unbreakable piece of a run. If spaceBefore and lineBreaksBefore are both 0, the word is
    // glued to the one before it and must stay on the same line.
    struct MarkdownWord
    {
        // Leads back to the run, where the word's link and style flags are looked up.
        size_t spanIndex = 0;
        ImFont* font = nullptr;
        std::string text;
        float width = 0;
        float spaceBefore = 0;
        int lineBreaksBefore = 0;
    };

    ImFont* getSpanFont(MarkdownSpan const& span, ImFont* styleFont)
    {
        auto const& styleService = GuiStyleService::get();
        // Code takes precedence over bold. Bold changes the font only where the surrounding text
        // uses the default font, so headings keep theirs; italic has no font of its own and shows
        // by colour alone.
        if (span.code) {
            return styleService.getMonospaceFont();
        }
        if (span.bold && styleFont == styleService.getDefaultFont()) {
            return styleService.getMediumFont();
        }
        return styleFont;
    }

    float textWidth(ImFont* font, std::string const& text)
    {
        // FLT_MAX and 0 switch off Dear ImGui's own wrapping. The width is measured at the font's
        // own size, the same size the words are drawn with.
        return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x;
    }

    // Repeated blanks count once; the pending blank and line breaks carry over into the next run until a word takes them.
    std::vector<MarkdownWord> splitIntoWords(MarkdownSpans const& spans, ImFont* styleFont)
    {
        // Example: the runs "see ", "docs" and "." give three words. "docs" gets the blank of the
        // first run as spaceBefore, while "." gets 0 and stays glued to "docs". Blanks after the
        // last word are dropped.
        std::vector<MarkdownWord> result;
        float pendingSpace = 0;
        int pendingLineBreaks = 0;
        for (size_t spanIndex = 0; spanIndex < spans.size(); ++spanIndex) {
            auto const& text = spans[spanIndex].text;
            auto font = getSpanFont(spans[spanIndex], styleFont);
            size_t pos = 0;
            while (pos < text.size()) {
                if (text[pos] == ' ') {
                    // Assigned, not added, which is what collapses repeated blanks. The width
                    // comes from the font of the run that holds the blank, not from that of the
                    // following word.
                    pendingSpace = textWidth(font, " ");
                    ++pos;
                } else if (text[pos] == '\n') {
                    // Breaks do add up: two in a row leave one empty line.
                    ++pendingLineBreaks;
                    ++pos;
                } else {
                    auto end = text.find_first_of(" \n", pos);
                    end = end == std::string::npos ? text.size() : end;
                    auto wordText = text.substr(pos, end - pos);
                    result.push_back({spanIndex, font, wordText, textWidth(font, wordText), pendingSpace, pendingLineBreaks});
                    // Without this reset, a word that directly follows in the next run would look
                    // separated and could be wrapped away from this one.
                    pendingSpace = 0;
                    pendingLineBreaks = 0;
                    pos = end;
                }
            }
        }
        return result;
    }

    MarkdownSpan plainSpan(std::string const& text)
    {
        MarkdownSpan result;
        result.text = text;
        return result;
    }

    float spansTextWidth(MarkdownSpans const& spans, ImFont* styleFont)
    {
        // The width on a single line, without wrapping; each run is measured in the font it will
        // be drawn with.
        float result = 0;
        for (auto const& span : spans) {
            result += textWidth(getSpanFont(span, styleFont), span.text);
        }
        return result;
    }
}

std::optional<std::string> MarkdownView::process(MarkdownDocument const& document, std::filesystem::path const& basePath)
{
    // Documents are told apart by address, not by content. Moving to another one frees the
    // textures of the former, while the size entries stay cached.
    if (&document != _lastDocument) {
        releaseImages();
        _lastDocument = &document;
    }
    _basePath = basePath;
    _clickedLink.reset();
    // The hovered link is known only after its words have been drawn, and a link can span several
    // words and lines. So the link found in one frame colours all its words in the next.
    _hoveredLink = _hoveredLinkNext;
    _hoveredLinkNext.reset();
    _imageLoadedThisFrame = false;

    // The address and the block index keep widget ids apart; otherwise all tables would share the
    // id "##table".
    ImGui::PushID(&document);
    for (size_t index = 0; index < document.size(); ++index) {
        ImGui::PushID(static_cast<int>(index));
        drawBlock(document[index]);
        ImGui::PopID();
    }
    ImGui::PopID();
    // An anchor that matched no heading is dropped here, so it cannot cause a scroll in a later
    // frame.
    _pendingAnchor.reset();
    return _clickedLink;
}

void MarkdownView::releaseImages()
{
    auto facade = RenderingFacade::get();
    for (auto& [path, entry] : _imageCache) {
        // Entries keep their width and height, so pictures take up the same space until they are
        // loaded again. Without a facade the texture is not deleted, but the entry still counts as
        // unloaded.
        if (entry.exists && entry.loaded) {
            if (facade) {
                facade->deleteTextureData(entry.texture);
            }
            entry.loaded = false;
        }
    }
}

void MarkdownView::drawBlock(MarkdownBlock const& block)
{
    // Each branch adds its own gap below the block. List items get a small one, so that the items
    // of a list stay close together.
    std::visit(
        [this](auto const& content) {
            using Block = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Block, MarkdownHeading>) {
                drawHeading(content);
                addVerticalSpace(2);
            } else if constexpr (std::is_same_v<Block, MarkdownParagraph>) {
                drawParagraph(content, 0);
                addVerticalSpace(8);
            } else if constexpr (std::is_same_v<Block, MarkdownListItem>) {
                drawListItem(content, 0);
                addVerticalSpace(2);
            } else if constexpr (std::is_same_v<Block, MarkdownImage>) {
                drawImage(content);
                addVerticalSpace(8);
            } else if constexpr (std::is_same_v<Block, MarkdownCodeBlock>) {
                drawCodeBlock(content, 0);
                addVerticalSpace(8);
            } else if constexpr (std::is_same_v<Block, MarkdownQuote>) {
                drawQuote(content);
                addVerticalSpace(8);
            } else if constexpr (std::is_same_v<Block, MarkdownTable>) {
                drawTable(content);
                addVerticalSpace(8);
            } else {
                // Only MarkdownRule is left for this branch. A new alternative in MarkdownBlock
                // would also land here and be drawn as a separator unless it gets its own branch.
                KivoGui::Separator();
            }
        },
        block);
}

void MarkdownView::drawHeading(MarkdownHeading const& heading)
{
    auto const& styleService = GuiStyleService::get();
    if (heading.level == 2) {
        addVerticalSpace(10);
    } else if (heading.level >= 3) {
        addVerticalSpace(4);
    }
    // Checked before the text is drawn, while the cursor is still at the top of the heading; 0
    // puts that position at the top of the window. The reset lets the first of several headings
    // with the same anchor win.
    if (_pendingAnchor == heading.anchor) {
        ImGui::SetScrollHereY(0);
        _pendingAnchor.reset();
    }
    auto const& colors = styleService.colors();
    drawSpans(
        heading.spans,
        {heading.level == 1 ? styleService.getLargeFont() : styleService.getMediumFont(),
         heading.level <= 2 ? colors.accentTextColor : colors.strongTextColor,
         0});
    if (heading.level == 1) {
        KivoGui::Separator();
    }
}

void MarkdownView::drawParagraph(MarkdownParagraph const& paragraph, float rightInset)
{
    // drawSpans takes its left edge from the cursor, so wrapped lines are indented too. An indent
    // of 2 moves the text by 44 units before scaling.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + scale(22.0f * paragraph.indent));
    drawSpans(paragraph.spans, {GuiStyleService::get().getDefaultFont(), textColor(), rightInset});
}

void MarkdownView::drawListItem(MarkdownListItem const& item, float rightInset)
{
    auto const& styleService = GuiStyleService::get();
    auto defaultFont = styleService.getDefaultFont();
    // Depth 0 already gives 22 units, which leaves room for the marker to the left of the text;
    // depth 1 gives 44.
    auto indent = scale(22.0f * (item.depth + 1));
    ImGui::Indent(indent);
    auto position = ImGui::GetCursorScreenPos();
    auto drawList = ImGui::GetWindowDrawList();
    if (item.ordered) {
        auto number = std::to_string(item.number) + ".";
        // The number ends 6 units before the text whatever its length, so the periods of "9." and
        // "10." line up. Drawing through the draw list leaves the cursor where the item text has
        // to start.
        drawList->AddText(
            defaultFont, defaultFont->FontSize, {position.x - scale(6.0f) - textWidth(defaultFont, number), position.y}, textColor(), number.c_str());
    } else {
        // The bullet's centre lies in the middle of the 22-unit step, at about the height of the
        // lowercase letters.
        drawList->AddCircleFilled({position.x - scale(11.0f), position.y + 0.65f * defaultFont->Ascent}, scale(2.5f), styleService.colors().accentTextColor);
    }
    drawSpans(item.spans, {defaultFont, textColor(), rightInset});
    ImGui::Unindent(indent);
}

void MarkdownView::drawCodeBlock(MarkdownCodeBlock const& codeBlock, float rightInset)
{
    auto const& styleService = GuiStyleService::get();
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + scale(22.0f * codeBlock.indent));
    auto position = ImGui::GetCursorScreenPos();
    // Read after the indent was applied, so an indented box becomes narrower instead of passing
    // the right edge.
    auto width = ImGui::GetContentRegionAvail().x;
    auto font = styleService.getMonospaceFont();
    auto textSize = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, codeBlock.code.c_str());
    auto padding = scale(8.0f);
    // Example: text 40 pixels high with a padding of 8 gives a box 56 pixels high.
    ImVec2 boxMax{position.x + width - rightInset, position.y + textSize.y + 2 * padding};
    auto drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(position, boxMax, styleService.colors().codeBackgroundColor, scale(3.0f));
    // Long lines are cut at the box, not wrapped.
    ImVec4 clipRect{position.x, position.y, boxMax.x, boxMax.y};
    drawList->AddText(
        font,
        font->FontSize,
        {position.x + padding, position.y + padding},
        styleService.colors().strongTextColor,
        codeBlock.code.c_str(),
        nullptr,
        0,
        &clipRect);
    // The draw list does not move the cursor, so the box is reserved here for the layout.
    ImGui::Dummy({boxMax.x - position.x, boxMax.y - position.y});
}

void MarkdownView::drawQuote(MarkdownQuote const& quote)
{
    auto const& style = ImGui::GetStyle();
    auto const& colors = GuiStyleService::get().colors();
    auto position = ImGui::GetCursorScreenPos();
    auto width = ImGui::GetContentRegionAvail().x;
    auto inset = scale(8.0f);
    auto drawList = ImGui::GetWindowDrawList();

    // The content is drawn first into the upper channel, so that the background can be sized to it afterwards.
    drawList->ChannelsSplit(2);
    drawList->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({position.x, position.y + inset});
    // Room for the 3-unit bar plus 8 units between the bar and the text.
    auto indent = scale(8.0f + 3.0f);
    ImGui::Indent(indent);
    for (size_t index = 0; index < quote.items.size(); ++index) {
        if (index > 0) {
            addVerticalSpace(2);
        }
        std::visit(
            [&](auto const& item) {
                using Item = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<Item, MarkdownParagraph>) {
                    // The inset is passed on as the right margin, since Indent only moves the left
                    // edge.
                    drawParagraph(item, inset);
                } else if constexpr (std::is_same_v<Item, MarkdownListItem>) {
                    drawListItem(item, inset);
                } else {
                    drawCodeBlock(item, inset);
                }
            },
            quote.items[index]);
    }
    ImGui::Unindent(indent);
    // After the last item the cursor stands one item spacing below it; that is taken off before
    // the lower inset is added. Example: content ending at 200 with a spacing of 4 and an inset of
    // 8 leaves the cursor at 204 and gives a bottom of 208.
    auto bottom = ImGui::GetCursorScreenPos().y - style.ItemSpacing.y + inset;

    // The lower channel takes the background first and then the bar over its left edge. The
    // channels must be merged before anything else splits this draw list.
    drawList->ChannelsSetCurrent(0);
    drawList->AddRectFilled(position, {position.x + width, bottom}, colors.quoteBackgroundColor, scale(3.0f));
    drawList->AddRectFilled(position, {position.x + scale(3.0f), bottom}, colors.accentColor, scale(3.0f), ImDrawFlags_RoundCornersLeft);
    drawList->ChannelsMerge();
    // Moving the cursor does not enlarge the window's content; the vertical space that drawBlock
    // adds next is the item that does.
    ImGui::SetCursorScreenPos({position.x, bottom});
}

void MarkdownView::drawTable(MarkdownTable const& table)
{
    // Dear ImGui needs at least one column for a table.
    if (table.header.empty()) {
        return;
    }
    auto const& styleService = GuiStyleService::get();
    auto flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_BordersOuterV
        | ImGuiTableFlags_SizingStretchProp;
    if (!ImGui::BeginTable("##table", static_cast<int>(table.header.size()), flags)) {
        return;
    }
    for (auto const& headerCell : table.header) {
        // TableHeadersRow prints these names, so header cells appear as plain text without their
        // styles or links.
        ImGui::TableSetupColumn(getSpansText(headerCell).c_str());
    }
    ImGui::PushStyleColor(ImGuiCol_TableHeaderBg, styleService.colors().tableHeaderRowColor.Value);
    ImGui::TableHeadersRow();
    ImGui::PopStyleColor();

    auto defaultFont = styleService.getDefaultFont();
    for (auto const& row : table.rows) {
        ImGui::TableNextRow();
        // Surplus cells of a long row are ignored, and a short row leaves its last columns empty.
        // The bound also keeps the alignment lookup in range.
        auto numCells = std::min(row.size(), table.alignments.size());
        for (size_t column = 0; column < numCells; ++column) {
            ImGui::TableNextColumn();
            if (table.alignments[column] == 2) {
                // Example: 60 pixels of text in a cell of 100 are moved right by 40. Text wider
                // than the cell starts at the left edge and wraps.
                auto freeWidth = ImGui::GetContentRegionAvail().x - spansTextWidth(row[column], defaultFont);
                if (freeWidth > 0) {
                    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + freeWidth);
                }
            }
            drawSpans(row[column], {defaultFont, textColor(), 0});
        }
    }
    ImGui::EndTable();
}

void MarkdownView::drawImage(MarkdownImage const& image)
{
    auto const& styleService = GuiStyleService::get();
    auto defaultFont = styleService.getDefaultFont();
    // The reference stays valid while drawing, because a std::map does not move its elements.
    auto& entry = getImageEntry(_basePath / std::filesystem::path(image.source));
    if (!entry.exists) {
        drawSpans({plainSpan("Image not found: " + image.source)}, {defaultFont, styleService.colors().warningTextColor, 0});
        return;
    }
    auto available = ImGui::GetContentRegionAvail().x;
    // Pictures are shown at half their pixel size, scaled, but never wider than the window.
    // Example at scale 1: 1200 x 800 becomes 600 x 400, and with only 300 available it becomes 300
    // x 200.
    auto width = std::min(0.5f * scale(static_cast<float>(entry.width)), available);
    auto height = static_cast<float>(entry.height) * width / static_cast<float>(entry.width);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - width) / 2);

    // At most one picture is decoded per frame, and only one that is on the screen.
    if (!entry.loaded && !_imageLoadedThisFrame && ImGui::IsRectVisible({width, height})) {
        // Set before the attempt, so a failing picture also uses up the frame's turn.
        _imageLoadedThisFrame = true;
        auto fullPath = (_basePath / std::filesystem::path(image.source)).lexically_normal();
        try {
            entry.texture = RenderingFacade::get()->loadTextureFromMemory(RegularFile::read(fullPath, ImageLoaderService::MaxFileBytes, "an image"));
            entry.loaded = true;
        } catch (std::exception const&) {
            // The failure is remembered: later frames show the "not found" text instead of trying
            // again, even after releaseImages.
            entry.exists = false;
        }
    }
    if (entry.loaded) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(entry.texture.id)), {width, height}, {0, 0}, {1, 1});
    } else {
        // Same size as the picture, so nothing below it moves once the texture arrives.
        ImGui::Dummy({width, height});
    }

    if (!image.altText.empty()) {
        auto captionWidth = textWidth(defaultFont, image.altText);
        // A caption that does not fit is not centred; it starts at the left edge and wraps there.
        if (captionWidth < ImGui::GetContentRegionAvail().x) {
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - captionWidth) / 2);
        }
        drawSpans({plainSpan(image.altText)}, {defaultFont, styleService.colors().secondaryTextColor, 0});
    }
}

MarkdownImageEntry& MarkdownView::getImageEntry(std::filesystem::path const& fullPath)
{
    // Different spellings such as "a/../b.png" and "b.png" share one entry and thus one texture.
    auto key = fullPath.lexically_normal();
    auto [iter, isNew] = _imageCache.try_emplace(key);
    auto& entry = iter->second;
    // The file is examined only on first use. A failure is cached as well, since the new entry
    // starts with exists set to false.
    if (isNew) {
        // Only the header is read, so the layout is stable before the texture exists.
        int width = 0, height = 0, channels = 0;
        // The order matters: stb_image opens the file only after the check has accepted it. The
        // sizes must be positive because drawImage divides by the width.
        if (isReadableImageFile(key) && stbi_info(key.string().c_str(), &width, &height, &channels) && width > 0 && height > 0) {
            entry.width = width;
            entry.height = height;
            entry.exists = true;
        }
    }
    return entry;
}

void MarkdownView::drawSpans(MarkdownSpans const& spans, MarkdownTextStyle const& style)
{
    auto const& colors = GuiStyleService::get().colors();
    auto start = ImGui::GetCursorScreenPos();
    // The extra pixel keeps text that fits exactly, such as a right-aligned cell, from wrapping
    // through rounding.
    auto rightLimit = start.x + ImGui::GetContentRegionAvail().x - style.rightInset + 1;
    // Rounding keeps lines on whole pixel steps: a font size of 16 gives 21.6 and thus 22.
    auto lineHeight = std::round(style.font->FontSize * 1.35f);
    auto windowHovered = ImGui::IsWindowHovered();
    auto mouse = ImGui::GetMousePos();
    auto drawList = ImGui::GetWindowDrawList();

    auto words = splitIntoWords(spans, style.font);
    auto x = start.x;
    auto y = start.y;
    auto widestX = start.x;
    // The word drawn before on this line, so that backgrounds and underlines of one run or link run on.
    struct PreviousWord
    {
        bool exists = false;
        size_t spanIndex = 0;
        float right = 0;
        float y = 0;
    };
    PreviousWord previous;

    for (size_t groupStart = 0; groupStart < words.size();) {
        // A group is a word with the words glued to it (no blank or break in between), also across runs.
        auto groupEnd = groupStart + 1;
        auto groupWidth = words[groupStart].width;
        // Example: a bold "docs" followed by a plain "." forms one group, so the period cannot
        // start a line of its own.
        while (groupEnd < words.size() && words[groupEnd].spaceBefore == 0 && words[groupEnd].lineBreaksBefore == 0) {
            groupWidth += words[groupEnd].width;
            ++groupEnd;
        }
        auto const& first = words[groupStart];
        if (first.lineBreaksBefore > 0) {
            y += first.lineBreaksBefore * lineHeight;
            x = start.x;
        } else if (x > start.x) {
            // A blank counts only within a line; at the start of one it is left out.
            x += first.spaceBefore;
        }
        // A group too wide for any line is not broken: it gets a line of its own and runs past the
        // limit. The test on x keeps it from leaving an empty line above.
        if (x > start.x && x + groupWidth > rightLimit) {
            y += lineHeight;
            x = start.x;
        }

        for (auto index = groupStart; index < groupEnd; ++index) {
            auto const& word = words[index];
            auto const& span = spans[word.spanIndex];
            // Comparing y exactly works because it changes only when a new line starts. After a
            // wrap, backgrounds and underlines therefore begin afresh.
            auto continuesLine = previous.exists && previous.y == y && x > start.x;
            ImU32 color = style.color;
            if (span.link) {
                // Links are compared by target, so all links to the same target light up together.
                color = span.link == _hoveredLink ? colors.strongTextColor : colors.accentColor;
            } else if (span.bold || span.italic || span.code) {
                color = colors.strongTextColor;
            }

            if (span.code) {
                auto sameRun = continuesLine && previous.spanIndex == word.spanIndex;
                // A box reaches 2 pixels beyond its word on both sides. The next word of the same
                // run starts its box where the last one ended, which fills the blank between them
                // without overlap.
                drawList->AddRectFilled(
                    {sameRun ? previous.right + 2 : x - 2, y},
                    {x + word.width + 2, y + lineHeight - 2},
                    colors.codeBackgroundColor,
                    2.0f,
                    sameRun ? ImDrawFlags_RoundCornersRight : ImDrawFlags_RoundCornersAll);
            }
            // Shifts smaller fonts down so that all words share a baseline: ascents of 13 and 11
            // give 2 pixels.
            drawList->AddText(word.font, word.font->FontSize, {x, y + style.font->Ascent - word.font->Ascent}, color, word.text.c_str());

            if (span.link) {
                // Starting at the end of the previous word also underlines the blank between them.
                // The targets are compared, not the runs, so a link that is partly bold keeps one
                // continuous line.
                auto sameLink = continuesLine && spans[previous.spanIndex].link == span.link;
                auto underlineY = y + style.font->Ascent + 2;
                drawList->AddLine({sameLink ? previous.right : x, underlineY}, {x + word.width, underlineY}, color, 1.0f);
                // The test covers the word's own box, so the blanks between the words of a link do
                // not react.
                if (windowHovered && mouse.x >= x && mouse.x <= x + word.width && mouse.y >= y && mouse.y <= y + lineHeight) {
                    _hoveredLinkNext = span.link;
                    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                    if (span.link->size() > 3 && span.link->starts_with("http") && KivoGui::BeginTooltip()) {
                        ImGui::TextUnformatted(span.link->c_str());
                        ImGui::EndTooltip();
                    }
                    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
                        _clickedLink = span.link;
                    }
                }
            }
            x += word.width;
            widestX = std::max(widestX, x);
            previous = {true, word.spanIndex, x, y};
        }
        groupStart = groupEnd;
    }
    // Reserves the area that was painted. Without any words it is still one line high, so an empty
    // paragraph or list item keeps its height.
    ImGui::Dummy({widestX - start.x, y + lineHeight - start.y});
}
