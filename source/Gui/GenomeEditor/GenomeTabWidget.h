#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Gui/GenomeViews/GeneGraphView.h"
#include "Gui/GenomeViews/GenomeTabEditData.h"
#include "Gui/GenomeViews/PreviewWidget.h"

#include "GenomeTabLayoutCheck.h"
#include "GenomeTabLayoutData.h"
#include "Gui/GenomeViews/GenomeWindowEditData.h"

class _GenomeEditorWidget;
class _GeneEditorWidget;
class _NodeEditorWidget;

enum class GenomeView
{
    Phenotype = 0,
    GeneNetwork = 1,
};

// One open genome of the genome editor: the tree column, the inspector column (gene or node editor) and the
// view area, separated by two splitters, above a status bar. Each frame it keeps the genome corrected, its
// issues current and its unsaved-changes flag up to date. Only the window's selected tab is processed.
class _GenomeTabWidget
{
public:
    static std::shared_ptr<_GenomeTabWidget>
    create(GenomeWindowEditData const& windowEditData, GenomeDesc const& genome, GenomeTabLayoutData const& layout, std::optional<int> const& colorKey);

    // Corrected, with the shaped node angles of every gene derived.
    static GenomeDesc prepareGenome(GenomeDesc genome);

    void process();

    int getId() const { return _editData->id; }
    std::string getTitle() const;
    std::optional<int> getColorKey() const { return _colorKey; }
    void setColorKey(std::optional<int> const& colorKey) { _colorKey = colorKey; }
    GenomeTabEditData const& getEditData() const { return _editData; }
    GenomeTabLayoutData const& getLayoutData() const { return _layout; }
    GenomeDesc const& getGenome() const { return _editData->genome; }
    // Replaces the whole genome; the save point stays and a selection outside the new genome is let go.
    void setGenome(GenomeDesc const& genome);
    bool hasUnsavedChanges() const { return _editData->hasUnsavedChanges; }
    GenomeDesc const& getSavedGenome() const { return _editData->savedGenome; }
    void markAsSaved();
    // Replaces the save point, as it was before the program ended; the mark follows at once.
    void setSavedGenome(GenomeDesc const& savedGenome);
    void revertToSavedGenome();
    GenomeView getSelectedView() const { return _selectedView; }
    // The creatures grown in the tab's sandboxes, for the preview picture of a saved genome.
    std::vector<PreviewDesc> getCurrentPreviewDescs() const { return _preview->getPreviewDescs(); }

private:
    _GenomeTabWidget() = default;

    void keepSelectionInsideGenome();
    void checkLayout();
    void processColumns();
    void processInspector();
    void processViewArea();
    void processStatusBar();
    int getNumWarnings() const;

    std::shared_ptr<_GenomeEditorWidget> _genomeEditor;
    std::shared_ptr<_GeneEditorWidget> _geneEditor;
    std::shared_ptr<_NodeEditorWidget> _nodeEditor;
    PreviewWidget _preview;
    GeneGraphView _geneGraphView;
    GenomeView _selectedView = GenomeView::Phenotype;
    GenomeWindowEditData _windowEditData;
    GenomeTabEditData _editData;
    GenomeTabLayoutCheck _layoutCheck;
    GenomeTabLayoutData _layout;
    std::optional<int> _colorKey;
    float _statusBarHeight = 0;
};
using GenomeTabWidget = std::shared_ptr<_GenomeTabWidget>;
