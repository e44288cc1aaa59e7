/*
 * The getMode accessors share one template that turns the position of the held alternative into
 * the mode value, so the order of alternatives in each variant fixes the numbering.
 */
#include "CellTypeDescs.h"

#include <stdexcept>

namespace
{
    template <typename Variant>
    int getModeIndex(Variant const& mode)
    {
        // A valueless variant has index variant_npos, which the cast would turn into -1.
        if (mode.valueless_by_exception()) {
            throw std::runtime_error("not implemented");
        }
        return static_cast<int>(mode.index());
    }
}

SensorMode SensorDesc::getMode() const
{
    return getModeIndex(_mode);
}

GeneratorMode GeneratorDesc::getMode() const
{
    return getModeIndex(_mode);
}

AttackerMode AttackerDesc::getMode() const
{
    return getModeIndex(_mode);
}

MuscleMode MuscleDesc::getMode() const
{
    return getModeIndex(_mode);
}

ReconnectorMode ReconnectorDesc::getMode() const
{
    return getModeIndex(_mode);
}

MemoryMode MemoryDesc::getMode() const
{
    return getModeIndex(_mode);
}

CommunicatorMode CommunicatorDesc::getMode() const
{
    return getModeIndex(_mode);
}
