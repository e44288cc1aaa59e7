#pragma once

#include <string>
#include <vector>

#include "Gui/Controllers/DocumentationIndex.h"
#include "Gui/Widgets/MarkdownView.h"
#include "Gui/Windows/KivoWindow.h"

// The program's manual: a navigation column with a search field and the chapter list or the search results,
// a splitter, and the selected chapter with buttons to its neighbours. The chapters are read once, at init.
class DocumentationWindow : public KivoWindow
{
public:
    static DocumentationWindow& get();

    DocumentationWindow();

    // For tests.
    size_t getSelectedChapter() const { return _selectedChapter; }
    std::vector<DocumentationPage> const& getPages() const { return _pages; }

private:
    std::optional<WindowPlacement> getFirstStartPlacement(RealVector2D const& viewSize) const override;
    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;
    void processBackground() override;

    void processNavigation(float width);
    void processChapterList();
    void processSearchResults();
    void processContent();
    void processPrevNextButtons();
    void onLinkClicked(std::string const& link);
    void selectChapter(size_t index);

    std::vector<DocumentationPage> _pages;
    size_t _selectedChapter = 0;
    bool _scrollToTop = false;
    std::string _searchText;
    std::vector<DocumentationSearchResult> _searchResults;
    MarkdownView _markdownView;
    float _navigationWidth = 0;  // scaled pixels
    bool _showAfterStartup = true;
};
