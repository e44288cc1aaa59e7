#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "SimulationGuiTest.h"

// Real frames of a genome editor window of its own, with the dialogs it opens, over a running simulation.
class GenomeEditorTest : public SimulationGuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    GenomeEditorWindow& window() { return *_window; }
    _GenomeTabWidget& selectedTab() { return *_window->getTabs().at(_window->getSelectedTabIndex()); }
    _GenomeTabEditData& editData() { return *selectedTab().getEditData(); }
    GenomeDesc& genome() { return editData().genome; }

    // Opens the genome in a new tab and shows that tab.
    void openInNewTab(GenomeDesc const& genome);
    // Answers the open message dialog.
    void answer(std::string const& button);
    bool isMessageShown(std::string const& text);
    void clickRow(std::string const& label);
    // Opens the combo that shows the current value and picks the entry.
    void chooseInCombo(std::string const& currentValue, std::string const& entry);
    void selectNode(int geneIndex, int nodeIndex);
    void selectGene(int geneIndex);

    // Unnamed genes with the given number of base nodes each.
    static GenomeDesc genomeWithGenes(std::vector<int> const& numNodesPerGene);

private:
    std::unique_ptr<GenomeEditorWindow> _window;
};
