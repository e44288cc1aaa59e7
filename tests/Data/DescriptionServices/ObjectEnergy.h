#pragma once

#include "Data/Description/ObjectDesc.h"

// The energy an object holds: its energy for solids, fluids and free cells, the usable energy of cells.
inline float energyOf(ObjectDesc const& object)
{
    switch (object.getObjectType()) {
    case ObjectType_Solid:
        return object.getSolidRef()._energy;
    case ObjectType_Fluid:
        return object.getFluidRef()._energy;
    case ObjectType_FreeCell:
        return object.getFreeCellRef()._energy;
    default:
        return object.getCellRef()._usableEnergy;
    }
}
