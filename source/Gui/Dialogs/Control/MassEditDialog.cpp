/*
 * Lets the user choose random changes to colours, energies, ages and other properties, and applies
 * them to the whole world or to the selection. The choices live in the dialog's members, which are
 * loaded from the global settings at the start, corrected at the end of each frame and saved at
 * shutdown. Pressing OK turns them into a MassOperations value, which a long-running task applies
 * to a copy of the simulation's objects. That task then either replaces the selected objects or
 * rebuilds the world from the edited copy.
 */
#include "MassEditDialog.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Math.h"
#include "Data/Description/ValueBounds.h"
#include "Data/DescriptionServices/MassOperations.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/Core/EditReadRefusal.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    std::string const KeyPrefix = "dialogs.mass operations.";
    std::string const MutationRatesKeyPrefix = KeyPrefix + "mutation rates.";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // The gap between a block's checkbox and its content.
    void sameLineWithGap()
    {
        ImGui::SameLine(0, 4 * ImGui::GetStyle().FramePadding.x);
    }

    // Turns the checkboxes into a list of colour indices in ascending order: with the boxes 0 and
    // 3 checked, the result is {0, 3}.
    std::vector<int32_t> checkedIndices(std::array<bool, 10> const& checked)
    {
        std::vector<int32_t> result;
        for (int index = 0; index < 10; ++index) {
            if (checked[index]) {
                result.emplace_back(index);
            }
        }
        return result;
    }

    bool anyChecked(std::array<bool, 10> const& checked)
    {
        return std::any_of(checked.begin(), checked.end(), [](bool value) { return value; });
    }

    // Reads each value with its current value as default, or writes it.
    class SettingsReader
    {
    public:
        // The member's present value serves as the default, so a key that is not stored yet leaves
        // the initial value in place.
        void value(std::string const& key, bool& member) { member = _settings.getBool(KeyPrefix + key, member); }
        void value(std::string const& key, int& member) { member = _settings.getInt(KeyPrefix + key, member); }
        void value(std::string const& key, float& member) { member = _settings.getFloat(KeyPrefix + key, member); }

    private:
        GlobalSettings& _settings = GlobalSettings::get();
    };

    // Has the same value() calls as SettingsReader, so that describeSettings can be compiled for
    // either one. An overload added to one class is needed in the other too.
    class SettingsWriter
    {
    public:
        void value(std::string const& key, bool member) { _settings.setBool(KeyPrefix + key, member); }
        void value(std::string const& key, int member) { _settings.setInt(KeyPrefix + key, member); }
        void value(std::string const& key, float member) { _settings.setFloat(KeyPrefix + key, member); }

    private:
        GlobalSettings& _settings = GlobalSettings::get();
    };

    // The two overloads let processRangeBlock choose the input widget by the type of its values:
    // decimal numbers for energies, whole numbers for ages and countdowns.
    void inputValue(char const* name, float& value)
    {
        KivoGui::InputFloat({.name = name, .step = 1, .format = "%.1f", .textWidth = 140}, value);
    }

    void inputValue(char const* name, int& value)
    {
        KivoGui::InputInt({.name = name, .textWidth = 140}, value);
    }
}

MassEditDialog& MassEditDialog::get()
{
    static MassEditDialog instance;
    return instance;
}

MassEditDialog::MassEditDialog()
    : KivoDialog("Mass operations", {700, 560}, false, "")
{}

template <typename Settings>
void MassEditDialog::describeSettings(Settings& settings)
{
    settings.value("randomize cell colors", _randomizeCellColors);
    for (int index = 0; index < 10; ++index) {
        settings.value("checked cell colors." + std::to_string(index), _checkedCellColors[index]);
    }
    settings.value("randomize genome colors", _randomizeGenomeColors);
    for (int index = 0; index < 10; ++index) {
        settings.value("checked genome colors." + std::to_string(index), _checkedGenomeColors[index]);
    }
    settings.value("randomize energies", _randomizeEnergies);
    settings.value("minimum energy", _minEnergy);
    settings.value("maximum energy", _maxEnergy);
    settings.value("randomize ages", _randomizeAges);
    settings.value("minimum age", _minAge);
    settings.value("maximum age", _maxAge);
    settings.value("randomize countdowns", _randomizeCountdowns);
    settings.value("minimum countdown", _minCountdown);
    settings.value("maximum countdown", _maxCountdown);
    settings.value("randomize lineage id", _randomizeLineageIds);
    settings.value("randomize glow", _randomizeGlow);
    settings.value("minimum glow", _minGlow);
    settings.value("maximum glow", _maxGlow);
    settings.value("randomize mutation rates", _randomizeMutationRates);
    settings.value("restrict to selected creatures", _restrictToSelection);
}

void MassEditDialog::initIntern()
{
    SettingsReader reader;
    describeSettings(reader);
    // The mutation rates are not part of describeSettings; they have a load and a save function of
    // their own under a longer key prefix.
    MutationRatesDialog::loadFromSettings(_mutationRates, MutationRatesKeyPrefix);
    // Stored values may lie outside the limits or have the minimum above the maximum, so they are
    // corrected before the dialog first shows them.
    correctValues();
}

void MassEditDialog::shutdownIntern()
{
    SettingsWriter writer;
    describeSettings(writer);
    MutationRatesDialog::saveToSettings(_mutationRates, MutationRatesKeyPrefix);
}

void MassEditDialog::processIntern()
{
    // The colours are part of the simulation parameters and can change while the program runs, so
    // they are fetched anew in each frame, before the colour blocks use them.
    auto const& colors = SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
    for (int index = 0; index < 10; ++index) {
        _colors[index] = Math::toIntColor(colors.values[index]);
    }

    KivoGui::Group({.text = "Filter", .highlighted = true});
    ImGui::Checkbox("##restrictToSelection", &_restrictToSelection);
    sameLineWithGap();
    KivoGui::Text("Restrict to selection");

    KivoGui::Group({.text = "Operations", .highlighted = true});
    // The negative height makes the scrolling area end 50 scaled pixels above the bottom, which
    // keeps the separator and the buttons in view.
    if (ImGui::BeginChild("##content", ImVec2(0, -scaled(50)))) {
        FlowTableLayout layout(scaled(300), 0);
        if (layout.begin()) {
            processColorsBlock("Randomize object colors", "cell", _randomizeCellColors, _checkedCellColors);
            layout.next();
            processColorsBlock("Randomize genome colors", "genome", _randomizeGenomeColors, _checkedGenomeColors);
            layout.next();
            processRangeBlock("Randomize energies", "##energies", _randomizeEnergies, "Minimum energy", _minEnergy, "Maximum energy", _maxEnergy);
            layout.next();
            processRangeBlock("Randomize cell ages", "##ages", _randomizeAges, "Minimum age", _minAge, "Maximum age", _maxAge);
            layout.next();
            processRangeBlock(
                "Randomize detonation countdown", "##countdown", _randomizeCountdowns, "Minimum value", _minCountdown, "Maximum value", _maxCountdown);
            layout.next();
            KivoGui::Group({.text = "Randomize mutants"});
            ImGui::Checkbox("##lineageId", &_randomizeLineageIds);
            sameLineWithGap();
            KivoGui::Text("Randomize lineage ids");
            layout.next();
            KivoGui::Group({.text = "Randomize fluid glow"});
            ImGui::Checkbox("##glow", &_randomizeGlow);
            sameLineWithGap();
            // Remembers where the first slider starts, so that the second one lines up below it
            // instead of below the checkbox.
            auto x = ImGui::GetCursorPosX();
            ImGui::BeginDisabled(!_randomizeGlow);
            KivoGui::SliderFloatParameters glow;
            glow.min = 0;
            glow.max = 1;
            glow.format = "%.2f";
            glow.textWidth = 140;
            glow.name = "Minimum glow";
            KivoGui::SliderFloat(glow, &_minGlow);
            ImGui::SetCursorPosX(x);
            glow.name = "Maximum glow";
            KivoGui::SliderFloat(glow, &_maxGlow);
            ImGui::EndDisabled();
            layout.next();
            KivoGui::Group({.text = "Mutation rates"});
            ImGui::Checkbox("##mutationRates", &_randomizeMutationRates);
            sameLineWithGap();
            // The last argument disables the widget, hence the negation: the rates can be edited
            // while the operation is checked.
            _mutationRatesWidget.process(_mutationRates, 140, !_randomizeMutationRates);
            layout.end();
        }
    }
    // Called outside the condition, because Dear ImGui requires EndChild even when BeginChild
    // returns false.
    ImGui::EndChild();
    KivoGui::Separator();

    // Keeps OK disabled while there is nothing to do, so that no long work starts, and no world is
    // rebuilt, without a change.
    ImGui::BeginDisabled(!isAnyOperationChosen());
    if (KivoGui::Button("OK")) {
        onExecute();
        close();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SetItemDefaultFocus();
    if (KivoGui::Button("Cancel")) {
        close();
    }
    // Runs after the widgets, so that what was typed in this frame is within the limits when the
    // next one is drawn.
    correctValues();
}

void MassEditDialog::processColorsBlock(char const* title, char const* scope, bool& enabled, std::array<bool, 10>& checkedColors)
{
    KivoGui::Group({.text = title});
    // Both colour blocks use the same ids, "##colors" and "##color1" to "##color10". The scope
    // keeps them apart; without it, Dear ImGui would take the boxes of the two blocks for the same
    // items.
    ImGui::PushID(scope);
    ImGui::Checkbox("##colors", &enabled);
    ImGui::BeginDisabled(!enabled);
    sameLineWithGap();
    for (int index = 0; index < 10; ++index) {
        if (index > 0) {
            ImGui::SameLine();
        }
        colorCheckbox("##color" + std::to_string(index + 1), _colors[index], checkedColors[index]);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

// Draws a checkbox with a minimum and a maximum next to it. The order of the two values is not
// checked here; correctValues sees to it at the end of the frame.
template <typename T>
void MassEditDialog::processRangeBlock(
    char const* title,
    char const* checkboxId,
    bool& enabled,
    char const* minName,
    T& minValue,
    char const* maxName,
    T& maxValue)
{
    KivoGui::Group({.text = title});
    ImGui::Checkbox(checkboxId, &enabled);
    sameLineWithGap();
    auto x = ImGui::GetCursorPosX();
    ImGui::BeginDisabled(!enabled);
    inputValue(minName, minValue);
    ImGui::SetCursorPosX(x);
    inputValue(maxName, maxValue);
    ImGui::EndDisabled();
}

// A colour operation counts only if at least one of its colours is checked, since there would be
// nothing to choose from otherwise. These conditions have to match those in onExecute, or OK could
// start work that changes nothing.
bool MassEditDialog::isAnyOperationChosen() const
{
    return (_randomizeCellColors && anyChecked(_checkedCellColors)) || (_randomizeGenomeColors && anyChecked(_checkedGenomeColors)) || _randomizeAges
        || _randomizeEnergies || _randomizeCountdowns || _randomizeLineageIds || _randomizeGlow || _randomizeMutationRates;
}

// The edit of a large world takes seconds: it runs as long work, with the choices copied, since the dialog
// closes meanwhile.
void MassEditDialog::onExecute()
{
    // Operations that are not chosen keep the state they have in a new MassOperations; their
    // fields are simply not assigned.
    MassOperations operations;
    if (_randomizeCellColors && anyChecked(_checkedCellColors)) {
        operations.objectColors = checkedIndices(_checkedCellColors);
    }
    if (_randomizeGenomeColors && anyChecked(_checkedGenomeColors)) {
        operations.genomeColors = checkedIndices(_checkedGenomeColors);
    }
    if (_randomizeEnergies) {
        // The range relies on correctValues having kept the minimum at or below the maximum.
        operations.energyRange = {_minEnergy, _maxEnergy};
    }
    if (_randomizeAges) {
        operations.ageRange = {_minAge, _maxAge};
    }
    if (_randomizeCountdowns) {
        operations.countdownRange = {_minCountdown, _maxCountdown};
    }
    operations.newLineageIds = _randomizeLineageIds;
    if (_randomizeGlow) {
        operations.glowRange = {_minGlow, _maxGlow};
    }
    if (_randomizeMutationRates) {
        operations.mutationRates = _mutationRates;
    }
    auto restrictToSelection = _restrictToSelection;
    // The first function does the work and captures its input by value, so later changes in the
    // dialog have no effect on it. The second receives the error text, if there is one.
    LongWorkController::get().start(
        restrictToSelection ? "Editing the selected objects ..." : "Editing all objects of the world ...",
        [operations, restrictToSelection](LongWorkProgress& progress) {
            auto facade = SimulationFacade::get();
            progress.setStep("reading the objects");
            // The timestep, the parameters and the world size are read from the old simulation,
            // because newSimulation needs them to build one that continues it.
            auto timestep = facade->getCurrentTimestep();
            auto parameters = facade->getSimulationParameters();
            auto worldSize = facade->getWorldSize();
            ContentDesc content;
            // The objects are read and edited before the world changes: without the memory for that, it is as it was.
            try {
                content = restrictToSelection ? facade->getSelectedSimulationData(true) : facade->getSimulationData();
                progress.setStep("editing them");
                operations.applyTo(content);
            } catch (std::bad_alloc const&) {
                // Translated into an error with a readable message. The world has not been touched
                // at this point, so giving up here leaves it unchanged.
                throw std::runtime_error(_SimulationFacade::EditMemoryShortageMessage);
            } catch (CudaMemoryAllocationException const& exception) {
                refuseEditForRead(exception, "The mass edit");
            }
            progress.setStep("putting them into the world");
            // For a selection, the edited objects take the place of the selected ones and the
            // simulation itself stays. The rebuild below is for the whole world.
            if (restrictToSelection) {
                facade->replaceSelectedObjects(content);
                return;
            }
            // The rebuilt world goes on as the old one did: with its real time and statistics, and running if it ran.
            auto realTime = facade->getRealTime();
            // The statistics, the real time and the running state have to be read before the
            // replacement, since the old simulation is gone afterwards.
            auto statistics = facade->getStatisticsHistory().getCopy();
            auto running = facade->isSimulationRunning();
            // The new simulation is created first, and the objects, the statistics and the real
            // time are then put into it. Setting them earlier would write them to the simulation
            // that is being replaced.
            SimulationSessionService::get().replaceSimulation([&] {
                facade->newSimulation(timestep, worldSize, parameters);
                facade->setSimulationData(content);
                facade->setStatisticsHistory(statistics);
                facade->setRealTime(realTime);
            });
            // Resumed only if it ran before; a paused simulation stays paused after the edit.
            if (running) {
                facade->runSimulation();
            }
        },
        [](std::optional<std::string> const& error) {
            // Success is silent: a message appears only when the work ended with an error.
            if (error) {
                GenericMessageDialog::get().information("Mass operations", *error);
            }
        });
}

// Draws a checkbox in the given colour. The colour is converted to hue, saturation and brightness
// so that the states can differ in strength while the hue stays the same. At full saturation and
// brightness, the empty box has saturation 0.6 and brightness 0.3, rises to 0.7 and 0.5 under the
// mouse and to 0.8 and 0.8 when pressed, and the check mark shows the full colour.
void MassEditDialog::colorCheckbox(std::string const& id, uint32_t color, bool& value)
{
    float hue = 0;
    float saturation = 0;
    float brightness = 0;
    KivoGui::ConvertRGBtoHSV(color, hue, saturation, brightness);
    auto hsv = [&](float s, float v) { return static_cast<ImVec4>(ImColor::HSV(hue, s, v)); };
    ImGui::PushStyleColor(ImGuiCol_FrameBg, hsv(0.6f * saturation, 0.3f * brightness));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, hsv(0.7f * saturation, 0.5f * brightness));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, hsv(0.8f * saturation, 0.8f * brightness));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, hsv(saturation, brightness));
    ImGui::Checkbox(id.c_str(), &value);
    // The count must equal the number of colours pushed above, or the style of the widgets that
    // follow is disturbed.
    ImGui::PopStyleColor(4);
}

// First brings each value into its own limits, then raises a maximum that is below its minimum.
// Ages of 50 and 20 become 50 and 50, and ages of -5 and -10 become 0 and 0. The order matters:
// since the minimum is already limited, raising the maximum to it cannot push the maximum out of
// its limits. Ages and countdowns have no upper limit here.
void MassEditDialog::correctValues()
{
    _minAge = std::max(_minAge, 0);
    _maxAge = std::max(_maxAge, 0);
    _minCountdown = std::max(_minCountdown, 0);
    _maxCountdown = std::max(_maxCountdown, 0);
    _minEnergy = std::clamp(_minEnergy, ValueBounds::Energy.min, ValueBounds::Energy.max);
    _maxEnergy = std::clamp(_maxEnergy, ValueBounds::Energy.min, ValueBounds::Energy.max);
    _minGlow = std::clamp(_minGlow, 0.0f, 1.0f);
    _maxGlow = std::clamp(_maxGlow, 0.0f, 1.0f);
    _maxAge = std::max(_maxAge, _minAge);
    _maxEnergy = std::max(_maxEnergy, _minEnergy);
    _maxCountdown = std::max(_maxCountdown, _minCountdown);
    _maxGlow = std::max(_maxGlow, _minGlow);
}
