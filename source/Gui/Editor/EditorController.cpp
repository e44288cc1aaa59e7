/*
 * Connects the editor's commands with the simulation facade and keeps the cached selection summary
 * in step with the engine. An edit typically passes the current network choice to the facade and
 * then refreshes the summary in the editor state, from which the availability checks read. Copy
 * and paste run as long work in two steps: the first does the costly part, the second takes over
 * the result or reports the error. The tool and the editing options are loaded in init and stored
 * in shutdown.
 */
#include "EditorController.h"

#include <memory>
#include <optional>
#include <string>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "CreatorController.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "EditorState.h"
#include "EditorWidget.h"
#include "Engine/Interface/SimulationFacade.h"
#include "ForceController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SteadyClock.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "MultiplierWidget.h"
#include "ScissorsController.h"
#include "SelectionController.h"
#include "SelectionWidget.h"

namespace
{
    // The engine's re-derivation of a running selection's networks is costly; the summary is cheap.
    int64_t constexpr SelectionUpdateIntervalNs = 500'000'000;

    // init and shutdown must use the same keys; under a changed key the stored value is no longer
    // found.
    auto constexpr ToolKey = "editors.tool";
    auto constexpr ApplyToNetworksKey = "editors.apply to networks";
    auto constexpr GlueOnContactKey = "editors.glue on contact";

    void showMessage(char const* text)
    {
        NotificationOverlay::get().showMessage(text, false);
    }

    // The choice in effect, with SHIFT already applied, not the stored option.
    bool networks()
    {
        return EditorState::get().isApplyToNetworks();
    }
}

EditorController& EditorController::get()
{
    static EditorController instance;
    return instance;
}

void EditorController::init()
{
    auto& state = EditorState::get();
    state.clearSelectionData();
    auto& registry = MainLoopEntityRegistry::get();
    registry.add(&SelectionController::get());
    registry.add(&ScissorsController::get());
    registry.add(&ForceController::get());
    registry.add(&CreatorController::get());
    registry.add(&MultiplierWidget::get());
    registry.add(&SelectionWidget::get());
    registry.add(&EditorWidget::get());

    auto& settings = GlobalSettings::get();
    // The state's present value serves as the default, so a missing setting changes nothing.
    state.setTool(settings.getInt(ToolKey, state.getTool()));
    state.setApplyToNetworksOption(settings.getBool(ApplyToNetworksKey, state.getApplyToNetworksOption()));
    state.setGlueOnContact(settings.getBool(GlueOnContactKey, state.isGlueOnContact()));
}

void EditorController::shutdown()
{
    auto const& state = EditorState::get();
    auto& settings = GlobalSettings::get();
    settings.setInt(ToolKey, state.getTool());
    // Stores the plain option. With isApplyToNetworks, a SHIFT key held at exit would be saved as
    // a flipped option.
    settings.setBool(ApplyToNetworksKey, state.getApplyToNetworksOption());
    settings.setBool(GlueOnContactKey, state.isGlueOnContact());
}

void EditorController::process()
{
    if (!_editMode) {
        return;
    }
    auto& state = EditorState::get();
    auto const& io = ImGui::GetIO();
    // While a text field has the keyboard, SHIFT belongs to the typing and must not flip the
    // network choice.
    state.setApplyToNetworksModifier(io.KeyShift && !io.WantTextInput);

    auto facade = SimulationFacade::get();
    // When the facade has just updated the selection, reading the summary is enough. The return
    // keeps the costly timed update below from running in the same frame.
    if (facade->updateSelectionIfNecessary()) {
        state.updateSelection();
        return;
    }
    // Objects move on their own only while the simulation runs, so a paused simulation or an empty
    // selection needs no periodic update.
    if (facade->isSimulationRunning() && !state.isSelectionEmpty()) {
        auto now = readSteadyClockNs();
        // Both times are in nanoseconds, so the networks are derived again at most every 0.5 s. At
        // 60 frames per second that is about one frame in 30, while the summary below is read in
        // each of them.
        if (now - _lastSelectionUpdateTime >= SelectionUpdateIntervalNs) {
            facade->updateSelection();
            _lastSelectionUpdateTime = now;
        }
        state.updateSelection();
    }
}

bool EditorController::hasSelection() const
{
    return !EditorState::get().isSelectionEmpty();
}

bool EditorController::isDeleteAvailable() const
{
    auto const& state = EditorState::get();
    return !state.isSelectionEmpty() && !state.hasInspectedEntities();
}

bool EditorController::isDeselectAvailable() const
{
    return !EditorState::get().isSelectionEmpty() && !CreatorController::get().hasPoints();
}

// A selection of a large world takes seconds to copy and to paste: both run as long work.
void EditorController::onCopy()
{
    // Read now, because SHIFT may have been released by the time the work runs.
    auto includeClusters = networks();
    // Both callbacks share this object: the work fills it, and the completion moves it into the
    // clipboard.
    auto copied = std::make_shared<ContentDesc>();
    LongWorkController::get().start(
        "Copying the selection ...",
        [copied, includeClusters](LongWorkProgress&) { *copied = SimulationFacade::get()->getSelectedSimulationData(includeClusters); },
        [this, copied](std::optional<std::string> const& error) {
            // Leaving here keeps the previous clipboard, which is replaced only after a successful
            // copy.
            if (error) {
                GenericMessageDialog::get().information("Error", "The selection could not be copied: " + *error);
                return;
            }
            _clipboard = std::move(*copied);
            showMessage("Selection copied");
        });
}

void EditorController::onPaste()
{
    if (!_clipboard) {
        return;
    }
    // Taken at the start, so moving the view during the work does not shift the target.
    auto center = Viewport::get().getCenterInWorldPos();
    // The work holds the address of the clipboard's content, so _clipboard must not be replaced or
    // reset until the work has ended.
    LongWorkController::get().start(
        "Pasting the selection ...",
        [clipboard = &*_clipboard, center](LongWorkProgress&) {
            // setCenter moves the positions, so it works on a copy and the clipboard can be pasted
            // again elsewhere.
            auto content = *clipboard;
            DescEditService::get().setCenter(content, center);
            SimulationFacade::get()->addAndSelectSimulationData(content);
        },
        [](std::optional<std::string> const& error) {
            // Refreshed before the error check, so the summary is also current after a failed
            // paste.
            EditorState::get().updateSelection();
            if (error) {
                GenericMessageDialog::get().information("Error", "The selection could not be pasted: " + *error);
                return;
            }
            showMessage("Selection pasted");
        });
}

void EditorController::onDelete()
{
    SimulationFacade::get()->removeSelectedObjects(networks());
    EditorState::get().updateSelection();
    showMessage("Selection deleted");
}

void EditorController::onDeselect()
{
    SimulationFacade::get()->removeSelection();
    EditorState::get().updateSelection();
}

void EditorController::onColor(int color)
{
    // The cast keeps only the low eight bits: 0 to 255 pass unchanged, 256 would become 0.
    SimulationFacade::get()->colorSelectedObjects(static_cast<uint8_t>(color), networks());
}

void EditorController::onSetSticky(bool value)
{
    if (value) {
        SimulationFacade::get()->makeSticky(networks());
    } else {
        SimulationFacade::get()->removeStickiness(networks());
    }
}

void EditorController::onSetStatic(bool value)
{
    SimulationFacade::get()->setStatic(value, networks());
    // Only switching to static evens out the velocities; switching back leaves them as they are.
    // The nested call also refreshes the summary.
    if (value) {
        onUniformVelocities();
    }
}

void EditorController::onUniformVelocities()
{
    SimulationFacade::get()->uniformVelocitiesForSelectedObjects(networks());
    EditorState::get().updateSelection();
}

void EditorController::onReleaseStresses()
{
    SimulationFacade::get()->relaxSelectedObjects(networks());
}

void EditorController::onGlue()
{
    SimulationFacade::get()->connectSelectedObjects(networks());
    EditorState::get().updateSelection();
    showMessage("Selection glued");
}

void EditorController::moveSelection(RealVector2D const& delta)
{
    // The update describes one change: members not set here keep their defaults. The position is a
    // shift relative to the current place, so repeated calls add up.
    ShallowUpdateSelectionData data;
    data.includeClusters = networks();
    data.glueOnContact = EditorState::get().isGlueOnContact();
    data.positionDelta = delta;
    SimulationFacade::get()->shallowUpdateSelectedObjects(data);
    EditorState::get().updateSelection();
}

void EditorController::rotateSelection(float angle)
{
    ShallowUpdateSelectionData data;
    data.includeClusters = networks();
    // Turning can bring objects into contact just as moving can, so the glue option is passed here
    // too.
    data.glueOnContact = EditorState::get().isGlueOnContact();
    data.angleDelta = angle;
    SimulationFacade::get()->shallowUpdateSelectedObjects(data);
    EditorState::get().updateSelection();
}

void EditorController::setSelectionVelocity(RealVector2D const& velocity)
{
    // The glue option is not passed, since this edit sets a velocity and shifts nothing. The
    // angular variant below does the same.
    ShallowUpdateSelectionData data;
    data.includeClusters = networks();
    data.velocity = velocity;
    SimulationFacade::get()->shallowUpdateSelectedObjects(data);
    EditorState::get().updateSelection();
}

void EditorController::setSelectionAngularVelocity(float angularVelocity)
{
    ShallowUpdateSelectionData data;
    data.includeClusters = networks();
    data.angularVelocity = angularVelocity;
    SimulationFacade::get()->shallowUpdateSelectedObjects(data);
    EditorState::get().updateSelection();
}
