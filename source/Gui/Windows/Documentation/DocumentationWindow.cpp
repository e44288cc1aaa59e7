/*
 * Loads the documentation pages once at initialisation and shows one at a time beside a navigation
 * column. Chapter list, search results, previous and next buttons and links don't draw pages
 * themselves: they set the chapter index, the scroll request or the markdown view's pending
 * anchor, and the content pane acts on these when it is drawn. Navigation is drawn before the
 * content, so a choice there shows in the same frame, while one made below the page shows in the
 * next. Search results are indices into the loaded pages, so the page list must not change beneath
 * them.
 */
#include "DocumentationWindow.h"

#include <algorithm>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Resources.h"
#include "Documentation/DocumentationLoader.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const NavigationWidthKey = "windows.documentation.navigation width";
    auto const ChapterKey = "windows.documentation.chapter";
    auto const IconChevronLeft = "\uf053";
    auto const IconChevronRight = "\uf054";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    void pushSecondaryText()
    {
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().secondaryTextColor.Value);
    }
}

DocumentationWindow& DocumentationWindow::get()
{
    static DocumentationWindow instance;
    return instance;
}

DocumentationWindow::DocumentationWindow()
    : KivoWindow("Documentation", "windows.documentation", true, true, {500, 250}, {1000, 700}, {300, 100})
{
    _stackingPriority = 4;
}

std::optional<WindowPlacement> DocumentationWindow::getFirstStartPlacement(RealVector2D const& viewSize) const
{
    return calcFirstStartLayout(viewSize, GuiStyleService::get().scale(1.0f)).documentation;
}

void DocumentationWindow::initIntern()
{
    // The toggle starts from the restored on state and then goes its own way, so closing the
    // window doesn't alter it.
    _showAfterStartup = isOn();
    auto& settings = GlobalSettings::get();
    _navigationWidth = settings.getFloat(NavigationWidthKey, scaled(220)) * WindowController::get().getContentScaleChange();
    _pages = loadDocumentationPages();
    auto chapter = settings.getString(ChapterKey, "");
    // The chapter is remembered by its file and not by its index, so it is found again after pages
    // were added or reordered. If no page matches, the selection stays as it was.
    auto page = std::find_if(_pages.begin(), _pages.end(), [&](DocumentationPage const& candidate) { return candidate.file == chapter; });
    if (page != _pages.end()) {
        _selectedChapter = static_cast<size_t>(page - _pages.begin());
    }
}

void DocumentationWindow::shutdownIntern()
{
    // The stored on flag is the toggle's, not whether the window was open at the end.
    setOn(_showAfterStartup);
    auto& settings = GlobalSettings::get();
    settings.setFloat(NavigationWidthKey, _navigationWidth);
    // Without pages the index points at nothing, and the stored chapter is left alone.
    if (!_pages.empty()) {
        settings.setString(ChapterKey, _pages[_selectedChapter].file);
    }
    _markdownView.releaseImages();
}

void DocumentationWindow::processBackground()
{
    // Images are released while the window is off; the call repeats in each background step until
    // it is on again.
    if (!isOn()) {
        _markdownView.releaseImages();
    }
}

void DocumentationWindow::processIntern()
{
    // The 50 scaled units left below hold the separator and the toggle.
    if (ImGui::BeginChild("##documentation", ImVec2(0, ImGui::GetContentRegionAvail().y - scaled(50)), false, ImGuiWindowFlags_NoScrollbar)) {
        auto minWidth = scaled(80);
        // The column leaves 200 scaled units to the content, but std::clamp needs an upper bound
        // not below the lower one, hence the inner max. At scale 1 with 250 available, 250 - 200 =
        // 50 is raised to 80, and the column is 80 wide.
        auto width = std::clamp(_navigationWidth, minWidth, std::max(ImGui::GetContentRegionAvail().x - scaled(200), minWidth));
        processNavigation(width);
        ImGui::SameLine();
        auto draggedWidth = width;
        KivoGui::MovableVerticalSeparator({.additive = true, .bottomSpace = 0}, draggedWidth);
        // Just a drag is stored. A width that was merely clamped by a narrow window is not, so the
        // user's width returns when the window grows.
        if (draggedWidth != width) {
            _navigationWidth = draggedWidth;
        }
        ImGui::SameLine();
        processContent();
    }
    ImGui::EndChild();
    KivoGui::Separator();
    KivoGui::ToggleButton({.name = "Show after startup"}, _showAfterStartup);
}

void DocumentationWindow::processNavigation(float width)
{
    if (ImGui::BeginChild("##navigation", ImVec2(width, 0))) {
        // The search runs when the text changes, not in each frame.
        if (KivoGui::InputFilter({.width = 0, .hint = "Search"}, _searchText)) {
            _searchResults = searchDocumentation(_pages, _searchText);
        }
        // An entry longer than the column stays readable by scrolling sideways.
        if (ImGui::BeginChild("##navigationList", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
            if (_searchText.empty()) {
                processChapterList();
            } else {
                processSearchResults();
            }
        }
        ImGui::EndChild();
    }
    ImGui::EndChild();
}

void DocumentationWindow::processChapterList()
{
    auto const& style = GuiStyleService::get();
    for (size_t index = 0; index < _pages.size(); ++index) {
        auto const& page = _pages[index];
        ImGui::PushID(static_cast<int>(index));
        // A heading is drawn wherever the part differs from that of the page before, so the pages
        // of a part must be adjacent: parts A, A, B give headings at 0 and 2.
        if (index == 0 || page.part != _pages[index - 1].part) {
            if (index > 0) {
                ImGui::Dummy(ImVec2(0, scaled(10)));
            }
            ImGui::PushFont(style.getMediumFont());
            pushSecondaryText();
            ImGui::TextUnformatted(page.part.c_str());
            ImGui::PopStyleColor();
            ImGui::PopFont();
        }
        // Fixed before the click is handled, so a newly chosen chapter unfolds its sections in the
        // next frame.
        auto selected = index == _selectedChapter;
        ImGui::PushFont(selected ? style.getMediumFont() : style.getDefaultFont());
        if (ImGui::Selectable(page.title.c_str(), selected)) {
            selectChapter(index);
        }
        ImGui::PopFont();
        if (selected) {
            ImGui::Indent(scaled(12));
            pushSecondaryText();
            // Section 0 is left out; a page with three sections lists 1 and 2.
            for (size_t section = 1; section < page.sections.size(); ++section) {
                ImGui::PushID(static_cast<int>(section));
                if (ImGui::Selectable(page.sections[section].title.c_str())) {
                    // The chapter is already the selected one, so the anchor alone is enough.
                    _markdownView.setPendingAnchor(page.sections[section].anchor);
                }
                ImGui::PopID();
            }
            ImGui::PopStyleColor();
            ImGui::Unindent(scaled(12));
        }
        ImGui::PopID();
    }
}

void DocumentationWindow::processSearchResults()
{
    if (_searchResults.empty()) {
        pushSecondaryText();
        ImGui::TextUnformatted("No matches found.");
        ImGui::PopStyleColor();
        return;
    }
    auto const& style = GuiStyleService::get();
    for (size_t index = 0; index < _searchResults.size(); ++index) {
        auto const& result = _searchResults[index];
        auto const& page = _pages[result.chapterIndex];
        auto const& section = page.sections[result.sectionIndex];
        ImGui::PushID(static_cast<int>(index));
        ImGui::PushFont(style.getMediumFont());
        if (ImGui::Selectable(section.title.c_str(), false)) {
            if (section.anchor.empty()) {
                selectChapter(result.chapterIndex);
            } else {
                // The scroll position is reset just for a change of chapter, and the "or" keeps a
                // request that is still waiting. The content pane resets it before the markdown
                // view handles the anchor.
                _scrollToTop = _scrollToTop || result.chapterIndex != _selectedChapter;
                _selectedChapter = result.chapterIndex;
                _markdownView.setPendingAnchor(section.anchor);
            }
        }
        ImGui::PopFont();
        ImGui::PushTextWrapPos(0);
        if (result.sectionIndex > 0) {
            ImGui::PushStyleColor(ImGuiCol_Text, style.colors().accentTextColor.Value);
            ImGui::TextUnformatted(page.title.c_str());
            ImGui::PopStyleColor();
        }
        pushSecondaryText();
        ImGui::TextUnformatted(result.snippet.c_str());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        ImGui::PopID();
    }
}

void DocumentationWindow::processContent()
{
    if (ImGui::BeginChild("##content", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysUseWindowPadding)) {
        // The request is used up here, so the user can scroll freely afterwards.
        if (_scrollToTop) {
            ImGui::SetScrollY(0);
            _scrollToTop = false;
        }
        auto folder = Resources::DocsFolder;
        if (_pages.empty()) {
            KivoGui::Text("No documentation found in " + folder.string() + ".");
        } else {
            // The link is kept until the buttons are drawn, because following it may change the
            // chapter index from which they take their titles.
            auto clickedLink = _markdownView.process(_pages[_selectedChapter].document, getDocumentationFolder());
            processPrevNextButtons();
            if (clickedLink) {
                onLinkClicked(*clickedLink);
            }
        }
    }
    ImGui::EndChild();
}

void DocumentationWindow::processPrevNextButtons()
{
    auto hasPrevious = _selectedChapter > 0;
    // Adding 1 on the left avoids subtracting from an unsigned size.
    auto hasNext = _selectedChapter + 1 < _pages.size();
    if (!hasPrevious && !hasNext) {
        return;
    }
    KivoGui::Separator();
    // Going back lowers the index, so the title lookup for the next button below stays in range in
    // the same frame.
    if (hasPrevious && KivoGui::Button(std::string(IconChevronLeft) + "  " + _pages[_selectedChapter - 1].title)) {
        selectChapter(_selectedChapter - 1);
    }
    if (hasNext) {
        auto label = _pages[_selectedChapter + 1].title + "  " + IconChevronRight;
        if (hasPrevious) {
            ImGui::SameLine();
        }
        auto x = ImGui::GetCursorPosX();
        auto buttonWidth = 2 * ImGui::GetStyle().FramePadding.x + ImGui::CalcTextSize(label.c_str()).x;
        // Aligns the button to the right edge, but never left of the cursor: from x = 100 with 300
        // available, a button of 120 starts at 280, while one of 350 stays at 100.
        ImGui::SetCursorPosX(std::max(x + ImGui::GetContentRegionAvail().x - buttonWidth, x));
        if (KivoGui::Button(label)) {
            selectChapter(_selectedChapter + 1);
        }
    }
    ImGui::Dummy(ImVec2(0, ImGui::GetStyle().ItemSpacing.y));
}

void DocumentationWindow::onLinkClicked(std::string const& link)
{
    // The link is resolved relative to the chapter on display, so this must come before the index
    // changes.
    auto action = resolveDocumentationLink(_pages, _selectedChapter, link);
    switch (action.kind) {
    case DocumentationLinkAction::Kind::OpenExternally:
        openExternalLink(link);
        break;
    case DocumentationLinkAction::Kind::ShowPage:
        _scrollToTop = _scrollToTop || action.scrollToTop;
        _selectedChapter = action.pageIndex;
        if (action.anchor) {
            _markdownView.setPendingAnchor(*action.anchor);
        }
        break;
    case DocumentationLinkAction::Kind::None:
        break;
    }
}

void DocumentationWindow::selectChapter(size_t index)
{
    _scrollToTop = true;
    _selectedChapter = index;
}
