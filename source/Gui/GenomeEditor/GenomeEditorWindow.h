#pragma once

#include <optional>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Windows/KivoWindow.h"

#include "GenomeTabWidget.h"
#include "Gui/GenomeViews/GenomeWindowEditData.h"
#include "UnsavedGenomeFiles.h"

// The window in which genomes are edited, one tab per open genome, below a toolbar that works on the selected
// tab. Other areas open genomes here through the genome editor area; the save dialog reads the selected tab's
// genome.
class GenomeEditorWindow
    : public KivoWindow
    , public _GenomeEditorArea
{
public:
    static GenomeEditorWindow& get();

    // The program uses the one instance of get; tests make their own.
    GenomeEditorWindow();

    // Selects the last tab holding an equal genome (ignoring ids) unless forceNewTab; lineageId gives the tab
    // its colour marker.
    void openTab(GenomeDesc const& genome, bool forceNewTab, bool activateWindow, std::optional<int> const& lineageId);
    void openGenomeTab(GenomeDesc const& genome, std::optional<int> const& lineageId) override;
    void openGenomeInNewTab(GenomeDesc const& genome) override;
    GenomeDesc getCurrentGenome() const override;
    void markCurrentGenomeAsSaved() override;
    std::vector<PreviewDesc> getCurrentPreviewDescs() const override;
    std::vector<std::string> getUnsavedGenomeNames() const override;

    // The tabs with unsaved changes, also those not shown yet, in their order.
    std::vector<UnsavedGenome> getUnsavedGenomes() const;
    // Opens each genome in a tab of its own with its save point, so that it shows as unsaved again.
    void reopenUnsavedGenomes(std::vector<UnsavedGenome> const& genomes);

    // Read by tests.
    std::vector<GenomeTabWidget> const& getTabs() const { return _tabs; }
    int getSelectedTabIndex() const { return _selectedTabIndex; }
    GenomeWindowEditData const& getEditData() const { return _editData; }

private:
    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;

    void processToolbar();
    void processTabWidget();
    void processTabs();
    void addTab(GenomeDesc const& genome, std::optional<int> const& colorKey);
    GenomeDesc createNewGenome() const;
    GenomeTabWidget const& getSelectedTab() const;
    bool isUntouchedStartingTabAlone() const;

    void onOpenGenome();
    void onSaveGenome();
    void onCloneGenome();
    void onCopyGenome();
    void onPasteGenome();
    void onCloseOtherTabs();
    // Asks first when one of the tabs holds unsaved changes; the last tab is never closed.
    void requestClosingTabs(std::vector<GenomeTabWidget> const& tabs);
    void closeTabs(std::vector<GenomeTabWidget> const& tabs);
    void onInjectGenome();
    void injectGenome(int tabIndex);
    void onCreateSeed(bool withEnergy);
    void onCreateSpawningPoint();

    GenomeWindowEditData _editData;
    std::vector<GenomeTabWidget> _tabs;
    int _selectedTabIndex = 0;
    std::optional<GenomeDesc> _copiedGenome;
    std::vector<GenomeTabWidget> _tabsToAdd;
    std::optional<int> _tabIndexToSelect;

    // The first tab as made at start; an opened genome takes its place while it is alone and untouched.
    std::optional<int> _startingTabId;
    GenomeDesc _startingGenome;
    bool _replaceStartingTab = false;
};
