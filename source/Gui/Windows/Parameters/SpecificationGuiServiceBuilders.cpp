/*
 * Draws one parameter row for a value kind, with one builder per alternative of the entry's value
 * spec. A builder unpacks its alternative, asks the specification service for pointers into both
 * parameter sets and passes them to a KivoGui widget, which writes through the pointers into the
 * current set. Where a value can depend on colors, the resolved color dependence picks the widget
 * or its mode. Two rows do more: a computed float goes through a getter and a setter, and a
 * switcher goes on to draw the entries of the selected alternative. State that outlives a frame
 * sits in the matrix dialog maps of the service and in the editor area's pick mode.
 */
#include <algorithm>

#include <imgui.h>

#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/SpecificationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/EditorArea.h"
#include "Gui/Widgets/KivoGui.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "SpecificationGuiService.h"

// The widget rows of the value kinds. Each builder resolves its entry in the current and in the reference
// parameters at the same location: the widget edits the first and reverts to the second.

namespace
{
    auto const RayTracingUnavailableReason =
        "Not available here: the Vulkan device of this computer cannot trace rays (it offers no ray queries, as Mesa's software driver "
        "lavapipe does not), so the simulation is rasterized.";

    // A null facade counts as no support, so the caller falls back to the greyed-out checkbox
    // instead of dereferencing it.
    bool isRayTracingSupported()
    {
        auto rendering = RenderingFacade::get();
        return rendering && rendering->isRayTracingSupported();
    }

    // One label width for all builders, so that the widgets of neighboring rows start in the same
    // column.
    auto constexpr TextWidth = 287.0f;
    auto constexpr MatrixDialogIdName = "colorMatrix";
    // The lower bound of 1 keeps the logarithmic duration scale away from zero.
    auto constexpr MinTransitionDuration = 1;
    auto constexpr MaxTransitionDuration = 10000000;

    // The builders pass the edited parameters, not the reference ones, so the swatches follow the
    // colors the user has set now.
    ColorVector<FloatColorRGB> getPalette(SimulationParameters const& parameters)
    {
        return parameters.customizationColors.baseValue;
    }

    // Views the values behind a pointer as a whole matrix without copying, so an edit in the
    // matrix widget lands directly in the parameters. The pointer must lead to the first of
    // MAX_COLORS * MAX_COLORS values stored without gaps, row after row.
    template <typename T>
    KivoGuiColorMatrix::Matrix<T>& asMatrix(T* firstValue)
    {
        return *reinterpret_cast<KivoGuiColorMatrix::Matrix<T>*>(firstValue);
    }

    // The counterpart of asMatrix for reference values: the widget gets its own copy. The source
    // must not be null and must hold the full matrix, as the element count is fixed and not
    // checked.
    template <typename T>
    ColorMatrix<T> copyMatrix(T const* firstValue)
    {
        ColorMatrix<T> result;
        // Both sides are one contiguous run: the value at row r and column c is number r *
        // MAX_COLORS + c.
        std::copy(firstValue, firstValue + MAX_COLORS * MAX_COLORS, &result.values[0][0]);
        return result;
    }

    // The return type is whatever resolveBound yields for the bound, which lets the scalar and the
    // two-component rows share this helper.
    template <typename Bound>
    auto getMaxBound(Bound const& bound)
    {
        // The facade is asked only for a bound that needs the world's size.
        auto worldSize = std::holds_alternative<WorldSizeBound>(bound) ? SimulationFacade::get()->getWorldSize() : IntVector2D{};
        return resolveBound(bound, worldSize);
    }
}

template <typename T>
ColorMatrixDialog<T>& SpecificationGuiService::getMatrixDialog(std::unordered_map<ImGuiID, ColorMatrixDialog<T>>& dialogs) const
{
    // GetID hashes the constant name together with ImGui's current ID stack, so one name gives a
    // separate dialog per ID scope. Two matrix rows of the same value type in the same scope would
    // share a dialog. The first access creates the entry, and the returned reference survives
    // later insertions because an unordered_map does not move its elements.
    return dialogs[ImGui::GetID(MatrixDialogIdName)];
}

// Chooses between three rows: the matrix, the greyed-out checkbox for missing ray tracing, and the
// normal checkbox. The matrix case is tested first and returns, so the ray tracing check applies
// only to the other two.
void SpecificationGuiService::createWidgetsForBoolSpec(
    ParameterSpec const& entry,
    bool,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    // Throws std::bad_variant_access if the entry holds another value kind, so the caller has to
    // pick the builder that fits the entry. The same holds for the other builders.
    auto const& boolSpec = std::get<BoolSpec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getBoolRef(boolSpec.member, parameters, orderNumber);
    auto origValue = specService.getBoolRef(boolSpec.member, origParameters, orderNumber);

    // Rows and columns are both customizations here, and the diagonal, where the two coincide, is
    // hidden.
    if (value.colorDependence == ColorDependence::Matrix) {
        KivoGui::CheckboxColorMatrixParameters matrixParameters{
            .name = entry.name,
            .textWidth = TextWidth,
            .colors = getPalette(parameters),
            .defaultValue = copyMatrix(origValue.value),
            .highlightText = filter.text,
            .tooltip = entry.tooltip,
            .rowLabel = "[customization]",
            .columnLabel = "[target customization]",
            .hideDiagonal = true};
        KivoGui::CheckboxColorMatrix(matrixParameters, asMatrix(value.value), getMatrixDialog(_boolMatrixDialogs));
        return;
    }
    // Shown off rather than as stored: the stored value is kept for a device that can trace rays.
    if (boolSpec.requiresRayTracing && !isRayTracingSupported()) {
        // The widget needs something to point at. This local takes that place and is dropped on
        // return, so nothing reaches the parameters.
        bool off = false;
        KivoGui::Checkbox(
            {.name = entry.name,
             .textWidth = TextWidth,
             .highlightText = filter.text,
             .tooltip = entry.tooltip.value_or("") + "\n\n" + RayTracingUnavailableReason,
             .disabled = true},
            &off);
        return;
    }
    // With a vector, the value pointers lead to the first of several values, one per color; the
    // colorDependence flag tells the widget so.
    KivoGui::CheckboxParameters checkboxParameters{
        .name = entry.name,
        .textWidth = TextWidth,
        .colorDependence = value.colorDependence == ColorDependence::Vector,
        .colors = getPalette(parameters),
        .defaultValue = origValue.value,
        .highlightText = filter.text,
        .tooltip = entry.tooltip};
    KivoGui::Checkbox(checkboxParameters, value.value);
}

// The bounds are plain numbers of the spec and need no resolving, unlike those of the float rows.
void SpecificationGuiService::createWidgetsForIntSpec(
    ParameterSpec const& entry,
    bool,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& intSpec = std::get<IntSpec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getIntRef(intSpec.member, parameters, orderNumber);
    auto origValue = specService.getIntRef(intSpec.member, origParameters, orderNumber);

    // The infinity option and the enabled flag go only to the slider below; the matrix widget for
    // integers takes neither.
    if (value.colorDependence == ColorDependence::Matrix) {
        KivoGui::InputIntColorMatrixParameters matrixParameters{
            .name = entry.name,
            .min = intSpec.min,
            .max = intSpec.max,
            .logarithmic = intSpec.logarithmic,
            .textWidth = TextWidth,
            .colors = getPalette(parameters),
            .defaultValue = copyMatrix(origValue.value),
            .highlightText = filter.text,
            .tooltip = entry.tooltip};
        KivoGui::InputIntColorMatrix(matrixParameters, asMatrix(value.value), getMatrixDialog(_intMatrixDialogs));
        return;
    }
    // defaultValue and defaultEnabledValue come from the reference parameters, but disabledValue
    // is the base value of the current ones.
    KivoGui::SliderIntParameters sliderParameters{
        .name = entry.name,
        .min = intSpec.min,
        .max = intSpec.max,
        .format = "%d",
        .logarithmic = intSpec.logarithmic,
        .infinity = intSpec.infinity,
        .textWidth = TextWidth,
        .colorDependence = value.colorDependence == ColorDependence::Vector,
        .colors = getPalette(parameters),
        .disabled = false,
        .defaultValue = origValue.value,
        .disabledValue = value.baseValue,
        .defaultEnabledValue = origValue.enabled,
        .highlightText = filter.text,
        .tooltip = entry.tooltip};
    KivoGui::SliderInt(sliderParameters, value.value, value.enabled);
}

// Handles three sources of a value: a matrix, a member edited in place, and a value computed by a
// getter and setter pair. The matrix case returns before the pair is looked at.
void SpecificationGuiService::createWidgetsForFloatSpec(
    ParameterSpec const& entry,
    bool enabled,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& floatSpec = std::get<FloatSpec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getFloatRef(floatSpec.member, parameters, orderNumber);
    auto origValue = specService.getFloatRef(floatSpec.member, origParameters, orderNumber);
    // The minimum must be a fixed number, or std::get throws; only the maximum may depend on the
    // world's size.
    auto min = std::get<float>(floatSpec.min);
    auto max = getMaxBound(floatSpec.max);

    if (value.colorDependence == ColorDependence::Matrix) {
        KivoGui::InputFloatColorMatrixParameters matrixParameters{
            .name = entry.name,
            .min = min,
            .max = max,
            .logarithmic = floatSpec.logarithmic,
            .format = floatSpec.format,
            .textWidth = TextWidth,
            .colors = getPalette(parameters),
            .defaultValue = copyMatrix(origValue.value),
            .highlightText = filter.text,
            .tooltip = entry.tooltip};
        // The base value is optional. copyMatrix would read through a null pointer, so without a
        // base disabledValue stays unset.
        if (value.baseValue) {
            matrixParameters.disabledValue = copyMatrix(value.baseValue);
        }
        KivoGui::InputFloatColorMatrix(matrixParameters, asMatrix(value.value), getMatrixDialog(_floatMatrixDialogs), value.enabled);
        return;
    }

    // A computed value (the base's radiation strength) is edited on a local copy and written by the setter.
    float computedValue = 0;
    float computedOrigValue = 0;
    auto const& getterSetter = floatSpec.getterSetter;
    // Both parameter sets go through the same getter, so that the value and its default are
    // comparable.
    if (getterSetter) {
        computedValue = getterSetter->getter(parameters, orderNumber);
        computedOrigValue = getterSetter->getter(origParameters, orderNumber);
    }
    // The default may point to a local of this method, which is enough because the widget is
    // called before the method returns.
    KivoGui::SliderFloatParameters sliderParameters{
        .name = entry.name,
        .min = min,
        .max = max,
        .format = floatSpec.format,
        .logarithmic = floatSpec.logarithmic,
        .infinity = floatSpec.infinity,
        .textWidth = TextWidth,
        .colorDependence = value.colorDependence == ColorDependence::Vector,
        .colors = getPalette(parameters),
        .disabled = !enabled,
        .defaultValue = getterSetter ? &computedOrigValue : origValue.value,
        .disabledValue = value.baseValue,
        .defaultEnabledValue = origValue.enabled,
        .highlightText = filter.text,
        .tooltip = entry.tooltip};
    // Even for a computed value, the enabled and pinned flags come from the resolved member and
    // are edited in place.
    auto changed = KivoGui::SliderFloat(sliderParameters, getterSetter ? &computedValue : value.value, value.enabled, value.pinned);
    // The setter runs only after an edit. Calling it every frame would send an untouched value
    // through getter and setter and could shift the parameters by rounding.
    if (getterSetter && changed) {
        getterSetter->setter(computedValue, parameters, orderNumber);
    }
}

// Has no color-dependent form: the reference value is dereferenced as a single vector, so it must
// not be null.
void SpecificationGuiService::createWidgetsForFloat2Spec(
    ParameterSpec const& entry,
    bool,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& float2Spec = std::get<Float2Spec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getFloat2Ref(float2Spec.member, parameters, orderNumber);
    auto origValue = specService.getFloat2Ref(float2Spec.member, origParameters, orderNumber);

    KivoGui::SliderFloat2Parameters sliderParameters{
        .name = entry.name,
        .min = std::get<RealVector2D>(float2Spec.min),
        .max = getMaxBound(float2Spec.max),
        .format = float2Spec.format,
        .textWidth = TextWidth,
        .defaultValue = *origValue.value,
        .highlightText = filter.text,
        .tooltip = entry.tooltip};
    // The pick mode belongs to the editor area and not to this row: it outlasts the frame, and
    // every row with a picker sees the same state. Without the picker, the three callbacks stay
    // unset.
    if (float2Spec.mousePicker) {
        sliderParameters.getMousePickerEnabledFunc = [] { return EditorArea::get().isPositionPickMode(); };
        sliderParameters.setMousePickerEnabledFunc = [](bool on) { EditorArea::get().setPositionPickMode(on); };
        sliderParameters.getMousePickerPositionFunc = [] { return EditorArea::get().getWorldPositionUnderMouse(); };
    }
    KivoGui::SliderFloat2(sliderParameters, value.value->x, value.value->y);
}

void SpecificationGuiService::createWidgetsForChar64Spec(
    ParameterSpec const& entry,
    bool,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& char64Spec = std::get<Char64Spec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getChar64Ref(char64Spec.member, parameters, orderNumber);
    auto origValue = specService.getChar64Ref(char64Spec.member, origParameters, orderNumber);

    // strnlen stops at the end of the buffer, because a text that fills it completely has no
    // terminator to stop at. A buffer that starts with "abc" and a zero gives a default of three
    // characters.
    KivoGui::InputTextParameters textParameters{
        .name = entry.name,
        .textWidth = TextWidth,
        .defaultValue = std::string(*origValue.value, strnlen(*origValue.value, sizeof(Char64))),
        .highlightText = filter.text,
        .tooltip = entry.tooltip};
    // The size is that of the whole buffer, so an edit cannot run past the member.
    KivoGui::InputText(textParameters, *value.value, sizeof(Char64));
}

// Draws the switcher and, indented below it, the entries of the selected alternative, which go
// through createWidgetsForGroup with the same location and filter.
void SpecificationGuiService::createWidgetsForAlternativeSpec(
    ParameterSpec const& entry,
    bool enabled,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& alternativeSpec = std::get<AlternativeSpec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getAlternativeRef(alternativeSpec.member, parameters, orderNumber);
    auto origValue = specService.getAlternativeRef(alternativeSpec.member, origParameters, orderNumber);

    // The names must keep the order of the alternatives, because the stored value is an index into
    // that list: 1 shows the second name and opens the second group of entries.
    std::vector<std::string> names;
    for (auto const& [name, entries] : alternativeSpec.alternatives) {
        names.emplace_back(name);
    }
    KivoGui::SwitcherParameters switcherParameters{
        .name = entry.name,
        .textWidth = TextWidth,
        .disabled = !enabled,
        .colorDependence = value.colorDependence == ColorDependence::Vector,
        .colors = getPalette(parameters),
        .values = names,
        .highlightText = filter.text,
        .tooltip = entry.tooltip};
    // A vector hands over the pointer to all reference values, a single selection just the one
    // value.
    if (value.colorDependence == ColorDependence::Vector) {
        switcherParameters.defaultValues = origValue.value;
    } else {
        switcherParameters.defaultValue = *origValue.value;
    }
    KivoGui::Switcher(switcherParameters, value.value, value.enabled);

    // Read again: the switcher may have changed the selection in this frame.
    auto const& selectedEntries = alternativeSpec.alternatives.at(*value.value).second;
    auto locationType = LocationHelper::get().getLocationType(orderNumber, parameters);
    // Availability depends on the kind of location. If no entry is available there, the method
    // stops before it opens an indent around nothing.
    auto anyAvailable = std::ranges::any_of(selectedEntries, [&](ParameterSpec const& subEntry) { return specService.isAvailable(subEntry, locationType); });
    if (!anyAvailable) {
        return;
    }
    KivoGui::BeginIndent();
    // The entries are editable only if the surrounding group is enabled and the switcher's own
    // toggle, where it has one, is on. With enabled true and the toggle off, the result is false.
    // Read after the switcher, it reflects a click of the same frame.
    auto subEntriesEnabled = enabled && (!value.enabled || *value.enabled);
    createWidgetsForGroup(selectedEntries, subEntriesEnabled, parameters, origParameters, orderNumber, filter);
    KivoGui::EndIndent();
}

void SpecificationGuiService::createWidgetsForColorPickerSpec(
    ParameterSpec const& entry,
    bool,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& colorPickerSpec = std::get<ColorPickerSpec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getColorPickerRef(colorPickerSpec.member, parameters, orderNumber);
    auto origValue = specService.getColorPickerRef(colorPickerSpec.member, origParameters, orderNumber);

    if (value.colorDependence == ColorDependence::Vector) {
        // The picker takes its defaults as a value, so the reference colors are copied, whereas
        // the current ones are viewed in place as a ColorVector and edited there.
        ColorVector<FloatColorRGB> origColors;
        std::copy(origValue.value, origValue.value + MAX_COLORS, origColors.values);
        KivoGui::ColorVectorPickerParameters pickerParameters{
            .name = entry.name, .textWidth = TextWidth, .defaultValue = origColors, .highlightText = filter.text, .tooltip = entry.tooltip};
        KivoGui::ColorVectorPicker(pickerParameters, *reinterpret_cast<ColorVector<FloatColorRGB>*>(value.value));
        return;
    }
    KivoGui::ColorPickerButtonParameters buttonParameters{
        .name = entry.name, .textWidth = TextWidth, .defaultValue = *origValue.value, .highlightText = filter.text, .tooltip = entry.tooltip};
    // The enabled pointer is null for a color that has no toggle; the default is then left unset.
    if (origValue.enabled) {
        buttonParameters.defaultEnabledValue = *origValue.enabled;
    }
    KivoGui::ColorPickerButton(buttonParameters, *value.value, value.enabled);
}

// Draws one row per source color. The rows edit the target color and the duration of their rule in
// place.
void SpecificationGuiService::createWidgetsForColorTransitionRulesSpec(
    ParameterSpec const& entry,
    bool,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& rulesSpec = std::get<ColorTransitionRulesSpec>(entry.valueSpec);
    auto const& specService = SpecificationService::get();
    auto value = specService.getColorTransitionRulesRef(rulesSpec.member, parameters, orderNumber);
    auto origValue = specService.getColorTransitionRulesRef(rulesSpec.member, origParameters, orderNumber);

    for (int color = 0; color < MAX_COLORS; ++color) {
        // Only the first row has a name, so without the color in the ID stack the widgets of the
        // rows could not be told apart by ImGui.
        ImGui::PushID(color);
        auto& rule = value.value[color];
        auto const& origRule = origValue.value[color];
        // Name and tooltip appear on the first row only, which makes the rows read as one
        // parameter.
        KivoGui::InputColorTransitionParameters ruleParameters{
            .name = color == 0 ? entry.name : std::string(),
            .textWidth = TextWidth,
            .colors = getPalette(parameters),
            .min = MinTransitionDuration,
            .max = MaxTransitionDuration,
            .logarithmic = true,
            .infinity = true,
            .defaultTargetColor = origRule.targetColor,
            .defaultDuration = origRule.duration,
            .highlightText = filter.text};
        if (color == 0) {
            ruleParameters.tooltip = entry.tooltip;
        }
        KivoGui::InputColorTransition(ruleParameters, color, &rule.targetColor, &rule.duration);
        ImGui::PopID();
    }
}
