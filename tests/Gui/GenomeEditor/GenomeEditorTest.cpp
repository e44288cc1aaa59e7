/*
 * Keeps a genome editor window and its shared dialogs running frame by frame, so that tests can
 * click on what was really drawn. SetUp starts the simulation, initialises dialogs and window and
 * installs the callback that processes them. The helpers click text or write to the edit data,
 * then run frames so that the next look-up sees the result. TearDown closes a leftover message and
 * parks the window.
 */
#include "GenomeEditorTest.h"

#include "Base/GlobalSettings.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "Gui/GenomeEditor/ChangeColorDialog.h"
#include "Gui/GenomeEditor/CreateSpawningPointDialog.h"
#include "Gui/GenomeEditor/PreviewSettingsDialog.h"

namespace
{
    std::vector<MainLoopEntity*> dialogs()
    {
        return {
            &GenericMessageDialog::get(),
            &GenericFileDialog::get(),
            &SignalsBufferDialog::get(),
            &ChangeColorDialog::get(),
            &CreateSpawningPointDialog::get(),
            &PreviewSettingsDialog::get()};
    }

    // Windows stay alive until the end: the window base keeps a list of all windows ever initialised.
    std::vector<std::unique_ptr<GenomeEditorWindow>>& usedWindows()
    {
        static std::vector<std::unique_ptr<GenomeEditorWindow>> result;
        return result;
    }
}

void GenomeEditorTest::SetUp()
{
    SimulationGuiTest::SetUp();
    startSimulation(0, {200, 100});
    // Written before the window is created and initialised, so that it starts in the top left
    // corner and fills the test screen but for 4 pixels.
    auto& settings = GlobalSettings::get();
    settings.setFloat("windows.genome editor.saved pos.x", 0);
    settings.setFloat("windows.genome editor.saved pos.y", 0);
    settings.setFloat("windows.genome editor.saved size.x", WindowWidth - 4);
    settings.setFloat("windows.genome editor.saved size.y", WindowHeight - 4);
    for (auto dialog : dialogs()) {
        dialog->init();
    }
    _window = std::make_unique<GenomeEditorWindow>();
    _window->init();
    _window->setOn(true);
    setContent([this] {
        _window->process();
        for (auto dialog : dialogs()) {
            dialog->process();
        }
        DelayedExecutionController::get().process();
    });
    runFrames(3);
}

void GenomeEditorTest::TearDown()
{
    // The message dialog is shared between tests, so one left open would reach into the next.
    // Where Yes is offered, No is chosen, which declines the pending action; three tries bound the
    // loop.
    for (int attempt = 0; attempt < 3 && GenericMessageDialog::get().isOpen(); ++attempt) {
        answer(drawnText().contains("Yes") ? "No" : "OK");
    }
    // The move leaves _window null while the content callback still dereferences it, so no frame
    // may run that callback from here on.
    usedWindows().push_back(std::move(_window));
    SimulationGuiTest::TearDown();
}

void GenomeEditorTest::openInNewTab(GenomeDesc const& genome)
{
    // The second argument forces a new tab even if an equal genome is open; frames must pass
    // before selectedTab() refers to it.
    _window->openTab(genome, true, false, std::nullopt);
    runFrames(3);
    // The test screen is small: the node properties get the room that the neural network would take.
    selectedTab().getLayoutData()->_neuralNetEditorHeight = 40;
    runFrames(1);
}

void GenomeEditorTest::answer(std::string const& button)
{
    runFrames(2);
    clickText(button);
    runFrames(3);
}

bool GenomeEditorTest::isMessageShown(std::string const& text)
{
    runFrames(2);
    return GenericMessageDialog::get().isOpen() && drawnText().contains(text);
}

void GenomeEditorTest::clickRow(std::string const& label)
{
    clickText(label);
    runFrames(2);
}

void GenomeEditorTest::chooseInCombo(std::string const& currentValue, std::string const& entry)
{
    clickText(currentValue);
    runFrames(2);
    clickText(entry);
    runFrames(2);
}

void GenomeEditorTest::selectNode(int geneIndex, int nodeIndex)
{
    editData().selectedGeneIndex = geneIndex;
    editData().setSelectedNodeIndex(nodeIndex);
    editData().selectionKind = SelectionKind::Node;
    runFrames(2);
}

void GenomeEditorTest::selectGene(int geneIndex)
{
    editData().selectedGeneIndex = geneIndex;
    editData().selectionKind = SelectionKind::Gene;
    runFrames(2);
}

// {2, 1} gives gene 0 two nodes and gene 1 one node; {} gives no genes. The results share one
// name, so several tabs can carry equal titles.
GenomeDesc GenomeEditorTest::genomeWithGenes(std::vector<int> const& numNodesPerGene)
{
    GenomeDesc result;
    result._name = "Test genome";
    for (size_t geneIndex = 0; geneIndex < numNodesPerGene.size(); ++geneIndex) {
        GeneDesc gene;
        gene._nodes.resize(numNodesPerGene[geneIndex]);
        result._genes.push_back(gene);
    }
    return result;
}
