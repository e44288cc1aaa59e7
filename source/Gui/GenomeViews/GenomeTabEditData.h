#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Data/Description/GenomeIssue.h"

// What the inspector column of a genome tab edits.
enum class SelectionKind
{
    Gene = 0,
    Node = 1,
};

// The edit state of one genome tab, shared by shared pointer with every widget of the tab, which read and
// write it directly. When selectedGeneIndex is set it is a valid gene index; the remembered nodes per gene
// may be stale and are checked by getSelectedNodeIndex. Main thread only.
struct _GenomeTabEditData
{
    int id = 0;
    GenomeDesc genome;
    GenomeDesc savedGenome;
    bool hasUnsavedChanges = false;
    std::vector<GenomeIssue> genomeIssues;
    uint64_t genomeRevision = 0;               // grows with every change of genome that followGenomeChanges finds
    std::optional<GenomeDesc> followedGenome;  // as followGenomeChanges saw it last
    std::optional<int> selectedGeneIndex;
    std::map<int, int> selectedNodeIndexByGene;
    SelectionKind selectionKind = SelectionKind::Gene;
    bool previewRunning = true;
    bool previewRebuildPending = false;
    int previewSpeed = 50;  // percent, 1 to 100
    bool showNodeIndex = true;
    bool detailSimulation = false;
    bool showNeuralActivityEditor = true;

    // Without a selected gene nothing changes; an empty value forgets the selected gene's node.
    void setSelectedNodeIndex(std::optional<int> nodeIndex);
    // The remembered node of the selected gene when it still exists.
    std::optional<int> getSelectedNodeIndex() const;

    // Once per frame, after the widgets that edit the genome and before the views that show it, and after the genome was
    // replaced: a changed genome is corrected, its issues and its unsaved state are worked out again and genomeRevision
    // grows. The views follow the revision instead of the genome, so that a genome of many genes costs one comparison
    // per frame.
    void followGenomeChanges();
};
using GenomeTabEditData = std::shared_ptr<_GenomeTabEditData>;
