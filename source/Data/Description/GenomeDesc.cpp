#include "GenomeDesc.h"

#include "Base/NumberGenerator.h"

GenomeDesc::GenomeDesc()
    : _id(NumberGenerator::get().createObjectId())
{}

// A genome may hold tens of thousands of genes: it is copied only where the ids differ and the genes are the same.
bool isSameGenomeIgnoringIds(GenomeDesc const& genome1, GenomeDesc const& genome2)
{
    if (genome1._id == genome2._id) {
        return genome1 == genome2;
    }
    if (genome1._genes != genome2._genes) {
        return false;
    }
    auto copy = genome1;
    copy._id = genome2._id;
    return copy == genome2;
}
