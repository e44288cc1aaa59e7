/*
 * Derives the cell type from the position of the held alternative, so the alternatives of
 * CellTypeGenomeDesc must stand in the order of the CellType values.
 */
#include "NodeDesc.h"

#include "Base/KivoException.h"

CellType NodeDesc::getCellType() const
{
    auto index = _cellType.index();
    if (index >= static_cast<size_t>(CellType_Count)) {
        CHECK(false);
    }
    return static_cast<CellType>(index);
}
