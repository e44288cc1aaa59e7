/*
 * Works out which signal channels a cell reads and writes, as short labels grouped into one module
 * for the cell function and one for the constructor. Genome nodes and cells are first reduced to
 * the same SignalChannelLabelSource, so both go through one set of rules. Each label holds a
 * channel, its input text and its output text, where an empty text means that the channel is not
 * used in that direction.
 */
#include "SignalChannelLabels.h"

#include "Data/Description/DisplayNames.h"

namespace
{
    constexpr int NumChannels = 8;

    // Labels the channels whose mask bit is set, plus channel 0 in the two modes that read a
    // command there. In recorder mode, mask 5 (bits 0 and 2) gives channel 0 both texts and
    // channel 2 only "replayed"; mask 0 still yields channel 0, without an output.
    std::vector<SignalChannelLabel> memoryLabels(SignalChannelLabelSource const& source)
    {
        // Indexed directly by the memory mode, so the order must follow the mode values, and a
        // further mode needs its own entry.
        constexpr char const* outputByMode[] = {"delayed", "replayed", "restored", "smoothed"};
        std::vector<SignalChannelLabel> result;
        for (int channel = 0; channel < NumChannels; ++channel) {
            auto selected = (source._memoryChannelMask & (1u << channel)) != 0;
            auto readWrite = channel == 0 && (source._memoryMode == MemoryMode_SignalRecorder || source._memoryMode == MemoryMode_SignalStorage);
            if (selected || readWrite) {
                result.push_back({channel, readWrite ? "read / write" : "", selected ? outputByMode[source._memoryMode] : ""});
            }
        }
        return result;
    }

    // Types without a short form use their full name from CellTypeNames. Only types that have
    // labels get here.
    std::string moduleName(int cellType)
    {
        switch (cellType) {
        case CellType_Generator:
            return "Gen";
        case CellType_Attacker:
            return "Attack";
        case CellType_Injector:
            return "Inject";
        case CellType_Reconnector:
            return "Recon";
        case CellType_Detonator:
            return "Deton";
        case CellType_Communicator:
            return "Comm";
        default:
            return CellTypeNames.at(cellType);
        }
    }
}

std::vector<SignalChannelLabel> getCellFunctionChannelLabels(SignalChannelLabelSource const& source)
{
    switch (source._cellType) {
    case CellType_Depot:
        return {{0, "transfer", ""}};
    case CellType_Sensor:
        return {{0, "trigger", "found"}, {1, "", "angle"}, {2, "", "mass"}, {3, "", "distance"}};
    case CellType_Generator:
        return {{0, "", "value"}};
    case CellType_Attacker:
        return {{0, "trigger", ""}, {2, "", "success"}};
    case CellType_Injector:
        return {{0, "trigger", ""}, {1, "", "success"}};
    case CellType_Muscle:
        if (source._muscleMode == MuscleMode_AutoBending || source._muscleMode == MuscleMode_AngleBending || source._muscleMode == MuscleMode_DirectMovement) {
            return {{0, "activation", ""}, {1, "angle", ""}};
        }
        return {{0, "activation", ""}};
    case CellType_Reconnector:
        return {{0, "trigger", ""}, {2, "", "success"}};
    case CellType_Detonator:
        return {{0, "trigger", ""}};
    case CellType_Memory:
        return memoryLabels(source);
    case CellType_Communicator:
        // Both sides use channels 1 and 3: the sender reads angle and distance there, any other
        // mode writes them.
        if (source._communicatorMode == CommunicatorMode_Sender) {
            return {{0, "trigger", ""}, {1, "angle", ""}, {3, "distance", ""}};
        }
        return {{1, "", "angle"}, {3, "", "distance"}};
    default:
        return {};
    }
}

// Puts the cell function before the constructor and leaves out a module without labels. Both
// modules can name the same channel: an attacker whose constructor has no interval shows "trigger"
// on channel 0 twice.
std::vector<CellFunctionModule> getSignalChannelLabels(SignalChannelLabelSource const& source)
{
    std::vector<CellFunctionModule> result;
    auto labels = getCellFunctionChannelLabels(source);
    if (!labels.empty()) {
        result.push_back({moduleName(source._cellType), labels});
    }
    if (source._hasConstructor) {
        CellFunctionModule constructor{"Constr", {}};
        if (source._constructorNeedsTrigger) {
            constructor.labels.push_back({0, "trigger", ""});
        }
        constructor.labels.push_back({4, "", "success"});
        result.push_back(constructor);
    }
    return result;
}

std::vector<CellFunctionModule> getSignalChannelLabelsOfNode(NodeDesc const& node)
{
    SignalChannelLabelSource source;
    source._cellType = node.getCellType();
    // Just the fields of the node's own type are filled. The others keep their defaults, which is
    // harmless because the label rules read a mode only for its matching cell type.
    if (auto muscle = std::get_if<MuscleGenomeDesc>(&node._cellType)) {
        source._muscleMode = muscle->getMode();
    }
    if (auto memory = std::get_if<MemoryGenomeDesc>(&node._cellType)) {
        source._memoryMode = memory->getMode();
        source._memoryChannelMask = memory->_channelBitMask;
    }
    if (auto communicator = std::get_if<CommunicatorGenomeDesc>(&node._cellType)) {
        source._communicatorMode = communicator->getMode();
    }
    source._hasConstructor = node._constructor.has_value();
    // True only if there is a constructor and its interval is empty; with an interval of 100 it
    // triggers itself and channel 0 gets no label.
    source._constructorNeedsTrigger = node._constructor && !node._constructor->_autoTriggerInterval;
    return getSignalChannelLabels(source);
}

// Repeats the translation for the cell's own description types. A new field in the source has to
// be filled here and in getSignalChannelLabelsOfNode, or the labels of nodes and cells will
// differ.
std::vector<CellFunctionModule> getSignalChannelLabelsOfCell(CellDesc const& cell)
{
    SignalChannelLabelSource source;
    source._cellType = cell.getCellType();
    if (auto muscle = std::get_if<MuscleDesc>(&cell._cellType)) {
        source._muscleMode = muscle->getMode();
    }
    if (auto memory = std::get_if<MemoryDesc>(&cell._cellType)) {
        source._memoryMode = memory->getMode();
        source._memoryChannelMask = memory->_channelBitMask;
    }
    if (auto communicator = std::get_if<CommunicatorDesc>(&cell._cellType)) {
        source._communicatorMode = communicator->getMode();
    }
    source._hasConstructor = cell._constructor.has_value();
    source._constructorNeedsTrigger = cell._constructor && !cell._constructor->_autoTriggerInterval;
    return getSignalChannelLabels(source);
}
