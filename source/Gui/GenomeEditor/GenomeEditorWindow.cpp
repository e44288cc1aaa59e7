/*
 * Keeps the open genome tabs, draws them and gives other areas access to the selected one. Opened,
 * cloned and added genomes first wait in _tabsToAdd; processTabs moves them into _tabs after its
 * loop, so that the list does not grow while it is drawn. Closing a tab by its own button also
 * waits for the end of that loop, and for the user's answer when there are unsaved changes.
 * initIntern has to run before a tab is read or added, as it makes the first one; after that
 * closeTabs keeps at least one tab.
 */
#include "GenomeEditorWindow.h"

#include <algorithm>
#include <unordered_set>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/NameGeneratorService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/UnsavedGenomesText.h"
#include "Gui/Widgets/KivoGui.h"

#include "LineageTabColor.h"

namespace
{
    // Has to stay above the keys below: constants of one file are initialised from top to bottom,
    // and the keys are built from this one.
    std::string const SettingsKey = "windows.genome editor";
    std::string const ShowNodeIndexKey = SettingsKey + ".show node index";
    std::string const DetailSimulationKey = SettingsKey + ".detail simulation";
    std::string const ShowNeuralActivityEditorKey = SettingsKey + ".show neural activity editor";
}

GenomeEditorWindow& GenomeEditorWindow::get()
{
    // Made on the first call. The constructor reads SettingsKey, so that call must not come from
    // the static initialisation of another file.
    static GenomeEditorWindow instance;
    return instance;
}

GenomeEditorWindow::GenomeEditorWindow()
    : KivoWindow("Genome editor", SettingsKey, false, true, {345, 80}, {1320, 900}, {500, 300})
{}

void GenomeEditorWindow::initIntern()
{
    _editData = std::make_shared<_GenomeWindowEditData>();
    auto& settings = GlobalSettings::get();
    _editData->showNodeIndex = settings.getBool(ShowNodeIndexKey, true);
    _editData->detailSimulation = settings.getBool(DetailSimulationKey, false);
    _editData->showNeuralActivityEditor = settings.getBool(ShowNeuralActivityEditorKey, true);

    // Goes straight into _tabs instead of through addTab, which copies the layout of the selected
    // tab and would throw while there is none.
    _tabs.push_back(_GenomeTabWidget::create(_editData, createNewGenome(), nullptr, std::nullopt));
    // Id and genome are both remembered: after an edit the starting tab still has its id but no
    // longer its genome, and must then not be replaced.
    _startingTabId = _tabs.front()->getId();
    _startingGenome = _tabs.front()->getGenome();
}

void GenomeEditorWindow::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    settings.setBool(ShowNodeIndexKey, _editData->showNodeIndex);
    settings.setBool(DetailSimulationKey, _editData->detailSimulation);
    settings.setBool(ShowNeuralActivityEditorKey, _editData->showNeuralActivityEditor);
}

void GenomeEditorWindow::processIntern()
{
    // The toolbar runs first, so a tab it adds joins _tabs at the end of processTabs in the same
    // frame, if the tab bar is visible, and is drawn from the next frame on.
    processToolbar();
    processTabWidget();
}

void GenomeEditorWindow::openTab(GenomeDesc const& genome, bool forceNewTab, bool activateWindow, std::optional<int> const& lineageId)
{
    if (activateWindow) {
        setOn(true);
        bringToFront();
    }
    auto prepared = _GenomeTabWidget::prepareGenome(genome);
    // Has to be decided before addTab fills _tabsToAdd, which would make the first condition
    // false.
    _replaceStartingTab = _tabsToAdd.empty() && isUntouchedStartingTabAlone();
    if (forceNewTab) {
        addTab(prepared, lineageId);
        return;
    }
    std::optional<int> match;
    for (int index = 0; index < static_cast<int>(_tabs.size()); ++index) {
        if (isSameGenomeIgnoringIds(prepared, _tabs[index]->getGenome())) {
            // No break here: with equal genomes in tabs 1 and 3, the match ends up as 3.
            match = index;
        }
    }
    if (match) {
        _replaceStartingTab = false;
        _tabIndexToSelect = *match;
        // The opened genome equals what the tab holds, so the tab's present state becomes its save
        // point.
        _tabs[*match]->markAsSaved();
        _tabs[*match]->setColorKey(lineageId);
    } else {
        addTab(prepared, lineageId);
    }
}

// A lone tab that still holds the genome it was started with is of no use once a genome is opened.
bool GenomeEditorWindow::isUntouchedStartingTabAlone() const
{
    return _tabs.size() == 1 && _startingTabId == _tabs.front()->getId() && _tabs.front()->getGenome() == _startingGenome;
}

void GenomeEditorWindow::openGenomeTab(GenomeDesc const& genome, std::optional<int> const& lineageId)
{
    openTab(genome, false, true, lineageId);
}

void GenomeEditorWindow::openGenomeInNewTab(GenomeDesc const& genome)
{
    openTab(genome, true, true, std::nullopt);
}

GenomeDesc GenomeEditorWindow::getCurrentGenome() const
{
    return getSelectedTab()->getGenome();
}

std::vector<PreviewDesc> GenomeEditorWindow::getCurrentPreviewDescs() const
{
    return getSelectedTab()->getCurrentPreviewDescs();
}

void GenomeEditorWindow::markCurrentGenomeAsSaved()
{
    getSelectedTab()->markAsSaved();
}

std::vector<std::string> GenomeEditorWindow::getUnsavedGenomeNames() const
{
    std::vector<std::string> result;
    for (auto const& unsaved : getUnsavedGenomes()) {
        result.push_back(unsaved.genome._name);
    }
    return result;
}

std::vector<UnsavedGenome> GenomeEditorWindow::getUnsavedGenomes() const
{
    std::vector<UnsavedGenome> result;
    // Waiting tabs count too; otherwise a genome opened or reopened in this frame would be missing
    // from the result.
    for (auto const* tabs : {&_tabs, &_tabsToAdd}) {
        for (auto const& tab : *tabs) {
            if (tab->hasUnsavedChanges()) {
                result.push_back({.genome = tab->getGenome(), .savedGenome = tab->getSavedGenome()});
            }
        }
    }
    return result;
}

void GenomeEditorWindow::reopenUnsavedGenomes(std::vector<UnsavedGenome> const& genomes)
{
    if (genomes.empty()) {
        return;
    }
    // Evaluated once before the loop, since the first addTab already makes _tabsToAdd non-empty.
    _replaceStartingTab = _tabsToAdd.empty() && isUntouchedStartingTabAlone();
    for (auto const& [genome, savedGenome] : genomes) {
        addTab(_GenomeTabWidget::prepareGenome(genome), std::nullopt);
        // addTab appends, so back() is the tab just made. Its earlier save point is put back here
        // because the tab was created without it.
        _tabsToAdd.back()->setSavedGenome(savedGenome);
    }
    setOn(true);
}

GenomeTabWidget const& GenomeEditorWindow::getSelectedTab() const
{
    // at() throws when there is no such tab, so code that removes tabs has to keep
    // _selectedTabIndex in range.
    return _tabs.at(_selectedTabIndex);
}

void GenomeEditorWindow::addTab(GenomeDesc const& genome, std::optional<int> const& colorKey)
{
    // The new tab starts with the layout of the selected tab but gets a copy, so that the two do
    // not share one layout object.
    auto layout = std::make_shared<_GenomeTabLayoutData>(*getSelectedTab()->getLayoutData());
    _tabsToAdd.push_back(_GenomeTabWidget::create(_editData, genome, layout, colorKey));
}

GenomeDesc GenomeEditorWindow::createNewGenome() const
{
    std::unordered_set<std::string> names;
    for (auto const& tab : _tabs) {
        names.insert(tab->getGenome()._name);
    }
    GenomeDesc result;
    result._name = NameGeneratorService::get().createGenomeName(names);
    result._frontAngle = -180;
    GeneDesc gene;
    gene._name = "Gene 0";
    gene._nodes.push_back(NodeDesc());
    result._genes.push_back(gene);
    return result;
}

void GenomeEditorWindow::processTabWidget()
{
    if (!ImGui::BeginChild("TabWidget", {0, 0}, false)) {
        // ImGui wants EndChild even when BeginChild returned false.
        ImGui::EndChild();
        return;
    }
    if (KivoGui::BeginTabBar({.name = "##GenomeTabWidget", .style = 0, .reorderable = true, .autoSelectNewTabs = true})) {
        if (KivoGui::TabItemButton({.text = "+", .tooltip = "New genome"})) {
            addTab(createNewGenome(), std::nullopt);
        }
        processTabs();
        KivoGui::EndTabBar();
    }
    ImGui::EndChild();
}

void GenomeEditorWindow::processTabs()
{
    auto tabIndexToSelect = _tabIndexToSelect;
    // Forces the selection for one frame; if it stayed set, the user could not switch to another
    // tab.
    _tabIndexToSelect.reset();
    std::optional<int> tabToClose;
    for (int index = 0; index < static_cast<int>(_tabs.size()); ++index) {
        auto const& tab = _tabs[index];
        auto closeable = _tabs.size() >= 2;
        auto open = true;
        KivoGui::TabItemParameters parameters{
            .text = tab->getTitle(),
            .id = std::to_string(tab->getId()),
            .setSelected = tabIndexToSelect == index,
            .open = closeable ? &open : nullptr,
            .closeAsksFirst = tab->hasUnsavedChanges()};
        if (auto colorKey = tab->getColorKey()) {
            parameters.markerColor = ImColor(getLineageTabColor(*colorKey));
        }
        if (KivoGui::BeginTabItem(parameters)) {
            _selectedTabIndex = index;
            tab->process();
            KivoGui::EndTabItem();
        }
        // The index is only noted here, as erasing inside the loop would shift the tabs still to
        // be drawn.
        if (closeable && !open) {
            tabToClose = index;
        }
    }
    if (tabToClose) {
        requestClosingTabs({_tabs[*tabToClose]});
    }
    if (!_tabsToAdd.empty()) {
        // Checked again, because the starting tab may have been edited since the genome was
        // opened.
        if (_replaceStartingTab && isUntouchedStartingTabAlone()) {
            _tabs.clear();
            _selectedTabIndex = 0;
        }
        _replaceStartingTab = false;
        // From the first added tab on, the starting tab is an ordinary one, even if it is alone
        // again later.
        _startingTabId.reset();
    }
    _tabs.insert(_tabs.end(), _tabsToAdd.begin(), _tabsToAdd.end());
    _tabsToAdd.clear();
}

void GenomeEditorWindow::requestClosingTabs(std::vector<GenomeTabWidget> const& tabs)
{
    std::vector<std::string> unsavedNames;
    for (auto const& tab : tabs) {
        if (tab->hasUnsavedChanges()) {
            unsavedNames.push_back(tab->getGenome()._name);
        }
    }
    if (unsavedNames.empty()) {
        closeTabs(tabs);
        return;
    }
    auto message = UnsavedGenomesText::describe(unsavedNames, ".");
    auto question = tabs.size() == 1 ? " Do you really want to close its tab?" : " Do you really want to close these tabs?";
    // The callback holds its own copy of the list, since the parameter is gone when the answer
    // arrives.
    GenericMessageDialog::get().yesNo(tabs.size() == 1 ? "Close tab" : "Close tabs", message + question, [this, tabs] { closeTabs(tabs); });
}

// The answer to the question may come frames later, when tabs were closed, added or reordered meanwhile:
// tabs are found by identity.
void GenomeEditorWindow::closeTabs(std::vector<GenomeTabWidget> const& tabs)
{
    for (auto const& tab : tabs) {
        auto found = std::find(_tabs.begin(), _tabs.end(), tab);
        // The last tab is kept here as well as in processTabs, because the number of tabs may have
        // shrunk before the answer.
        if (found == _tabs.end() || _tabs.size() < 2) {
            continue;
        }
        auto index = static_cast<int>(found - _tabs.begin());
        _tabs.erase(found);
        // Keeps the selection on its tab. With three tabs and index 2 selected, closing tab 0
        // gives 1, still the same tab. Closing tab 2 itself leaves two tabs, so 2 equals the size
        // and becomes 1. If a selected tab further left is closed, the index stays and means its
        // right neighbour.
        if (index < _selectedTabIndex || _selectedTabIndex == static_cast<int>(_tabs.size())) {
            --_selectedTabIndex;
        }
    }
}
