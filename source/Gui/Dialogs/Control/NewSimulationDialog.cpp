/*
 * Collects a project name, a world size, an energy amount and one option, and hands them to
 * SimulationOriginService, which creates the new world as long work. Each opening refills the
 * name, size and energy from a name generator and the running simulation, so that entries of a
 * cancelled dialog do not come back. The option instead lives in the global settings, read in
 * initIntern and written in shutdownIntern. OK leads to createSimulation, which corrects the
 * energy and starts nothing when the size is refused.
 */
#include "NewSimulationDialog.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Base/NameGeneratorService.h"
#include "Base/StringHelper.h"
#include "Data/Description/ValueBounds.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/WorldSizeInput.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const AdoptParametersKey = "dialogs.new simulation.adopt simulation parameters";
    constexpr float TextWidth = 130;

    // What the parameter "External energy amount" offers. Its slider's end stands for an infinite pool, which
    // the parameters window sets; a running world's infinite pool is carried over as it is.
    ValueRange getEnergyRange()
    {
        // The parameter is recognized by the member it refers to, not by its displayed name, so
        // rewording the label does not break the search.
        for (auto const& group : SimulationParameters::getSpec().groups) {
            for (auto const& parameter : group.parameters) {
                auto const* spec = std::get_if<FloatSpec>(&parameter.valueSpec);
                // Specs of other types give a null pointer here. The member reference itself can
                // be empty too, which is why it is tested before it is compared.
                auto const* member = spec ? std::get_if<MemberRef<BaseParameter<float>>>(&spec->member) : nullptr;
                if (member && *member && **member == &SimulationParameters::externalEnergyAmount) {
                    // Both limits have to hold a plain float; std::get throws for any other
                    // alternative.
                    return {std::get<float>(spec->min), std::get<float>(spec->max)};
                }
            }
        }
        throw KivoException("The parameter 'External energy amount' is not specified.");
    }
}

NewSimulationDialog& NewSimulationDialog::get()
{
    static NewSimulationDialog instance;
    return instance;
}

NewSimulationDialog::NewSimulationDialog()
    : KivoDialog("New simulation", {450, 232}, false, "")
{}

void NewSimulationDialog::initIntern()
{
    _adoptSimulationParameters = GlobalSettings::get().getBool(AdoptParametersKey, true);
}

void NewSimulationDialog::shutdownIntern()
{
    GlobalSettings::get().setBool(AdoptParametersKey, _adoptSimulationParameters);
}

void NewSimulationDialog::openIntern()
{
    // The name lives in a fixed array of 64 characters that the input field edits in place, so the
    // copy is given the array's size.
    StringHelper::copy(_projectName, sizeof(_projectName), NameGeneratorService::get().createSimulationName());
    auto facade = SimulationFacade::get();
    auto worldSize = facade->getWorldSize();
    _worldWidth = worldSize.x;
    _worldHeight = worldSize.y;
    _energy = facade->getSimulationParameters().externalEnergyAmount.baseValue;
    _energyRange = getEnergyRange();
}

void NewSimulationDialog::processIntern()
{
    KivoGui::InputText(
        {.name = "Project name", .textWidth = TextWidth, .randomNameGenerator = [] { return NameGeneratorService::get().createSimulationName(); }},
        _projectName,
        sizeof(_projectName));
    WorldSizeInput::processExtent("Width", TextWidth, _worldWidth);
    WorldSizeInput::processExtent("Height", TextWidth, _worldHeight);
    KivoGui::InputFloat({.name = "Energy", .step = 1000, .format = "%.0f", .textWidth = TextWidth, .range = _energyRange}, _energy);
    KivoGui::Checkbox({.name = "Adopt parameters", .textWidth = TextWidth}, &_adoptSimulationParameters);

    // Fills the height that is left except for 50 scaled units, which pushes the button row to the
    // bottom. With 80 pixels left and a scaled value of 50, the spacer is 30 high.
    ImGui::Dummy(ImVec2(0, ImGui::GetContentRegionAvail().y - GuiStyleService::get().scale(50)));
    KivoGui::Separator();
    if (KivoGui::Button("OK")) {
        // Acts on the popup being drawn, so it has to be called from inside the dialog's content.
        ImGui::CloseCurrentPopup();
        createSimulation();
        close();
    }
    // Refers to the item drawn last, so it must directly follow the OK button.
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        ImGui::CloseCurrentPopup();
        close();
    }
}

void NewSimulationDialog::createSimulation()
{
    correctValues();
    if (WorldSizeInput::getRefusal({_worldWidth, _worldHeight})) {
        return;
    }
    // A world that does not fit the memory is refused; the previous one runs on. Closing a large world takes seconds,
    // so it is done as long work.
    SimulationOriginService::get().startCreatingSimulation(
        SimulationSessionService::NewSimulationParameters{
            .projectName = std::string(_projectName),
            .worldSize = {_worldWidth, _worldHeight},
            .energy = _energy,
            .adoptSimulationParameters = _adoptSimulationParameters},
        [](std::optional<std::string> const& error) {
            if (error) {
                GenericMessageDialog::get().information("New simulation", *error);
            }
        });
}

void NewSimulationDialog::correctValues()
{
    // Only the lower end is corrected: -5 becomes 0, while an infinite amount passes unchanged.
    _energy = std::max(_energy, 0.0f);
}
