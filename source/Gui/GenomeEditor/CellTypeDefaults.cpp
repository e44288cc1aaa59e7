/*
 * Creates the variant alternative whose position equals the given number, filled with its own
 * defaults. The numbers of cell types and modes must therefore follow the order of the
 * alternatives in their variants. Only the attacker and the reconnector are built by hand.
 */
#include "CellTypeDefaults.h"

#include <utility>

#include "Base/KivoException.h"

namespace
{
    // The mode records' own defaults are the values a newly chosen mode starts with.
    template <typename Variant, size_t... Indices>
    Variant defaultAlternative(int index, std::index_sequence<Indices...>)
    {
        Variant result;
        // The fold tests the indices from 0 upwards and stops at the first match: for index 2 it
        // compares 0, 1 and 2, assigns the third alternative, and the true after the comma ends
        // it. A negative or too large index matches nothing.
        auto found = ((index == static_cast<int>(Indices) ? (result = std::variant_alternative_t<Indices, Variant>(), true) : false) || ...);
        if (!found) {
            CHECK(false);
        }
        return result;
    }

    template <typename Variant>
    Variant defaultAlternative(int index)
    {
        return defaultAlternative<Variant>(index, std::make_index_sequence<std::variant_size_v<Variant>>());
    }
}

CellTypeGenomeDesc createDefaultCellType(int cellType)
{
    switch (cellType) {
    // These two cell types get their starting mode explicitly instead of relying on the record's
    // default.
    case CellType_Attacker:
        return AttackerGenomeDesc{._mode = AttackCreatureGenomeDesc()};
    case CellType_Reconnector:
        return ReconnectorGenomeDesc{._mode = ReconnectCreatureGenomeDesc()};
    default:
        return defaultAlternative<CellTypeGenomeDesc>(cellType);
    }
}

SensorModeGenomeDesc createDefaultSensorMode(int mode)
{
    return defaultAlternative<SensorModeGenomeDesc>(mode);
}

GeneratorModeGenomeDesc createDefaultGeneratorMode(int mode)
{
    return defaultAlternative<GeneratorModeGenomeDesc>(mode);
}

AttackerModeGenomeDesc createDefaultAttackerMode(int mode)
{
    return defaultAlternative<AttackerModeGenomeDesc>(mode);
}

MuscleModeGenomeDesc createDefaultMuscleMode(int mode)
{
    return defaultAlternative<MuscleModeGenomeDesc>(mode);
}

ReconnectorModeGenomeDesc createDefaultReconnectorMode(int mode)
{
    return defaultAlternative<ReconnectorModeGenomeDesc>(mode);
}

MemoryModeGenomeDesc createDefaultMemoryMode(int mode)
{
    return defaultAlternative<MemoryModeGenomeDesc>(mode);
}

CommunicatorModeGenomeDesc createDefaultCommunicatorMode(int mode)
{
    return defaultAlternative<CommunicatorModeGenomeDesc>(mode);
}
