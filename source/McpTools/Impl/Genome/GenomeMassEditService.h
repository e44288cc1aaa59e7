#pragma once

#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "Data/Description/ContentDesc.h"

#include "GenomeEdit.h"
#include "GenomeFilter.h"
#include "GenomeMassEditResult.h"
#include "GenomeSummary.h"

// The engine of mass_edit_genomes and summarize_genomes. Read-only after construction and without state
// between calls; every rejected input is an std::invalid_argument with a finished sentence, and nothing of
// the given content changes unless every selected genome has been edited and validated.
class GenomeMassEditService
{
public:
    static GenomeMassEditService& get();

    void checkFilter(GenomeFilter const& filter) const;
    void checkGeneFilter(GenomeGeneFilter const& filter) const;
    void checkNodeFilter(GenomeNodeFilter const& filter) const;
    void checkEdit(GenomeEdit const& edit) const;

    std::vector<SelectedGenome> selectGenomes(ContentDesc const& content, GenomeFilter const& filter) const;

    // Edits copies of the selected genomes and writes the modified ones back into the content; a genome that
    // unselected creatures carry too is appended as a copy with a new id for the selected ones.
    GenomeMassEditResult apply(ContentDesc& content, GenomeFilter const& filter, std::vector<GenomeEdit> const& edits) const;

    GenomeSummary summarize(ContentDesc const& content, GenomeFilter const& filter, std::vector<GenomeSummaryField> const& fields, bool countPerCreature) const;

    // Schemas of the three levels: the genome without "genes" and "id", a gene without "nodes", a node.
    boost::json::value const& getLevelFields(GenomeEditLevel level) const;

    // JSON names of the cell-type alternatives, indexed by a node's cell type.
    std::vector<std::string> const& getCellTypeNames() const { return _cellTypeNames; }

private:
    GenomeMassEditService();

    boost::json::value _genomeFields;
    boost::json::value _geneFields;
    boost::json::value _nodeFields;
    std::vector<std::string> _cellTypeNames;
};
