/*
 * Gives a newly constructed creature a fresh id from the number generator.
 */
#include "CreatureDesc.h"

#include "Base/NumberGenerator.h"

CreatureDesc::CreatureDesc()
    : _id(NumberGenerator::get().createObjectId())
{}
