/*
 * Draws the multiplier panel and runs its two operations, Build and Undo, as long work. Each
 * operation hands over two closures: the first reads or replaces the selected objects through the
 * facade, the second receives an optional error and, on success, refreshes the selection and
 * updates _undo. The parameters live in the widget between init, which loads them, and shutdown,
 * which stores them. processContent edits and then clamps them, and a build works on copies taken
 * when it starts.
 */
#include "MultiplierWidget.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Data/Description/ValueBounds.h"
#include "EditorIcons.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/EditReadRefusal.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/NumberField.h"

namespace
{
    // More grid places than this are not previewed.
    int64_t constexpr MaxPreviewPlaces = 2500;
    float constexpr RandomTextWidth = 170.0f;

    // The index is the value of _mode: 0 for the grid, 1 for random places. The size also bounds
    // the mode read from the settings.
    std::vector<char const*> const ModeNames = {"Grid multiplier", "Random multiplier"};

    // The number fields offer at least one copy and set no upper end below the largest number they take; the
    // distances are not negative.
    int constexpr MinNumber = 1;
    int constexpr MaxNumber = NumberField::LargestTypedInt;
    ValueRange constexpr DistanceRange{0, ValueBounds::LargestFloat};

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Adds one row to a table that must already be open with three columns. The label is pushed as
    // an id because each row uses the same two field names; without it the fields of different
    // rows would share their ImGui ids.
    void intField(char const* label, int& horizontal, int& vertical)
    {
        ImGui::PushID(label);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::TableSetColumnIndex(1);
        // A tiny negative width makes the field reach the right edge of its cell.
        ImGui::SetNextItemWidth(-FLT_MIN);
        NumberField::editInteger("##horizontal", horizontal, MinNumber, MaxNumber);
        ImGui::TableSetColumnIndex(2);
        ImGui::SetNextItemWidth(-FLT_MIN);
        NumberField::editInteger("##vertical", vertical, MinNumber, MaxNumber);
        ImGui::PopID();
    }

    // The counterpart of intField for real numbers. Without a range the field gets no bounds,
    // which the increments need since they may be negative.
    void floatField(char const* label, char const* format, float& horizontal, float& vertical, std::optional<ValueRange> const& range = std::nullopt)
    {
        ImGui::PushID(label);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::TableSetColumnIndex(1);
        ImGui::SetNextItemWidth(-FLT_MIN);
        NumberField::editReal("##horizontal", horizontal, format, 0, ImGuiInputTextFlags_None, range);
        ImGui::TableSetColumnIndex(2);
        ImGui::SetNextItemWidth(-FLT_MIN);
        NumberField::editReal("##vertical", vertical, format, 0, ImGuiInputTextFlags_None, range);
        ImGui::PopID();
    }
}

MultiplierWidget& MultiplierWidget::get()
{
    static MultiplierWidget instance;
    return instance;
}

// Sets the values that init passes on as defaults. Parameters not named here keep what their own
// types give them.
MultiplierWidget::MultiplierWidget()
{
    _gridParameters._horizontalNumber = 10;
    _gridParameters._horizontalDistance = 50;
    _gridParameters._verticalNumber = 10;
    _gridParameters._verticalDistance = 50;
    _randomParameters._number = 100;
    _randomParameters._maxAngle = 360;
}

// Each read passes the member's current value as the default, so a setting that was never stored
// leaves the constructor's value in place. The counts and the mode are read with a range; the
// distances and the random minimum and maximum pairs are put in order later by clampParameters.
void MultiplierWidget::init()
{
    auto& settings = GlobalSettings::get();
    auto& grid = _gridParameters;
    auto& random = _randomParameters;
    // With two names the upper bound is 1, so a stored mode outside 0 to 1 isn't taken over as it
    // stands.
    _mode = settings.getIntInRange("editors.multiplier.mode", _mode, 0, static_cast<int>(ModeNames.size()) - 1);
    grid._horizontalNumber = settings.getIntInRange("editors.multiplier.grid.horizontal number", grid._horizontalNumber, MinNumber, MaxNumber);
    grid._horizontalDistance = settings.getFloat("editors.multiplier.grid.horizontal distance", grid._horizontalDistance);
    grid._horizontalAngleInc = settings.getFloat("editors.multiplier.grid.horizontal angle inc", grid._horizontalAngleInc);
    grid._horizontalVelXinc = settings.getFloat("editors.multiplier.grid.horizontal vel x inc", grid._horizontalVelXinc);
    grid._horizontalVelYinc = settings.getFloat("editors.multiplier.grid.horizontal vel y inc", grid._horizontalVelYinc);
    grid._horizontalAngularVelInc = settings.getFloat("editors.multiplier.grid.horizontal angular vel inc", grid._horizontalAngularVelInc);
    grid._verticalNumber = settings.getIntInRange("editors.multiplier.grid.vertical number", grid._verticalNumber, MinNumber, MaxNumber);
    grid._verticalDistance = settings.getFloat("editors.multiplier.grid.vertical distance", grid._verticalDistance);
    grid._verticalAngleInc = settings.getFloat("editors.multiplier.grid.vertical angle inc", grid._verticalAngleInc);
    grid._verticalVelXinc = settings.getFloat("editors.multiplier.grid.vertical vel x inc", grid._verticalVelXinc);
    grid._verticalVelYinc = settings.getFloat("editors.multiplier.grid.vertical vel y inc", grid._verticalVelYinc);
    grid._verticalAngularVelInc = settings.getFloat("editors.multiplier.grid.vertical angular vel inc", grid._verticalAngularVelInc);
    random._number = settings.getIntInRange("editors.multiplier.random.number", random._number, MinNumber, MaxNumber);
    random._minAngle = settings.getFloat("editors.multiplier.random.min angle", random._minAngle);
    random._maxAngle = settings.getFloat("editors.multiplier.random.max angle", random._maxAngle);
    random._minVelX = settings.getFloat("editors.multiplier.random.min vel x", random._minVelX);
    random._maxVelX = settings.getFloat("editors.multiplier.random.max vel x", random._maxVelX);
    random._minVelY = settings.getFloat("editors.multiplier.random.min vel y", random._minVelY);
    random._maxVelY = settings.getFloat("editors.multiplier.random.max vel y", random._maxVelY);
    random._minAngularVel = settings.getFloat("editors.multiplier.random.min angular vel", random._minAngularVel);
    random._maxAngularVel = settings.getFloat("editors.multiplier.random.max angular vel", random._maxAngularVel);
    random._overlappingCheck = settings.getBool("editors.multiplier.random.overlapping check", random._overlappingCheck);
}

// Writes the same keys that init reads. A key renamed in only one of the two methods would lose
// its value between sessions.
void MultiplierWidget::shutdown()
{
    auto& settings = GlobalSettings::get();
    auto const& grid = _gridParameters;
    auto const& random = _randomParameters;
    settings.setInt("editors.multiplier.mode", _mode);
    settings.setInt("editors.multiplier.grid.horizontal number", grid._horizontalNumber);
    settings.setFloat("editors.multiplier.grid.horizontal distance", grid._horizontalDistance);
    settings.setFloat("editors.multiplier.grid.horizontal angle inc", grid._horizontalAngleInc);
    settings.setFloat("editors.multiplier.grid.horizontal vel x inc", grid._horizontalVelXinc);
    settings.setFloat("editors.multiplier.grid.horizontal vel y inc", grid._horizontalVelYinc);
    settings.setFloat("editors.multiplier.grid.horizontal angular vel inc", grid._horizontalAngularVelInc);
    settings.setInt("editors.multiplier.grid.vertical number", grid._verticalNumber);
    settings.setFloat("editors.multiplier.grid.vertical distance", grid._verticalDistance);
    settings.setFloat("editors.multiplier.grid.vertical angle inc", grid._verticalAngleInc);
    settings.setFloat("editors.multiplier.grid.vertical vel x inc", grid._verticalVelXinc);
    settings.setFloat("editors.multiplier.grid.vertical vel y inc", grid._verticalVelYinc);
    settings.setFloat("editors.multiplier.grid.vertical angular vel inc", grid._verticalAngularVelInc);
    settings.setInt("editors.multiplier.random.number", random._number);
    settings.setFloat("editors.multiplier.random.min angle", random._minAngle);
    settings.setFloat("editors.multiplier.random.max angle", random._maxAngle);
    settings.setFloat("editors.multiplier.random.min vel x", random._minVelX);
    settings.setFloat("editors.multiplier.random.max vel x", random._maxVelX);
    settings.setFloat("editors.multiplier.random.min vel y", random._minVelY);
    settings.setFloat("editors.multiplier.random.max vel y", random._maxVelY);
    settings.setFloat("editors.multiplier.random.min angular vel", random._minAngularVel);
    settings.setFloat("editors.multiplier.random.max angular vel", random._maxAngularVel);
    settings.setBool("editors.multiplier.random.overlapping check", random._overlappingCheck);
}

void MultiplierWidget::processContent(std::vector<std::function<void()>>& actions)
{
    processModeToolbar();
    // setMode takes any number, so the title falls back to the last name when the mode is out of
    // range. That agrees with the branch below, where whatever isn't 0 counts as random: mode 7
    // shows the random title and the random panel.
    KivoGui::Group({.text = _mode >= 0 && _mode < static_cast<int>(ModeNames.size()) ? ModeNames[_mode] : ModeNames.back()});
    if (_mode != 0) {
        processRandomPanel();
    } else {
        processGridPanel();
        processGridPreview();
    }
    KivoGui::Separator();

    // Asked once and used for both buttons, which are therefore never enabled together. As long as
    // the last build can be undone, Build is disabled; as soon as there is a reason against
    // undoing, Build is offered and Undo is disabled with that reason as its tooltip.
    auto undoRefusal = getUndoRefusal();
    ImGui::BeginDisabled(!undoRefusal);
    if (KivoGui::Button("Build")) {
        actions.emplace_back([] { MultiplierWidget::get().onBuild(); });
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(undoRefusal.has_value());
    if (KivoGui::Button("Undo")) {
        actions.emplace_back([] { MultiplierWidget::get().onUndo(); });
    }
    ImGui::EndDisabled();
    if (undoRefusal) {
        KivoGui::Tooltip({.text = *undoRefusal});
    }
    // Comes after the fields and before the queued actions run, so a build clicked in this pass
    // already works with the corrected values.
    clampParameters();
}

// An empty result means that Undo is possible. The answer depends on the current selection data,
// so it can change from one pass to the next without a call to this widget.
std::optional<std::string> MultiplierWidget::getUndoRefusal() const
{
    return _undo.getRefusal(EditorState::get().getSelectionShallowData());
}

// Up to a million copies take seconds to build and to put into the world: both run as long work.
void MultiplierWidget::onBuild()
{
    // Taken once at the start, so the work, its progress text and its messages all speak of the
    // same mode.
    auto const isRandom = _mode != 0;
    std::string const title = isRandom ? "Random multiplication" : "Grid multiplication";
    // Carries results from the work to the closure that runs after it. Both closures share
    // ownership, so it lives until the last of them is gone. The source is the content before the
    // build, kept for Undo; the text about unplaced copies stays empty for a grid.
    struct Outcome
    {
        ContentDesc source;
        std::string unplacedCopies;
    };
    auto outcome = std::make_shared<Outcome>();
    LongWorkController::get().start(
        isRandom ? "Multiplying the selection at random places ..." : "Multiplying the selection in a grid ...",
        [outcome, isRandom, randomParameters = _randomParameters, gridParameters = _gridParameters](LongWorkProgress&) {
            auto facade = SimulationFacade::get();
            auto const& multiplier = DescMultiplierService::get();
            ContentDesc copies;
            // The multiplier refuses a result beyond its limit before it builds anything, and a selection or copies
            // without the memory for them are given up before they reach the world; the world stays as it is. A
            // refusal ends the work as its failure.
            try {
                outcome->source = facade->getSelectedSimulationData(true);
                if (isRandom) {
                    // The captured parameters are const inside the lambda, so a copy takes the
                    // world size, which is read from the facade when the work runs.
                    auto parameters = randomParameters;
                    parameters._worldSize = facade->getWorldSize();
                    auto result = multiplier.createRandomCopies(outcome->source, parameters);
                    copies = std::move(result._content);
                    // The number asked for goes in as well, since the result may hold fewer copies
                    // than that.
                    outcome->unplacedCopies = result.describeUnplacedCopies(parameters._number);
                } else {
                    copies = multiplier.createGridCopies(outcome->source, gridParameters);
                }
            } catch (std::bad_alloc const&) {
                // A shortage of main memory is turned into an error with the facade's own text, so
                // the completion closure can show it to the user.
                throw std::runtime_error(_SimulationFacade::EditMemoryShortageMessage);
            } catch (CudaMemoryAllocationException const& exception) {
                // A shortage of GPU memory arrives as a different exception type and is passed on
                // with the name of the operation for its message.
                refuseEditForRead(exception, "The multiplication");
            }
            // The only call here that changes the world. It comes after the copies are complete,
            // so a failure while reading or multiplying can't leave a half replaced selection.
            facade->replaceSelectedObjects(copies);
        },
        [this, outcome, title](std::optional<std::string> const& error) {
            // After a failure neither the selection data nor _undo is touched, so an earlier build
            // that was remembered stays as it was.
            if (error) {
                GenericMessageDialog::get().information(title, *error);
                return;
            }
            // Copies that found no place aren't a failure: the user is told, and the build is
            // still remembered for Undo.
            if (!outcome->unplacedCopies.empty()) {
                GenericMessageDialog::get().information(title, outcome->unplacedCopies);
            }
            // Refreshed because the selected objects have been replaced. The next getUndoRefusal
            // then works with the data of the copies instead of that of the objects they replaced.
            EditorState::get().updateSelection();
            // The source is moved, not copied, as it can be large and the outcome isn't used after
            // this.
            _undo.remember(std::move(outcome->source));
        });
}

void MultiplierWidget::onUndo()
{
    // Asked again although the button was enabled: the method is public, and the action runs later
    // than the check that enabled the button.
    if (auto refusal = getUndoRefusal()) {
        GenericMessageDialog::get().information("Undo multiplication", *refusal);
        return;
    }
    // Nothing changes the kept content while the work runs: no window runs meanwhile.
    LongWorkController::get().start(
        "Undoing the multiplication ...",
        [contentBefore = &_undo.getContentBefore()](LongWorkProgress&) { SimulationFacade::get()->replaceSelectedObjects(*contentBefore); },
        [this](std::optional<std::string> const& error) {
            // On an error the kept content stays in _undo, so it isn't lost and can serve another
            // attempt.
            if (error) {
                GenericMessageDialog::get().information("Undo multiplication", *error);
                return;
            }
            EditorState::get().updateSelection();
            // Drops the content only now, because the work closure holds a pointer to it rather
            // than a copy. Resetting earlier would pull it away from under the running work.
            _undo.reset();
        });
}

// The clicks set _mode directly instead of going through the action queue, since they change
// nothing but this member.
void MultiplierWidget::processModeToolbar()
{
    KivoGui::Toolbar(
        {.name = "Multiplier"},
        {
            KivoGuiToolbar::ToolbarButtonParameters{
                .text = EditorIcons::Grid, .description = ModeNames[0], .selected = _mode == 0, .onClick = [this] { _mode = 0; }},
            KivoGuiToolbar::ToolbarButtonParameters{
                .text = EditorIcons::Dice, .description = ModeNames[1], .selected = _mode == 1, .onClick = [this] { _mode = 1; }},
        });
}

void MultiplierWidget::processGridPanel()
{
    // EndTable may only be called when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("##grid", 3, ImGuiTableFlags_SizingStretchSame)) {
        return;
    }
    // The label column has a fixed width; the two value columns share the rest equally.
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed, scale(130));
    ImGui::TableSetupColumn("\xef\x81\xa1  Horizontal");
    ImGui::TableSetupColumn("\xef\x81\xa3  Vertical");
    ImGui::TableHeadersRow();
    auto& grid = _gridParameters;
    intField("Number of copies", grid._horizontalNumber, grid._verticalNumber);
    // The only row with a range, as a distance can't be negative. The increments below may have
    // either sign.
    floatField("Distance", "%.1f", grid._horizontalDistance, grid._verticalDistance, DistanceRange);
    floatField("Angle increment", "%.1f", grid._horizontalAngleInc, grid._verticalAngleInc);
    floatField("Velocity X increment", "%.2f", grid._horizontalVelXinc, grid._verticalVelXinc);
    floatField("Velocity Y increment", "%.2f", grid._horizontalVelYinc, grid._verticalVelYinc);
    floatField("Angular vel. increment", "%.1f", grid._horizontalAngularVelInc, grid._verticalAngularVelInc);
    ImGui::EndTable();
}

// Outlines the places of the copies with the bounding box of the selection. Angle and velocity
// increments aren't shown: the boxes are only shifted, never turned.
void MultiplierWidget::processGridPreview() const
{
    auto const& grid = _gridParameters;
    // Multiplied in 64 bits because two large counts overflow an int: 100000 * 100000 is 10
    // billion. The product includes the selection's own place, so 50 by 50 is still drawn and 51
    // by 50 isn't.
    if (static_cast<int64_t>(grid._horizontalNumber) * static_cast<int64_t>(grid._verticalNumber) > MaxPreviewPlaces) {
        return;
    }
    auto geometry = EditorState::get().getSelectionGeometry(true);
    auto const& viewport = Viewport::get();
    auto zoom = viewport.getZoomFactor();
    auto borderless = SimulationFacade::get()->getSimulationParameters().borderlessRendering.baseValue;
    // Only the centre goes through the world mapping. The corners are set relative to it, so the
    // box keeps its shape wherever the centre ends up in the view.
    auto center = viewport.mapWorldToViewPosition(geometry.centerPosition, borderless);
    auto margin = scale(3);
    // With the centre at world x = 100 and view x = 400, a minX of 90, zoom 2 and a margin of 3,
    // the left edge is 400 - 20 - 3 = 377. A maxX of 110 puts the right edge at 423.
    auto min = center + (RealVector2D{geometry.minX, geometry.minY} - geometry.centerPosition) * zoom - RealVector2D{margin, margin};
    auto max = center + (RealVector2D{geometry.maxX, geometry.maxY} - geometry.centerPosition) * zoom + RealVector2D{margin, margin};
    // The background list is drawn behind all ImGui windows, so the outlines never cover the
    // panel.
    auto* drawList = ImGui::GetBackgroundDrawList();
    auto color = GuiStyleService::get().colors().multiplierPreviewColor;
    for (int i = 0; i < grid._horizontalNumber; ++i) {
        for (int j = 0; j < grid._verticalNumber; ++j) {
            // Place 0, 0 is where the selection itself lies, so it needs no outline.
            if (i == 0 && j == 0) {
                continue;
            }
            // The distance runs from one copy to the same point of the next, not between their
            // edges. Column 2 at a distance of 50 and zoom 2 is shifted by 200 pixels; a distance
            // below the selection's width makes the boxes overlap.
            RealVector2D offset{static_cast<float>(i) * grid._horizontalDistance * zoom, static_cast<float>(j) * grid._verticalDistance * zoom};
            drawList->AddRect({min.x + offset.x, min.y + offset.y}, {max.x + offset.x, max.y + offset.y}, color, scale(2), 0, scale(1));
        }
    }
}

// Each minimum and maximum is edited on its own, so a pair can be in the wrong order for a moment;
// clampParameters settles that at the end of the same pass.
void MultiplierWidget::processRandomPanel()
{
    auto& random = _randomParameters;
    KivoGui::InputInt({.name = "Number of copies", .textWidth = RandomTextWidth, .range = std::pair{MinNumber, MaxNumber}}, random._number);
    KivoGui::InputFloat({.name = "Min angle", .step = 1.0f, .format = "%.1f", .textWidth = RandomTextWidth}, random._minAngle);
    KivoGui::InputFloat({.name = "Max angle", .step = 1.0f, .format = "%.1f", .textWidth = RandomTextWidth}, random._maxAngle);
    // Bounds the four linear velocity fields. The angles and angular velocities are given no
    // range.
    auto const& velocityRange = ValueBounds::VelocityComponent;
    KivoGui::InputFloat({.name = "Min velocity X", .step = 0.05f, .format = "%.2f", .textWidth = RandomTextWidth, .range = velocityRange}, random._minVelX);
    KivoGui::InputFloat({.name = "Max velocity X", .step = 0.05f, .format = "%.2f", .textWidth = RandomTextWidth, .range = velocityRange}, random._maxVelX);
    KivoGui::InputFloat({.name = "Min velocity Y", .step = 0.05f, .format = "%.2f", .textWidth = RandomTextWidth, .range = velocityRange}, random._minVelY);
    KivoGui::InputFloat({.name = "Max velocity Y", .step = 0.05f, .format = "%.2f", .textWidth = RandomTextWidth, .range = velocityRange}, random._maxVelY);
    KivoGui::InputFloat({.name = "Min angular velocity", .step = 0.1f, .format = "%.1f", .textWidth = RandomTextWidth}, random._minAngularVel);
    KivoGui::InputFloat({.name = "Max angular velocity", .step = 0.1f, .format = "%.1f", .textWidth = RandomTextWidth}, random._maxAngularVel);
    KivoGui::Checkbox({.name = "Overlapping check", .textWidth = RandomTextWidth}, &random._overlappingCheck);
}

// The fields say their own bounds while typed into; this guards the values read from the settings, and keeps
// each random maximum at least its minimum.
void MultiplierWidget::clampParameters()
{
    auto& grid = _gridParameters;
    auto& random = _randomParameters;
    // Only the lower ends are enforced here; the upper end of the counts is left to the fields and
    // to the ranges in init.
    grid._horizontalNumber = std::max(grid._horizontalNumber, MinNumber);
    grid._horizontalDistance = std::max(grid._horizontalDistance, 0.0f);
    grid._verticalNumber = std::max(grid._verticalNumber, MinNumber);
    grid._verticalDistance = std::max(grid._verticalDistance, 0.0f);
    random._number = std::max(random._number, MinNumber);
    // The maximum gives way, not the minimum: a minimum of 90 with a maximum of 45 becomes 90 to
    // 90. Lowering the minimum again doesn't bring the former maximum back.
    random._maxAngle = std::max(random._maxAngle, random._minAngle);
    random._maxVelX = std::max(random._maxVelX, random._minVelX);
    random._maxVelY = std::max(random._maxVelY, random._minVelY);
    random._maxAngularVel = std::max(random._maxAngularVel, random._minAngularVel);
}
