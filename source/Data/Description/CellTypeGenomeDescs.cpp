/*
 * Reads the mode of a genome record from the position of the alternative in its _mode variant;
 * reordering a variant therefore changes what getMode returns.
 */
#include "CellTypeGenomeDescs.h"

#include "Base/KivoException.h"

namespace
{
    template <typename Variant>
    int getModeIndex(Variant const& mode)
    {
        // Without this check a valueless variant would reach the cast with variant_npos.
        if (mode.valueless_by_exception()) {
            CHECK(false);
        }
        // Counts from zero: a muscle holding AngleBendingGenomeDesc gives 2.
        return static_cast<int>(mode.index());
    }
}

SensorMode SensorGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}

GeneratorMode GeneratorGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}

AttackerMode AttackerGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}

MuscleMode MuscleGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}

ReconnectorMode ReconnectorGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}

MemoryMode MemoryGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}

CommunicatorMode CommunicatorGenomeDesc::getMode() const
{
    return getModeIndex(_mode);
}
