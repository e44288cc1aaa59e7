#include "GenomeIndexCheck.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Base/StringHelper.h"

#include "DescriptionConstants.h"
#include "Fields/FieldBoundsWalk.h"

namespace
{
    struct IndexField
    {
        std::string path;
        IndexOf indexOf = IndexOf::Nothing;
        int64_t value = 0;
    };

    class IndexCollector
    {
    public:
        template <typename Number>
        void visit(std::string const& path, Number const& value, FieldBound const& bound)
        {
            if constexpr (std::is_integral_v<Number>) {
                if (bound.indexOf != IndexOf::Nothing) {
                    _fields.push_back({path, bound.indexOf, static_cast<int64_t>(value)});
                }
            }
        }

        std::vector<IndexField> const& getFields() const { return _fields; }

    private:
        std::vector<IndexField> _fields;
    };

    template <typename Desc>
    std::vector<IndexField> collectIndexFields(Desc const& desc)
    {
        IndexCollector collector;
        walkFieldBounds(collector, const_cast<Desc&>(desc), {});
        return collector.getFields();
    }

    // An index counts from 0 below count; an empty list leaves only 0, the index of a record made by hand.
    bool liesWithin(int64_t index, size_t count)
    {
        return index == 0 || (index > 0 && static_cast<size_t>(index) < count);
    }

    std::string describe(IndexField const& field, std::string const& within)
    {
        return "has " + std::to_string(field.value) + " in '" + field.path + "', but " + within;
    }

    std::optional<std::string> findGeneIndexOutside(std::vector<IndexField> const& fields, GenomeDesc const& genome)
    {
        for (auto const& field : fields) {
            if (field.indexOf == IndexOf::Gene && !liesWithin(field.value, genome._genes.size())) {
                return describe(field, "genome " + std::to_string(genome._id) + " has " + StringHelper::formatCount(genome._genes.size(), "gene") + ".");
            }
        }
        return std::nullopt;
    }

    // A mutation may shrink the gene of living cells, down from at most MAX_NODES_PER_GENE nodes or from the
    // size the gene was given; the engine reads no node through a cell's index.
    std::optional<std::string> findNodeIndexOutside(std::vector<IndexField> const& fields, CellDesc const& cell, GenomeDesc const& genome)
    {
        if (cell._geneIndex < 0 || static_cast<size_t>(cell._geneIndex) >= genome._genes.size()) {
            return std::nullopt;
        }
        auto const numNodes = genome._genes[cell._geneIndex]._nodes.size();
        auto const limit = std::max(numNodes, static_cast<size_t>(MAX_NODES_PER_GENE));
        for (auto const& field : fields) {
            if (field.indexOf == IndexOf::Node && !liesWithin(field.value, limit)) {
                return describe(
                    field,
                    "gene " + std::to_string(cell._geneIndex) + " of genome " + std::to_string(genome._id) + " has "
                        + StringHelper::formatCount(numNodes, "node") + ", and no mutation makes a gene longer than " + std::to_string(MAX_NODES_PER_GENE)
                        + " nodes.");
            }
        }
        return std::nullopt;
    }
}

std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome)
{
    auto const* cell = std::get_if<CellDesc>(&object._type);
    if (!cell) {
        return std::nullopt;
    }
    auto const fields = collectIndexFields(object);
    if (auto const problem = findGeneIndexOutside(fields, genome)) {
        return problem;
    }
    return findNodeIndexOutside(fields, *cell, genome);
}

std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome)
{
    return findGeneIndexOutside(collectIndexFields(genome), genome);
}
