/*
 * Shows one inspected entity in a window and writes the user's edits back to the simulation. In
 * each frame process() takes a copy of the entity from EditorState, lets the section for its kind
 * edit it, corrects the values and compares the result with the state before. A difference becomes
 * the pending change, which is written only after the window has been ended. The window stores the
 * entity's id rather than the entity, so EditorState must know the entity for as long as the
 * window is processed.
 */
#include "InspectionWindow.h"

#include <algorithm>
#include <array>
#include <exception>

#include <imgui.h>

#include "Data/Description/DisplayNames.h"
#include "Data/Description/ValueBoundsCheck.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    constexpr float SectionColumnWidth = 410.0f;
    constexpr float TextWidth = 190.0f;

    // Indexed by ObjectType, like ObjectTypeNames, whose short names suit the type combo but not a title.
    constexpr std::array<char const*, 4> ObjectKindTitles = {"Solid object", "Fluid particle", "Free cell", "Cell"};
    // Catches a missing title when a type is added, but not a different order of the two arrays.
    static_assert(ObjectKindTitles.size() == ObjectTypeNames.size());

    // A newly opened window starts at the scroll offset of the window whose content was drawn last.
    struct SharedScrollOffset
    {
        // Empty until the content of a first window was drawn; that window then keeps its own
        // scroll position.
        std::optional<float> value;
    };
    SharedScrollOffset sharedScrollOffset;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Searches all three kinds, because the caller knows the id but not what kind of entity it
    // belongs to.
    bool containsEntity(ContentDesc const& content, uint64_t id)
    {
        for (auto const& object : content._objects) {
            if (object._id == id) {
                return true;
            }
        }
        for (auto const& energy : content._energies) {
            if (energy._id == id) {
                return true;
            }
        }
        for (auto const& spawningPoint : content._spawningPoints) {
            if (spawningPoint._id == id) {
                return true;
            }
        }
        return false;
    }
}

_InspectionWindow::_InspectionWindow(uint64_t entityId, RealVector2D const& initialPos, bool creatureWindow)
    : _initialPos(initialPos)
    , _entityId(entityId)
    , _isCreatureWindow(creatureWindow)
    , _neuralNetEditorWidget(_NeuralNetEditorWidget::create())
{}

void _InspectionWindow::process()
{
    if (!_on) {
        return;
    }
    // The sections below edit this local copy. An edit lasts beyond the frame only if the copy is
    // handed back to EditorState.
    auto entity = EditorState::get().getInspectedEntity(_entityId);
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    _borderlessRendering = parameters.borderlessRendering.baseValue;
    _colors = parameters.customizationColors.baseValue;

    auto size = calcWindowSize(entity);
    ImGui::SetNextWindowBgAlpha(KivoGui::WindowBackgroundAlpha * ImGui::GetStyle().Alpha);
    // Size and position are set only when the window appears; otherwise the user could neither
    // move nor resize it.
    ImGui::SetNextWindowSize({scaled(size.x), scaled(size.y)}, ImGuiCond_Appearing);
    ImGui::SetNextWindowPos({_initialPos.x, _initialPos.y}, ImGuiCond_Appearing);
    // The shown title follows the object's type, which the window may change; the window keeps its place,
    // size and scroll because Dear ImGui knows it by the entity id alone.
    auto name = getWindowName(_entityId);
    // Leaving here is allowed because Begin was not called yet, so no End is owed.
    if (KivoGui::MustWaitForOpeningModal(name)) {
        return;
    }
    auto title = processTitle(entity) + name;
    if (ImGui::Begin(title.c_str(), &_on, ImGuiWindowFlags_HorizontalScrollbar)) {
        // Only the first drawn frame takes over the shared offset. Later frames would otherwise
        // force the scroll position of one window onto the others.
        if (_firstFrame && sharedScrollOffset.value) {
            ImGui::SetScrollY(*sharedScrollOffset.value);
        }
        auto windowPos = ImGui::GetWindowPos();
        processContent(entity);
        sharedScrollOffset.value = ImGui::GetScrollY();
        _firstFrame = false;
        drawMarker({windowPos.x, windowPos.y}, entity);
    }
    // Dear ImGui requires End even if Begin returned false for a collapsed window.
    ImGui::End();

    // Runs after End, so a failing write cannot leave the window half drawn.
    writePendingChange();
}

// Sizes are unscaled; process() scales them. If one grows beyond 450 by 500, LargestWindowSize of
// the inspection controller has to grow too, as new windows are placed by it.
RealVector2D _InspectionWindow::calcWindowSize(EntityDesc const& entity) const
{
    if (std::holds_alternative<SpawningPointDesc>(entity)) {
        return {450.0f, 420.0f};
    }
    if (std::holds_alternative<EnergyDesc>(entity)) {
        return {350.0f, 180.0f};
    }
    return _isCreatureWindow ? RealVector2D{330.0f, 295.0f} : RealVector2D{450.0f, 500.0f};
}

std::string _InspectionWindow::processTitle(EntityDesc const& entity) const
{
    if (std::holds_alternative<SpawningPointDesc>(entity)) {
        return "Spawning point with id " + std::to_string(_entityId);
    }
    if (std::holds_alternative<EnergyDesc>(entity)) {
        return "Energy particle with id " + std::to_string(_entityId);
    }
    if (_isCreatureWindow) {
        auto const& creature = std::get<ObjectEntityDesc>(entity)._creature;
        // A creature window is keyed by the id of its head cell but shows the creature's id. The
        // cell's id steps in when the entity has no creature.
        return "Creature with id " + std::to_string(creature ? creature->_id : _entityId);
    }
    auto objectType = std::get<ObjectEntityDesc>(entity)._object.getObjectType();
    return std::string(ObjectKindTitles.at(objectType)) + " with id " + std::to_string(_entityId);
}

std::string _InspectionWindow::getWindowName(uint64_t entityId)
{
    // Dear ImGui shows only the text before "###" and derives the window's identity from the rest,
    // so ids 7 and 8 give two windows even under equal titles.
    return "###inspection " + std::to_string(entityId);
}

void _InspectionWindow::processContent(EntityDesc& entity)
{
    if (auto* spawningPoint = std::get_if<SpawningPointDesc>(&entity)) {
        processSpawningPointWindow(*spawningPoint);
    } else if (auto* energy = std::get_if<EnergyDesc>(&entity)) {
        processEnergyParticleWindow(*energy);
    } else {
        auto& objectEntity = std::get<ObjectEntityDesc>(entity);
        if (_isCreatureWindow) {
            processCreatureWindow(objectEntity);
        } else {
            processObjectWindow(objectEntity);
        }
        // Object entities go back to EditorState in each frame, even before a change is written.
        // Energy particles and spawning points go back only after a successful write.
        EditorState::get().addInspectedEntity(objectEntity);
    }
}

void _InspectionWindow::processCreatureWindow(ObjectEntityDesc& entity)
{
    // An object that has lost its creature or genome leaves the window empty instead of
    // dereferencing an empty optional.
    if (!entity._creature || !entity._genome) {
        return;
    }
    auto origCreature = *entity._creature;
    processCreatureProperties(entity);
    DescValidationService::get().correctObject(entity);
    // Compared after the correction, which may itself alter the creature. The check for a missing
    // creature must come first, as the comparison dereferences it.
    if (!entity._creature || !(*entity._creature == origCreature)) {
        _pendingChange = entity;
    }
}

void _InspectionWindow::processObjectWindow(ObjectEntityDesc& entity)
{
    // Taken before any widget runs. As the comparison follows the corrections, an entry that is
    // corrected back to the old value writes nothing, while a correction without any entry counts
    // as a change.
    auto origObject = entity._object;
    auto origCreature = entity._creature;

    FlowTableLayout layout(SectionColumnWidth, 0);
    if (layout.begin()) {
        processObjectProperties(entity);
        layout.next();
        // Read after processObjectProperties, so a type changed there selects its matching section
        // in the same frame.
        switch (entity._object.getObjectType()) {
        case ObjectType_Solid:
            processSolid(entity);
            break;
        case ObjectType_Fluid:
            processFluid(entity);
            break;
        case ObjectType_FreeCell:
            processFreeCell(entity);
            break;
        default:
            processCell(entity, entity._genome);
            break;
        }
        layout.next();
        // A cell may come without a creature; its column then stays empty.
        if (entity._object.getObjectType() == ObjectType_Cell && entity._creature) {
            processCreature(entity);
        }
        layout.next();
        layout.end();
    }

    DescValidationService::get().correctObject(entity);
    // The validation service leaves velocities and the energies of solids, fluids and free cells alone.
    clampIntoValueBounds(entity._object);
    // Must come before the comparison, so that the applied entries are part of the detected
    // change.
    applyPendingSignalEntries(entity._object);
    if (!(entity._object == origObject) || !(entity._creature == origCreature)) {
        _pendingChange = entity;
    }
}

void _InspectionWindow::processSpawningPointWindow(SpawningPointDesc& spawningPoint)
{
    auto origSpawningPoint = spawningPoint;
    FlowTableLayout layout(SectionColumnWidth, 0);
    if (layout.begin()) {
        processSpawningPointAppearance(spawningPoint);
        processSpawningPointProperties(spawningPoint);
        processSpawningPointGenomes(spawningPoint);
        layout.next();
        layout.end();
    }
    // Out of range input is limited before the comparison, so only values within the bounds become
    // pending.
    clampIntoValueBounds(spawningPoint);
    if (!(spawningPoint == origSpawningPoint)) {
        _pendingChange = spawningPoint;
    }
}

void _InspectionWindow::processEnergyParticleWindow(EnergyDesc& energy)
{
    auto origEnergy = energy;
    FlowTableLayout layout(SectionColumnWidth, 0);
    if (layout.begin()) {
        if (KivoGui::BeginTreeNode({.text = "Energy particle", .rank = 2})) {
            if (KivoGui::BeginTreeNode({.text = "Properties##Energy particle", .rank = 1})) {
                auto idText = std::to_string(energy._id);
                KivoGui::InputTextForString(
                    {.name = "Particle id", .textWidth = TextWidth, .readOnly = true, .tooltip = "Unique 64 bit id of the energy particle."}, idText);
                KivoGui::InputFloat2(
                    {.name = "Position", .format = "%.3f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectPosition)},
                    energy._pos.x,
                    energy._pos.y);
                // Shares the velocity row and its help text with the other objects.
                processVelocity(energy._vel, HelpTextId::ObjectVelocity);
                KivoGui::InputFloat(
                    {.name = "Energy",
                     .step = 1.0f,
                     .format = "%.2f",
                     .textWidth = TextWidth,
                     .tooltip = "Energy of the particle. Cells can absorb it.",
                     .range = ValueBounds::Energy},
                    energy._energy);
                KivoGui::ComboColor(
                    {.name = "Customization color", .textWidth = TextWidth, .colors = _colors, .tooltip = getTooltipText(HelpTextId::ObjectCustomizationColor)},
                    energy._color);
            }
            KivoGui::EndTreeNode();
        }
        KivoGui::EndTreeNode();
        layout.next();
        layout.end();
    }
    // The validation service knows no energy particles.
    clampIntoValueBounds(energy);
    // The color serves as an index, so it is kept between 0 and MAX_COLORS - 1.
    energy._color = std::clamp(energy._color, 0, MAX_COLORS - 1);
    if (!(energy == origEnergy)) {
        _pendingChange = energy;
    }
}

void _InspectionWindow::drawMarker(RealVector2D const& windowPos, EntityDesc const& entity) const
{
    // Links the window to its entity with a line that follows both as they move. The background
    // draw list lies behind all windows, so the line never covers their content.
    auto entityPos = DescEditService::get().getEntityPos(entity);
    auto entityViewPos = Viewport::get().mapWorldToViewPosition(entityPos, _borderlessRendering);
    auto drawList = ImGui::GetBackgroundDrawList();
    auto white = ImColor(1.0f, 1.0f, 1.0f, 1.0f);
    auto grey = ImColor(0.5f, 0.5f, 0.5f, 1.0f);
    auto at = [&](float x, float y) { return ImVec2{windowPos.x + scaled(x), windowPos.y + scaled(y)}; };
    // Starts at the middle of the small handle on the window's top edge, which spans 5 to 25
    // across and -10 to 0 down. The handle is drawn afterwards and hides the line's start.
    drawList->AddLine(at(15.0f, -5.0f), {entityViewPos.x, entityViewPos.y}, white, 1.5f);
    drawList->AddRectFilled(at(5.0f, -10.0f), at(25.0f, 0.0f), grey, 1.0f);
    drawList->AddRect(at(5.0f, -10.0f), at(25.0f, 0.0f), white, 1.0f, 0, 2.0f);
}

void _InspectionWindow::writePendingChange()
{
    if (!_pendingChange) {
        return;
    }
    // The change is taken out before the attempt, so a failed write is reported once and not
    // repeated in each following frame.
    auto change = std::move(*_pendingChange);
    _pendingChange.reset();
    try {
        auto simulationFacade = SimulationFacade::get();
        // The refresh of the inspected entities lags by up to 10 frames: an entity that died or was removed
        // meanwhile must not be written back.
        if (!containsEntity(simulationFacade->getInspectedSimulationData({_entityId}), _entityId)) {
            // The change is dropped, and the window is not drawn again.
            _on = false;
            return;
        }
        if (auto const* objectEntity = std::get_if<ObjectEntityDesc>(&change)) {
            // processContent has already given this entity to EditorState, so unlike the other two
            // kinds it is not stored again here.
            simulationFacade->changeObject(*objectEntity);
        } else if (auto const* energy = std::get_if<EnergyDesc>(&change)) {
            simulationFacade->changeEnergyParticle(*energy);
            // Reached only if the write did not throw. After a failure EditorState keeps the
            // former values, and the next frame shows those again.
            EditorState::get().addInspectedEntity(change);
        } else {
            simulationFacade->changeSpawningPoint(std::get<SpawningPointDesc>(change));
            EditorState::get().addInspectedEntity(change);
        }
    } catch (std::exception const& exception) {
        // The failure ends here as a message, so the remaining windows are still processed in this
        // frame.
        GenericMessageDialog::get().information("Inspection", std::string("The change could not be written to the simulation.\n\n") + exception.what());
    }
}
