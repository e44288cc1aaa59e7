/*
 * Draws the section of a cell that depends on its type, and holds the rows for sensors,
 * generators, memories and communicators. processCellTypeNode looks at which description the
 * cell's variant holds and passes a reference to it to the matching method, so edits land directly
 * in the cell. Those methods pick the mode first and fetch the mode's settings afterwards, since a
 * pick replaces them. The signal buffer is the exception to editing in place: its dialog hands the
 * entries back through a member of the window.
 */
#include "Data/Description/DisplayNames.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

namespace
{
    // Number of entries a memory gets when it is switched to recorder or storage mode.
    constexpr int RecordedSignalEntries = 8;

    // Gives the picked mode with default settings. Detecting creatures is also the result for a
    // number without a case.
    SensorModeDesc createSensorMode(int mode)
    {
        switch (mode) {
        case SensorMode_DetectEnergy:
            return DetectEnergyDesc();
        case SensorMode_DetectSolid:
            return DetectSolidDesc();
        case SensorMode_DetectFreeCell:
            return DetectFreeCellDesc();
        default:
            return DetectCreatureDesc();
        }
    }

    // As with the sensor modes, each pick starts from defaults; signal delay is the fallback. The
    // signal entries and the channel mask belong to the memory itself and are not touched here.
    MemoryModeDesc createMemoryMode(int mode)
    {
        switch (mode) {
        case MemoryMode_SignalRecorder:
            return SignalRecorderDesc();
        case MemoryMode_SignalStorage:
            return SignalStorageDesc();
        case MemoryMode_SignalIntegrator:
            return SignalIntegratorDesc();
        default:
            return SignalDelayDesc();
        }
    }
}

void _InspectionWindow::processCellTypeNode(CellDesc& cell, std::optional<GenomeDesc> const& genome)
{
    auto cellType = cell.getCellType();
    // The title is the name of the current type; Dear ImGui does not display what follows "##" in
    // a label, but uses it for the identity of the item. The lookup with at throws if the type
    // number has no name.
    if (KivoGui::BeginTreeNode({.text = std::string(CellTypeNames.at(cellType)) + "##Cell node", .rank = 1, .defaultOpen = false})) {
        // The lambda takes the description by reference, which is what makes the edits stick.
        // While it runs, cell._cellType must not be assigned, because that would destroy the
        // description being edited; the type is therefore changed in processCellProperties, before
        // this node is drawn.
        std::visit(
            [&](auto& cellTypeDesc) {
                using T = std::decay_t<decltype(cellTypeDesc)>;
                // Must be if constexpr: the lambda is compiled once for each type in the variant,
                // and a call such as processSensor would not compile with another description.
                // Base and void cells match no branch, so their node is empty. A new cell type
                // without a branch here would also show an empty node and cause no error.
                if constexpr (std::is_same_v<T, SensorDesc>) {
                    processSensor(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, GeneratorDesc>) {
                    processGenerator(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, MemoryDesc>) {
                    processMemory(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, CommunicatorDesc>) {
                    processCommunicator(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, DepotDesc>) {
                    processDepot(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, AttackerDesc>) {
                    processAttacker(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, InjectorDesc>) {
                    processInjector(cellTypeDesc, genome);
                } else if constexpr (std::is_same_v<T, MuscleDesc>) {
                    processMuscle(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, DefenderDesc>) {
                    processDefender(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, ReconnectorDesc>) {
                    processReconnector(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, DetonatorDesc>) {
                    processDetonator(cellTypeDesc);
                } else if constexpr (std::is_same_v<T, DigestorDesc>) {
                    processDigestor(cellTypeDesc);
                }
            },
            cell._cellType);
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processSensor(SensorDesc& sensor)
{
    KivoGui::Checkbox({.name = "Auto trigger", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorContinuousScan)}, &sensor._autoTrigger);
    KivoGui::Checkbox(
        {.name = "Tag for attackers", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorAttackTargetSharing)}, &sensor._tagForAttackers);
    // Auto trigger and the tag above belong to the sensor, not to its mode, so they survive a mode
    // switch.
    auto mode = sensor.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(SensorModeNames), .tooltip = getTooltipText(HelpTextId::SensorMode)},
            mode)) {
        // Replaces the mode's settings, so densities, colors and limits entered under the former
        // mode are gone.
        sensor._mode = createSensorMode(mode);
    }
    // Decided on the variant as it is after a possible pick. Detecting solids matches no branch
    // and adds no rows. The pointers are valid only until _mode is assigned again.
    if (auto* detectEnergy = std::get_if<DetectEnergyDesc>(&sensor._mode)) {
        KivoGui::InputFloat(
            {.name = "Min density", .step = 0.05f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorMinimumEnergyDensity)},
            detectEnergy->_minDensity);
    } else if (auto* detectFreeCell = std::get_if<DetectFreeCellDesc>(&sensor._mode)) {
        KivoGui::InputFloat(
            {.name = "Min density",
             .step = 0.05f,
             .format = "%.2f",
             .textWidth = TextWidth,
             .tooltip = getTooltipText(HelpTextId::SensorMinimumFreeCellDensity)},
            detectFreeCell->_minDensity);
        processColorMask("Restrict to colors", detectFreeCell->_restrictToColors, HelpTextId::SensorColors);
    } else if (auto* detectCreature = std::get_if<DetectCreatureDesc>(&sensor._mode)) {
        // Optional limits, so either end of the size range can be left unset.
        KivoGui::InputOptionalInt(
            {.name = "Min num cells", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorMinimumCreatureSize)}, detectCreature->_minNumCells);
        KivoGui::InputOptionalInt(
            {.name = "Max num cells", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorMaximumCreatureSize)}, detectCreature->_maxNumCells);
        processColorMask("Restrict to colors", detectCreature->_restrictToColors, HelpTextId::SensorColors);
        processLineageRestriction("Restrict to lineage", detectCreature->_restrictToLineage, HelpTextId::SensorLineageRestriction);
    }
    // Both distances are fields of the sensor and are drawn in each mode, with the same span from
    // 0 to 512. They keep their values when the mode changes.
    KivoGui::SliderInt(
        {.name = "Min range", .min = 0, .max = 512, .format = "%d", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorMinimumDistance)},
        &sensor._minRange);
    KivoGui::SliderInt(
        {.name = "Max range", .min = 0, .max = 512, .format = "%d", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::SensorMaximumDistance)},
        &sensor._maxRange);
}

void _InspectionWindow::processGenerator(GeneratorDesc& generator)
{
    KivoGui::Checkbox({.name = "Additive", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::GeneratorAdditive)}, &generator._additive);
    KivoGui::InputFloat(
        {.name = "Min value", .step = 0.05f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::GeneratorLowerLevel)},
        generator._minValue);
    KivoGui::InputFloat(
        {.name = "Max value", .step = 0.05f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::GeneratorUpperLevel)},
        generator._maxValue);
    KivoGui::InputInt({.name = "Time offset", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::GeneratorPhase)}, generator._timeOffset);
    // The levels and the time offset above are common to both signal shapes; only the period is
    // stored inside the mode.
    auto mode = generator.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode",
             .textWidth = TextWidth,
             .values = InspectionRows::toItems(GeneratorModeNames),
             .tooltip = getTooltipText(HelpTextId::GeneratorSignalShape)},
            mode)) {
        // The explicit GeneratorModeDesc on both sides gives the conditional expression one type.
        // A number other than sawtooth yields the square signal. The period starts from its
        // default again, even though both shapes have one.
        generator._mode = mode == GeneratorMode_SawtoothSignal ? GeneratorModeDesc(SawtoothSignalDesc()) : GeneratorModeDesc(SquareSignalDesc());
    }
    // Both shapes have a _period, so one row serves them. The lambda needs its declared return
    // type: without it the period would be returned by value, and there would be nothing to bind
    // the reference to. The reference points into the current mode and so must be taken after the
    // assignment above.
    auto& period = std::visit([](auto& signal) -> int32_t& { return signal._period; }, generator._mode);
    KivoGui::InputInt({.name = "Period", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::GeneratorPeriod)}, period);
}

void _InspectionWindow::processMemory(MemoryDesc& memory)
{
    auto mode = memory.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode", .textWidth = TextWidth, .values = InspectionRows::toItems(MemoryModeNames), .tooltip = getTooltipText(HelpTextId::MemoryMode)},
            mode)) {
        memory._mode = createMemoryMode(mode);
        // Recorder and storage start with exactly eight entries: existing ones are kept up to that
        // number, missing ones are added with defaults and surplus ones are cut. The other two
        // modes leave the entries as they are, so passing through delay does not discard them.
        if (mode == MemoryMode_SignalRecorder || mode == MemoryMode_SignalStorage) {
            memory._signalEntries.resize(RecordedSignalEntries);
        }
    }
    // Each mode has a single setting, and the branch for the current one draws it. Recorder and
    // storage both have a read-only flag, but as separate fields, so it is not carried from one to
    // the other.
    if (auto* delay = std::get_if<SignalDelayDesc>(&memory._mode)) {
        KivoGui::InputInt({.name = "Delay", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::MemoryDelay)}, delay->_delay);
    } else if (auto* recorder = std::get_if<SignalRecorderDesc>(&memory._mode)) {
        KivoGui::Checkbox({.name = "Read only", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::MemoryReadOnly)}, &recorder->_readOnly);
    } else if (auto* storage = std::get_if<SignalStorageDesc>(&memory._mode)) {
        KivoGui::Checkbox({.name = "Read only", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::MemoryReadOnly)}, &storage->_readOnly);
    } else if (auto* integrator = std::get_if<SignalIntegratorDesc>(&memory._mode)) {
        KivoGui::SliderFloat(
            {.name = "New signal weight",
             .min = 0.0f,
             .max = 1.0f,
             .format = "%.2f",
             .textWidth = TextWidth,
             .tooltip = getTooltipText(HelpTextId::MemorySmoothingWeight)},
            &integrator->_newSignalWeight);
    }

    // The checkboxes need a bool each, so the mask is spread out first and put together again
    // below. Bit 0 is channel 0: a mask of 5 ticks channels 0 and 2.
    bool channels[8];
    for (int channel = 0; channel < 8; ++channel) {
        channels[channel] = (memory._channelBitMask >> channel) & 1;
    }
    // Two rows of four cover the eight channels; the second one continues with bit 4.
    KivoGui::FourBitCheckboxes(
        {.name = "Channel mask bit 0-3", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::MemoryOverwrittenChannels)},
        &channels[0],
        &channels[1],
        &channels[2],
        &channels[3]);
    KivoGui::FourBitCheckboxes(
        {.name = "Channel mask bit 4-7", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::MemoryOverwrittenChannels)},
        &channels[4],
        &channels[5],
        &channels[6],
        &channels[7]);
    // Built anew from the eight boxes: channels 0, 2 and 7 give 1 + 4 + 128 = 133. Starting from 0
    // is what lets an unticked box clear its bit.
    uint16_t channelBitMask = 0;
    for (int channel = 0; channel < 8; ++channel) {
        channelBitMask |= static_cast<uint16_t>(channels[channel] ? 1 << channel : 0);
    }
    // Assigned in each frame; with no box changed, a mask that fits in eight bits comes out equal,
    // so this alone does not make the entity look edited.
    memory._channelBitMask = channelBitMask;

    if (KivoGui::ParameterButton(
            {.buttonText = "Edit", .name = "Signal buffer", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::MemoryEntriesEditor)})) {
        // The callback can run after this method has returned, when the reference to this frame's
        // memory description may no longer be valid. It therefore captures the window and leaves
        // the entries in _pendingSignalEntries instead of writing them to memory.
        SignalsBufferDialog::get().open(memory._signalEntries, [this](std::vector<SignalEntryDesc> const& entries) { _pendingSignalEntries = entries; });
    }
}

void _InspectionWindow::processCommunicator(CommunicatorDesc& communicator)
{
    auto mode = communicator.getMode();
    if (InspectionRows::pickOtherItem(
            {.name = "Mode",
             .textWidth = TextWidth,
             .values = InspectionRows::toItems(CommunicatorModeNames),
             .tooltip = getTooltipText(HelpTextId::CommunicatorMode)},
            mode)) {
        // Sender is the result for a number other than receiver. Range and direction setting of a
        // sender are lost when it becomes a receiver, as are the receiver's restrictions the other
        // way round.
        communicator._mode = mode == CommunicatorMode_Receiver ? CommunicatorModeDesc(ReceiverDesc()) : CommunicatorModeDesc(SenderDesc());
    }
    // The two modes have no setting in common: the range, from 0 to 20, and the one-way flag exist
    // for senders only, the color and lineage restrictions for receivers only.
    if (auto* sender = std::get_if<SenderDesc>(&communicator._mode)) {
        KivoGui::SliderInt(
            {.name = "Range", .min = 0, .max = 20, .format = "%d", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CommunicatorRadius)},
            &sender->_range);
        KivoGui::Checkbox({.name = "One-way", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::CommunicatorDirectionFilter)}, &sender->_oneway);
    } else if (auto* receiver = std::get_if<ReceiverDesc>(&communicator._mode)) {
        processColorMask("Restrict to colors", receiver->_restrictToColors, HelpTextId::CommunicatorColors);
        processLineageRestriction("Restrict to lineage", receiver->_restrictToLineage, HelpTextId::CommunicatorLineageRestriction);
    }
}
