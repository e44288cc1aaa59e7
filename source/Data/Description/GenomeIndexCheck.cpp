/*
 * Walks the bounded fields of an object or genome, collects the integer ones whose bound names a
 * list they index, and reports the first gene index that lies outside the genome. Both public
 * overloads run the same steps and differ in the IndexOf kind they ask for: the creature's genome
 * for a cell, the own genome for a genome. An empty result means that no index lies outside.
 */
#include "GenomeIndexCheck.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Base/StringHelper.h"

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
            // Other number types are dropped at compile time, and integers whose bound names no
            // list are skipped.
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
        // The walk wants a mutable description, hence the cast; visit takes the value by const
        // reference and copies it.
        walkFieldBounds(collector, const_cast<Desc&>(desc), {});
        return collector.getFields();
    }

    // An index counts from 0 below count; an empty list leaves only 0, the index of a record made by hand.
    bool liesWithin(int64_t index, size_t count)
    {
        // With count 2 the indices 0 and 1 pass, while 2 and -1 do not.
        return index == 0 || (index > 0 && static_cast<size_t>(index) < count);
    }

    std::string describe(IndexField const& field, std::string const& within)
    {
        return "has " + std::to_string(field.value) + " in '" + field.path + "', but " + within;
    }

    std::optional<std::string> findGeneIndexOutside(std::vector<IndexField> const& fields, IndexOf kind, GenomeDesc const& genome)
    {
        for (auto const& field : fields) {
            if (field.indexOf == kind && !liesWithin(field.value, genome._genes.size())) {
                return describe(field, "genome " + std::to_string(genome._id) + " has " + StringHelper::formatCount(genome._genes.size(), "gene") + ".");
            }
        }
        return std::nullopt;
    }
}

std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome)
{
    // Solids, fluids and free cells carry no gene index, so they pass without a walk.
    if (!std::holds_alternative<CellDesc>(object._type)) {
        return std::nullopt;
    }
    return findGeneIndexOutside(collectIndexFields(object), IndexOf::GeneOfCreatureGenome, genome);
}

std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome)
{
    return findGeneIndexOutside(collectIndexFields(genome), IndexOf::GeneOfOwnGenome, genome);
}
