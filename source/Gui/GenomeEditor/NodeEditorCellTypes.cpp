/*
 * Draws the settings of the selected node's cell type and writes input straight into the genome.
 * The dispatcher picks a method by the variant's index and hands it a reference to the record, so
 * edits need no separate apply step. Types with several modes first offer a mode box, which
 * replaces the mode record by defaults, and then draw the widgets of whichever mode the record
 * holds. The signal buffer is the exception: it is edited in a dialog whose answer comes through a
 * callback and has to find its node again.
 */
#include <imgui.h>

#include "Data/Description/DisplayNames.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "Gui/Widgets/KivoGui.h"

#include "CellTypeDefaults.h"
#include "NodeEditorWidget.h"

namespace
{
    // The position in this list is the number stored in the genome, so entries must not be
    // reordered: 0 is no restriction, 1 the same lineage, 2 another lineage.
    std::vector<std::string> const LineageChoices = {"No", "Same lineage", "Other lineage"};

    // The combo boxes take a vector of strings; this copies a name table of any type whose
    // elements convert to a string. The order is kept, because the position in the list is the
    // mode number.
    template <typename Table>
    std::vector<std::string> namesOf(Table const& table)
    {
        return std::vector<std::string>(table.begin(), table.end());
    }

    // True when the user picked another mode; the record then holds that mode's defaults.
    template <typename Record, typename Names, typename CreateDefault>
    bool modeCombo(Record& record, Names const& names, float textWidth, std::string const& tooltip, CreateDefault const& createDefault)
    {
        // The box works on a local copy. As long as nothing is picked, the record is not touched
        // and the settings of its mode survive.
        auto mode = static_cast<int>(record.getMode());
        if (!KivoGui::Combo({.name = "Mode", .textWidth = textWidth, .values = namesOf(names), .tooltip = tooltip}, mode)) {
            return false;
        }
        // The whole mode record is replaced, so the settings of the previous mode are lost and
        // picking that mode again starts from its defaults. Pointers into the old mode must not be
        // used afterwards; this is why the callers look up the mode's record after this call.
        // Fields beside `_mode` keep their values.
        record._mode = createDefault(mode);
        return true;
    }

    void colorBoxes(int32_t& colors, ColorVector<FloatColorRGB> const& palette, float textWidth, std::string const& tooltip)
    {
        // The genome stores the mask as a signed number, the widget wants an unsigned one. The two
        // casts keep all 32 bits, the sign bit included: -1 becomes 0xffffffff and comes back as
        // -1.
        auto mask = static_cast<uint32_t>(colors);
        KivoGui::CheckboxColors({.name = "Restrict to colors", .textWidth = textWidth, .colors = palette, .tooltip = tooltip}, &mask);
        colors = static_cast<int32_t>(mask);
    }

    // Passes the stored number directly as the selected position, so a pick is in the genome at
    // once.
    void lineageCombo(int32_t& lineage, float textWidth, std::string const& tooltip)
    {
        KivoGui::Combo({.name = "Restrict to lineage", .textWidth = textWidth, .values = LineageChoices, .tooltip = tooltip}, lineage);
    }

    // For fractions from 0 to 1. The result tells whether the user changed the value; it matters
    // where the slider shows a derived number instead of a stored one, as in processDigestor.
    bool floatSlider(std::string const& name, float& value, float textWidth, std::string const& tooltip)
    {
        return KivoGui::SliderFloat({.name = name, .min = 0.0f, .max = 1.0f, .format = "%.2f", .textWidth = textWidth, .tooltip = tooltip}, &value);
    }

    // Shared by the bending and crawling modes that have this ratio, so that their help stays the
    // same.
    std::string const ForwardBackwardTooltip =
        "Distributes the speed between the forward and the backward stroke. Since the faster stroke generates more thrust, this determines the "
        "direction of movement. At 0.5 both strokes cancel each other out.";
    std::string const ChannelMaskTooltip =
        "Selects the channels that are overwritten with the stored values. The remaining channels are passed through unchanged.";
}

void _NodeEditorWidget::processCellTypeProperties(float textWidth)
{
    auto& cellType = getCellTypeNode()._cellType;
    // The CellType constants have to follow the order of the variant's alternatives. If they got
    // out of step, std::get would throw for the mismatched type. A new cell type with settings
    // needs a case here as well as its own method.
    switch (cellType.index()) {
    case CellType_Depot:
        processDepot(std::get<DepotGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Sensor:
        processSensor(std::get<SensorGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Generator:
        processGenerator(std::get<GeneratorGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Attacker:
        processAttacker(std::get<AttackerGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Injector:
        processInjector(std::get<InjectorGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Muscle:
        processMuscle(std::get<MuscleGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Defender:
        processDefender(std::get<DefenderGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Reconnector:
        processReconnector(std::get<ReconnectorGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Detonator:
        processDetonator(std::get<DetonatorGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Digestor:
        processDigestor(std::get<DigestorGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Memory:
        processMemory(std::get<MemoryGenomeDesc>(cellType), textWidth);
        break;
    case CellType_Communicator:
        processCommunicator(std::get<CommunicatorGenomeDesc>(cellType), textWidth);
        break;
    default:
        // Cell types without a case have no settings in this part of the inspector, so nothing is
        // drawn.
        break;
    }
}

void _NodeEditorWidget::processDepot(DepotGenomeDesc& depot, float textWidth)
{
    // The value is written as entered; this call passes no limits.
    KivoGui::InputFloat(
        {.name = "Max energy for storage", .format = "%.1f", .textWidth = textWidth, .tooltip = "Maximum usable energy that the depot can store."},
        depot._storageLimit);
}

void _NodeEditorWidget::processSensor(SensorGenomeDesc& sensor, float textWidth)
{
    // The id scope separates these widgets from others in the inspector with the same label. It
    // must be closed on each path, so this method has no early return.
    ImGui::PushID("Sensor");
    KivoGui::Checkbox(
        {.name = "Auto trigger",
         .textWidth = textWidth,
         .tooltip = "If enabled, the sensor scans in every cycle. Otherwise it only scans when channel #0 exceeds the trigger threshold."},
        &sensor._autoTrigger);
    KivoGui::Checkbox(
        {.name = "Tag for attackers",
         .textWidth = textWidth,
         .tooltip = "If enabled, attacker cells of the same creature in 'Creature' mode may attack the creatures this sensor detects in 'Detect "
                    "creature' mode. These are the match and up to 3 further matching creatures near the match. Only the scan of the current cycle "
                    "counts."},
        &sensor._tagForAttackers);
    // Has to come before the lookups below: after a pick they find the new mode's record in the
    // same frame, whereas a pointer fetched earlier would refer to a replaced one.
    modeCombo(sensor, SensorModeNames, textWidth, "Selects what the sensor scans for.", createDefaultSensorMode);
    // At most one branch matches, since the variant holds one mode at a time. A mode that is not
    // listed has no settings of its own, and the range sliders follow directly.
    if (auto energy = std::get_if<DetectEnergyGenomeDesc>(&sensor._mode)) {
        KivoGui::BeginIndent();
        KivoGui::InputFloat(
            {.name = "Min density",
             .step = 0.05f,
             .format = "%.2f",
             .textWidth = textWidth,
             .tooltip = "Minimum density of energy particles that is required for a match. The value lies between 0 and 1."},
            energy->_minDensity);
        KivoGui::EndIndent();
    } else if (auto freeCell = std::get_if<DetectFreeCellGenomeDesc>(&sensor._mode)) {
        KivoGui::BeginIndent();
        KivoGui::InputFloat(
            {.name = "Min density",
             .step = 0.05f,
             .format = "%.2f",
             .textWidth = textWidth,
             .tooltip = "Minimum density of free cells that is required for a match. The value lies between 0 and 1."},
            freeCell->_minDensity);
        colorBoxes(freeCell->_restrictToColors, _colors, textWidth, "Only objects with one of the selected customization colors are detected.");
        KivoGui::EndIndent();
    } else if (auto creature = std::get_if<DetectCreatureGenomeDesc>(&sensor._mode)) {
        KivoGui::BeginIndent();
        // An empty value and 0 are different states here: empty means that there is no limit, so
        // the field must stay optional and not fall back to a number.
        KivoGui::InputOptionalInt(
            {.name = "Min creature cells",
             .textWidth = textWidth,
             .tooltip = "Only creatures with at least this number of cells are detected. Without a value there is no lower limit."},
            creature->_minNumCells);
        KivoGui::InputOptionalInt(
            {.name = "Max creature cells",
             .textWidth = textWidth,
             .tooltip = "Only creatures with at most this number of cells are detected. Without a value there is no upper limit."},
            creature->_maxNumCells);
        colorBoxes(creature->_restrictToColors, _colors, textWidth, "Only objects with one of the selected customization colors are detected.");
        lineageCombo(creature->_restrictToLineage, textWidth, "Restricts the detection to the relationship with the own creature.");
        KivoGui::EndIndent();
    }
    // The two range values belong to the sensor and not to its mode, so they are shown for each
    // mode and survive a change of it.
    KivoGui::SliderInt(
        {.name = "Min range",
         .min = 0,
         .max = 512,
         .format = "%d",
         .textWidth = textWidth,
         .tooltip = "Objects that are closer than this distance are not detected."},
        &sensor._minRange);
    KivoGui::SliderInt(
        {.name = "Max range",
         .min = 0,
         .max = 512,
         .format = "%d",
         .textWidth = textWidth,
         .tooltip = "Objects that are farther away than this distance are not detected. The simulation parameter 'Radius' of the sensor cell type "
                    "limits the range additionally."},
        &sensor._maxRange);
    ImGui::PopID();
}

void _NodeEditorWidget::processGenerator(GeneratorGenomeDesc& generator, float textWidth)
{
    KivoGui::Checkbox(
        {.name = "Additive", .textWidth = textWidth, .tooltip = "If enabled, the generated value is added to channel #0 instead of overwriting it."},
        &generator._additive);
    KivoGui::InputFloat(
        {.name = "Min value", .step = 0.05f, .format = "%.2f", .textWidth = textWidth, .tooltip = "Lower level of the generated signal."}, generator._minValue);
    KivoGui::InputFloat(
        {.name = "Max value", .step = 0.05f, .format = "%.2f", .textWidth = textWidth, .tooltip = "Upper level of the generated signal."}, generator._maxValue);
    KivoGui::InputInt(
        {.name = "Time offset", .textWidth = textWidth, .tooltip = "Shifts the phase of the signal by this number of time steps."}, generator._timeOffset);
    // A new shape brings its own default period. The levels, the time offset and the additive flag
    // lie outside the mode record and are kept.
    modeCombo(generator, GeneratorModeNames, textWidth, "Shape of the generated signal.", createDefaultGeneratorMode);
    KivoGui::BeginIndent();
    // Each generator mode has a `_period`, so one generic visitor serves them all. Adding a mode
    // without that field fails to compile here, which is the hint to give it its own widgets.
    std::visit(
        [&](auto& mode) { KivoGui::InputInt({.name = "Period", .textWidth = textWidth, .tooltip = "Length of one period in time steps."}, mode._period); },
        generator._mode);
    KivoGui::EndIndent();
}

void _NodeEditorWidget::processAttacker(AttackerGenomeDesc& attacker, float textWidth)
{
    modeCombo(
        attacker,
        AttackerModeNames,
        textWidth,
        "Selects the targets of the attack. The stolen energy is added to the own raw energy.",
        createDefaultAttackerMode);
    // Attacking free cells is the one mode with a setting here; for another mode the method ends
    // after the mode box.
    if (auto freeCell = std::get_if<AttackFreeCellGenomeDesc>(&attacker._mode)) {
        KivoGui::BeginIndent();
        colorBoxes(freeCell->_restrictToColors, _colors, textWidth, "Only free cells with one of the selected customization colors are attacked.");
        KivoGui::EndIndent();
    }
}

void _NodeEditorWidget::processInjector(InjectorGenomeDesc& injector, float textWidth)
{
    KivoGui::InputInt(
        {.name = "Gene index",
         .textWidth = textWidth,
         .tooltip = "Gene index that is set in the constructor of the injected cell. It determines which gene is built there."},
        injector._geneIndex);
}

void _NodeEditorWidget::processMuscle(MuscleGenomeDesc& muscle, float textWidth)
{
    modeCombo(
        muscle,
        MuscleModeNames,
        textWidth,
        "Selects how the muscle generates movement. Bending and crawling act on the first connection.",
        createDefaultMuscleMode);
    // These helpers fix label and help text once, since several modes share a setting but keep it
    // in record types of their own. They take the field by reference, so the slider writes into
    // the record of the current mode.
    auto angleDeviation = [&](float& value) {
        floatSlider("Max angle deviation", value, textWidth, "Maximum deviation from the initial angle, as a fraction of the available angular range.");
    };
    auto distanceDeviation = [&](float& value) {
        floatSlider("Max distance deviation", value, textWidth, "Maximum change of the connection length, relative to its initial value.");
    };
    auto forwardBackward = [&](float& value) { floatSlider("Forward backward ratio", value, textWidth, ForwardBackwardTooltip); };
    // Direct movement has no settings. Returning before the indent is opened keeps BeginIndent and
    // EndIndent paired, and asking for the mode after the mode box takes a fresh pick into
    // account.
    if (muscle.getMode() == MuscleMode_DirectMovement) {
        return;
    }
    KivoGui::BeginIndent();
    if (auto autoBending = std::get_if<AutoBendingGenomeDesc>(&muscle._mode)) {
        angleDeviation(autoBending->_maxAngleDeviation);
        forwardBackward(autoBending->_forwardBackwardRatio);
    } else if (auto manualBending = std::get_if<ManualBendingGenomeDesc>(&muscle._mode)) {
        angleDeviation(manualBending->_maxAngleDeviation);
        forwardBackward(manualBending->_forwardBackwardRatio);
    } else if (auto angleBending = std::get_if<AngleBendingGenomeDesc>(&muscle._mode)) {
        // Unlike the other two bending modes, this one splits the speed between attraction and
        // repulsion. The ratio is a number field and not a slider, so no range of 0 to 1 is set by
        // the widget.
        angleDeviation(angleBending->_maxAngleDeviation);
        KivoGui::InputFloat(
            {.name = "Attraction repulsion ratio",
             .step = 0.05f,
             .format = "%.2f",
             .textWidth = textWidth,
             .tooltip = "Distributes the speed between the attracting and the repelling bending direction."},
            angleBending->_attractionRepulsionRatio);
    } else if (auto autoCrawling = std::get_if<AutoCrawlingGenomeDesc>(&muscle._mode)) {
        distanceDeviation(autoCrawling->_maxDistanceDeviation);
        forwardBackward(autoCrawling->_forwardBackwardRatio);
    } else if (auto manualCrawling = std::get_if<ManualCrawlingGenomeDesc>(&muscle._mode)) {
        distanceDeviation(manualCrawling->_maxDistanceDeviation);
        forwardBackward(manualCrawling->_forwardBackwardRatio);
    }
    KivoGui::EndIndent();
}

void _NodeEditorWidget::processDefender(DefenderGenomeDesc& defender, float textWidth)
{
    // The defender's mode is a plain value without a record of settings, so there are no defaults
    // to create and modeCombo is not used. Writing the copy back without a pick stores the same
    // number again.
    auto mode = static_cast<int>(defender._mode);
    KivoGui::Combo(
        {.name = "Mode",
         .textWidth = textWidth,
         .values = namesOf(DefenderModeNames),
         .tooltip = "Selects against which foreign cells the creature is protected. Only the affected cell itself and its directly connected cells "
                    "count."},
        mode);
    defender._mode = mode;
}

void _NodeEditorWidget::processReconnector(ReconnectorGenomeDesc& reconnector, float textWidth)
{
    modeCombo(
        reconnector,
        ReconnectorModeNames,
        textWidth,
        "Selects the objects with which connections are established. A positive value in channel #0 creates a connection, a negative one removes all "
        "connections to objects that do not belong to the own creature.",
        createDefaultReconnectorMode);
    // Both modes with a color restriction show this text.
    std::string const colorsTooltip = "Connections are only established with objects of the selected customization colors.";
    if (auto freeCell = std::get_if<ReconnectFreeCellGenomeDesc>(&reconnector._mode)) {
        KivoGui::BeginIndent();
        colorBoxes(freeCell->_restrictToColors, _colors, textWidth, colorsTooltip);
        KivoGui::EndIndent();
    } else if (auto creature = std::get_if<ReconnectCreatureGenomeDesc>(&reconnector._mode)) {
        // Size limits and lineage make sense for creatures only, so they are missing in the free
        // cell branch. As with the sensor, an empty limit means none.
        KivoGui::BeginIndent();
        KivoGui::InputOptionalInt(
            {.name = "Min creature cells",
             .textWidth = textWidth,
             .tooltip = "Connections are only established with creatures that have at least this number of cells. Without a value there is no lower "
                        "limit."},
            creature->_minNumCells);
        KivoGui::InputOptionalInt(
            {.name = "Max creature cells",
             .textWidth = textWidth,
             .tooltip = "Connections are only established with creatures that have at most this number of cells. Without a value there is no upper "
                        "limit."},
            creature->_maxNumCells);
        colorBoxes(creature->_restrictToColors, _colors, textWidth, colorsTooltip);
        lineageCombo(creature->_restrictToLineage, textWidth, "Restricts the connections to the relationship with the own creature.");
        KivoGui::EndIndent();
    }
}

void _NodeEditorWidget::processDetonator(DetonatorGenomeDesc& detonator, float textWidth)
{
    // The number counts cycles and not time steps: with 6 time steps per cycle, a countdown of 10
    // lasts 60 time steps.
    KivoGui::InputInt(
        {.name = "Countdown", .textWidth = textWidth, .tooltip = "Number of cycles until the explosion after the trigger. One cycle comprises 6 time steps."},
        detonator._countdown);
}

void _NodeEditorWidget::processDigestor(DigestorGenomeDesc& digestor, float textWidth)
{
    // Both sliders edit one stored number, the conductivity; the conversion is its complement and
    // is never stored. With a conductivity of 0.3 the second slider shows 0.7, and dragging that
    // one to 0.9 stores 0.1. The complement is computed after the first slider, so the two agree
    // within the frame in which the first is moved.
    floatSlider(
        "Energy conductivity",
        digestor._rawEnergyConductivity,
        textWidth,
        "Determines how much raw energy the cell can take in from connected cells and pass on to connected digestor cells instead of converting it. "
        "It is scaled by the simulation parameter 'Max raw energy conductivity'. Complementary to 'Energy conversion'.");
    // 1 - (1 - x) is not x in floats: writing back an untouched complement would change the genome when it is only shown.
    auto conversion = 1.0f - digestor._rawEnergyConductivity;
    if (floatSlider(
            "Energy conversion",
            conversion,
            textWidth,
            "Determines how much raw energy the cell converts into usable energy per time step. It is scaled by the simulation parameter 'Max raw energy "
            "conversion'. Complementary to 'Energy conductivity'.")) {
        digestor._rawEnergyConductivity = 1.0f - conversion;
    }
}

void _NodeEditorWidget::processMemory(MemoryGenomeDesc& memory, float textWidth)
{
    // The result is true just in the frame of a pick, so the buffer is not resized while the
    // settings are merely shown.
    if (modeCombo(memory, MemoryModeNames, textWidth, "Selects how the signal is stored.", createDefaultMemoryMode)) {
        auto mode = memory.getMode();
        if (mode == MemoryMode_SignalRecorder || mode == MemoryMode_SignalStorage) {
            // The entries belong to the memory cell and not to its mode, so the new mode's
            // defaults do not include them. Resizing keeps the first 8 entries: 3 existing ones
            // stay and 5 default ones are added, 10 are cut to 8. Modes without a buffer leave the
            // entries untouched here.
            memory._signalEntries.resize(8);
        }
    }
    KivoGui::BeginIndent();
    if (auto delay = std::get_if<SignalDelayGenomeDesc>(&memory._mode)) {
        KivoGui::InputInt(
            {.name = "Delay",
             .textWidth = textWidth,
             .tooltip = "Number of cycles by which the signal is delayed. It also determines the size of the ring buffer."},
            delay->_delay);
    } else if (auto recorder = std::get_if<SignalRecorderGenomeDesc>(&memory._mode)) {
        KivoGui::Checkbox(
            {.name = "Read only", .textWidth = textWidth, .tooltip = "If enabled, the cell only reads from the signal buffer and never overwrites it."},
            &recorder->_readOnly);
        processMemorySignalBuffer(memory, textWidth);
    } else if (auto storage = std::get_if<SignalStorageGenomeDesc>(&memory._mode)) {
        KivoGui::Checkbox(
            {.name = "Read only", .textWidth = textWidth, .tooltip = "If enabled, the cell only reads from the signal buffer and never overwrites it."},
            &storage->_readOnly);
        processMemorySignalBuffer(memory, textWidth);
    } else if (auto integrator = std::get_if<SignalIntegratorGenomeDesc>(&memory._mode)) {
        floatSlider(
            "New signal weight",
            integrator->_newSignalWeight,
            textWidth,
            "Weight of the current signal in the running average. At 0 the stored value is frozen, at 1 there is no smoothing.");
    }
    KivoGui::EndIndent();
    // The channel mask lies outside the mode record and is therefore offered in each mode.
    processMemoryChannelMask(memory, textWidth);
}

// The answer may come frames later: it is written only into the node that was shown, and only while that node
// still exists and is still a memory cell with a signal buffer.
void _NodeEditorWidget::processMemorySignalBuffer(MemoryGenomeDesc& memory, float textWidth)
{
    if (!KivoGui::ParameterButton(
            {.buttonText = "Edit", .name = "Signal buffer", .textWidth = textWidth, .tooltip = "Opens the editor for the stored signal entries."})) {
        return;
    }
    auto& gene = getGene();
    auto geneIndex = _editData->selectedGeneIndex.value();
    // In a gene with a homogeneous cell type the settings are those of node 0, whichever node is
    // selected. Gene and node are remembered as positions, because a pointer or reference into the
    // genome's vectors would dangle once these reallocate or the genome is replaced.
    auto nodeIndex = gene._homogeneousCellType ? 0 : _editData->getSelectedNodeIndex().value();
    // The weak pointer keeps a waiting dialog from holding the data of a closed tab alive. If the
    // tab is gone, the lock below fails and the answer is dropped.
    std::weak_ptr<_GenomeTabEditData> target = _editData;
    SignalsBufferDialog::get().open(memory._signalEntries, [target, geneIndex, nodeIndex](std::vector<SignalEntryGenomeDesc> const& entries) {
        auto editData = target.lock();
        if (!editData) {
            return;
        }
        auto& genes = editData->genome._genes;
        // The genome may have shrunk in the meantime: with gene position 2 remembered and 2 genes
        // left, the answer is dropped. The gene has to be tested first, since the node test reads
        // from it.
        if (geneIndex >= static_cast<int>(genes.size()) || nodeIndex >= static_cast<int>(genes[geneIndex]._nodes.size())) {
            return;
        }
        // Looks the record up anew; this local name hides the method's parameter, which the
        // callback does not capture. The pointer is null if the node now has another cell type.
        auto memory = std::get_if<MemoryGenomeDesc>(&genes[geneIndex]._nodes[nodeIndex]._cellType);
        // A change between recorder and storage is accepted, as both use the entries.
        if (!memory || (memory->getMode() != MemoryMode_SignalRecorder && memory->getMode() != MemoryMode_SignalStorage)) {
            return;
        }
        memory->_signalEntries = entries;
    });
}

// Only bits 0-7 have check boxes; bits 8-15 are kept as they are.
void _NodeEditorWidget::processMemoryChannelMask(MemoryGenomeDesc& memory, float textWidth)
{
    // The check boxes need a bool each to point to, so the low byte is unpacked here and packed
    // again below.
    bool bits[8];
    for (int bit = 0; bit < 8; ++bit) {
        bits[bit] = (memory._channelBitMask & (1u << bit)) != 0;
    }
    KivoGui::FourBitCheckboxes({.name = "Channel mask bit 0-3", .textWidth = textWidth, .tooltip = ChannelMaskTooltip}, &bits[0], &bits[1], &bits[2], &bits[3]);
    KivoGui::FourBitCheckboxes({.name = "Channel mask bit 4-7", .textWidth = textWidth, .tooltip = ChannelMaskTooltip}, &bits[4], &bits[5], &bits[6], &bits[7]);
    // Starts from the high byte alone, so that a cleared box really clears its bit. From 0x0305
    // the boxes 0 and 2 are ticked; unticking box 2 leaves 0x0300 plus bit 0, which is 0x0301.
    uint16_t mask = memory._channelBitMask & 0xff00;
    for (int bit = 0; bit < 8; ++bit) {
        if (bits[bit]) {
            mask |= static_cast<uint16_t>(1u << bit);
        }
    }
    memory._channelBitMask = mask;
}

void _NodeEditorWidget::processCommunicator(CommunicatorGenomeDesc& communicator, float textWidth)
{
    modeCombo(
        communicator,
        CommunicatorModeNames,
        textWidth,
        "Selects the role in the communication. It only takes place between different creatures and requires a valid front direction on both sides.",
        createDefaultCommunicatorMode);
    KivoGui::BeginIndent();
    // Sender and receiver have no setting in common: range and direction are decided by the
    // sending cell, color and lineage filters by the receiving one. The lookup follows the mode
    // box, so a change of role shows the other widgets in the same frame.
    if (auto sender = std::get_if<SenderGenomeDesc>(&communicator._mode)) {
        KivoGui::SliderInt(
            {.name = "Range", .min = 0, .max = 20, .format = "%d", .textWidth = textWidth, .tooltip = "Radius within which receiver cells are addressed."},
            &sender->_range);
        KivoGui::Checkbox(
            {.name = "One-way",
             .textWidth = textWidth,
             .tooltip = "If enabled, only receivers are addressed whose direction deviates by more than 100 degrees from the direction that is "
                        "encoded in channel #1. The information thus always moves away from its source."},
            &sender->_oneway);
    } else if (auto receiver = std::get_if<ReceiverGenomeDesc>(&communicator._mode)) {
        colorBoxes(receiver->_restrictToColors, _colors, textWidth, "Only signals from senders with one of the selected customization colors are accepted.");
        lineageCombo(receiver->_restrictToLineage, textWidth, "Restricts the reception to the relationship with the own creature.");
    }
    KivoGui::EndIndent();
}
