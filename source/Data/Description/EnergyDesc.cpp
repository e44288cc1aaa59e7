/*
 * Gives energy particles drawn or chosen ids; id() returns a copy of the changed particle.
 */
#include "EnergyDesc.h"

#include "Base/NumberGenerator.h"

EnergyDesc::EnergyDesc()
    : _id(NumberGenerator::get().createObjectId())
{}

EnergyDesc EnergyDesc::id(uint64_t value)
{
    NumberGenerator::get().adaptMaxObjectId(value);
    _id = value;
    return *this;
}
