/*
 * Collects the settings of a spawning point in a dialog and, on OK, adds it to the simulation with
 * one genome in its list. The genome is handed over by open, while the other settings are members
 * that the widgets edit directly, so they outlast closing. The object is assembled only on OK;
 * until then the simulation is not touched.
 */
#include "CreateSpawningPointDialog.h"

#include <limits>
#include <utility>

#include <imgui.h>

#include "Base/NumberGenerator.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Description/DisplayNames.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/EditorArea.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/DialogLayout.h"
#include "Gui/Widgets/KivoGui.h"

#include "CustomizationColors.h"

namespace
{
    constexpr float TextWidth = 190;

    // At least one; no upper end.
    auto const CountRange = std::pair{1, std::numeric_limits<int>::max()};

    // Gives the number fields a common layout and range, so that no interval or count can be
    // entered as 0.
    void countInput(std::string const& name, int& value, std::string const& tooltip, bool infinity = false, bool disabled = false)
    {
        KivoGui::InputInt({.name = name, .textWidth = TextWidth, .infinity = infinity, .tooltip = tooltip, .disabled = disabled, .range = CountRange}, value);
    }
}

CreateSpawningPointDialog& CreateSpawningPointDialog::get()
{
    static CreateSpawningPointDialog instance;
    return instance;
}

CreateSpawningPointDialog::CreateSpawningPointDialog()
    : KivoDialog("Create spawning point", {460, 340}, false, "")
{}

void CreateSpawningPointDialog::open(GenomeDesc const& genome)
{
    // The dialog works on its own copy, so later edits to the caller's genome do not reach the
    // spawning point.
    _genome = genome;
    KivoDialog::open();
}

void CreateSpawningPointDialog::processIntern()
{
    KivoGui::Group({.text = "Spawning point for " + _genome._name});
    // The switcher's index is used directly as the mode, so the names must stand in the order of
    // the SpawningPointMode numbers.
    KivoGui::Switcher(
        {.name = "Mode",
         .textWidth = TextWidth,
         .values = std::vector<std::string>(SpawningPointModeNames.begin(), SpawningPointModeNames.end()),
         .tooltip = "Fixed: only the user changes the genome list.\nCollecting: the spawning point also adds the genomes of randomly chosen creatures "
                    "to the list."},
        &_mode);
    KivoGui::Checkbox(
        {.name = "Separation",
         .textWidth = TextWidth,
         .tooltip = "If enabled, the spawning point builds one creature at a time and releases it when it is finished. If disabled, one creature "
                    "grows attached to a cell at the spawning point and is built again from a random genome of the list as soon as it gets "
                    "separated."},
        &_separation);
    countInput(
        "Concatenations",
        _numConcatenations,
        "How often the gene is built in a row, each attached to the previous one. With separation, the creature is released after the last "
        "repetition. With infinitely many repetitions, it grows until it gets separated.",
        true);
    // Without separation the field stays visible but disabled. Its value is kept and still written
    // to the spawning point.
    countInput(
        "Spawn interval",
        _spawnInterval,
        "Minimum number of time steps between two creatures. A new seed is only placed when the previous creature has been released. It starts "
        "building when it has received the energy for the whole creature from the external energy pool. Only applies with separation.",
        false,
        !_separation);
    countInput("Build interval", _buildInterval, "Number of time steps between the construction of two cells of a creature.");
    // Both settings are shown only for collecting, but onCreate passes them on in either mode.
    if (_mode == SpawningPointMode_Collecting) {
        countInput("Max genomes", _maxNumGenomes, "Maximum number of genomes in the list. A new genome replaces the oldest one when the list is full.");
        // The widget edits the mask through a pointer to uint32_t while the member is an int,
        // hence the copy before and the conversion back afterwards.
        auto mask = static_cast<uint32_t>(_colorFilter);
        KivoGui::CheckboxColors(
            {.name = "Color filter",
             .textWidth = TextWidth,
             .colors = getCustomizationColors(),
             .tooltip = "Only genomes without other colors than these are added to the list."},
            &mask);
        _colorFilter = static_cast<int>(mask);
    }

    auto choice = DialogLayout::okOrCancelRow();
    if (choice == DialogLayout::Choice::Ok) {
        onCreate();
        close();
    } else if (choice == DialogLayout::Choice::Cancel) {
        close();
    }
}

void CreateSpawningPointDialog::onCreate()
{
    auto genome = _genome;
    // The copy gets an id of its own, so that it does not share one with the genome it was taken
    // from.
    genome._id = NumberGenerator::get().createObjectId();

    SpawningPointDesc spawningPoint;
    // Uses the centre of the view at the moment of OK, so moving the view while the dialog is open
    // also moves the place.
    spawningPoint._pos = Viewport::get().getCenterInWorldPos();
    spawningPoint._mode = _mode;
    spawningPoint._separation = _separation;
    spawningPoint._interval = _spawnInterval;
    spawningPoint._numConcatenations = _numConcatenations;
    spawningPoint._autoTriggerInterval = _buildInterval;
    spawningPoint._restrictToColors = _colorFilter;
    spawningPoint._maxNumGenomes = _maxNumGenomes;
    // The list starts with this genome alone, as generation 0 of a lineage with a newly drawn
    // number.
    spawningPoint._genomes = {
        SpawningPointGenomeDesc{._genome = genome, ._lineageId = static_cast<int32_t>(NumberGenerator::get().createSequenceNumber()), ._generation = 0}};

    ContentDesc content;
    content._spawningPoints.push_back(spawningPoint);
    SimulationFacade::get()->addAndSelectSimulationData(content);
    // Must follow the insertion, which also changes the selection; called earlier, it would still
    // meet the old one.
    EditorArea::get().refreshSelection();
    NotificationOverlay::get().showMessage("Spawning point created");
}
