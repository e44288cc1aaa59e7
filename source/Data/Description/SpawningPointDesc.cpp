/*
 * Takes ids from the number generator and reports chosen ones to it.
 */
#include "SpawningPointDesc.h"

#include "Base/NumberGenerator.h"

SpawningPointDesc::SpawningPointDesc()
    : _id(NumberGenerator::get().createObjectId())
{}

// Changes this point as well; the returned one is a copy.
SpawningPointDesc SpawningPointDesc::id(uint64_t value)
{
    NumberGenerator::get().adaptMaxObjectId(value);
    _id = value;
    return *this;
}
