#include "GenomeDesc.h"

#include "Base/NumberGenerator.h"

GenomeDesc::GenomeDesc()
    : _id(NumberGenerator::get().createObjectId())
{}

bool isSameGenomeIgnoringIds(GenomeDesc const& genome1, GenomeDesc const& genome2)
{
    auto copy1 = genome1;
    auto copy2 = genome2;
    copy1._id = 0;
    copy2._id = 0;
    return copy1 == copy2;
}
