/*
 * Checks the editors that are built from the parameter specification: which entries they show,
 * what a revert button writes, when values are clamped and how expert groups and unsupported
 * switches behave. The tests walk the specification at a base, a layer and a source location,
 * filter the editor down to one name, and then search the drawn text or click beside a label. To
 * make the current and the reference parameters differ, changeValue finds an entry's value with
 * resolve and alters it with changeOne. Since changeValue visits the whole variant, a new value
 * kind does not compile until it has a resolve overload and a way to be changed.
 */
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/SpecificationFilterService.h"
#include "Data/Parameters/SpecificationService.h"
#include "Gui/Windows/Parameters/SimulationParameterLayerWidget.h"
#include "Gui/Windows/Parameters/SimulationParametersBaseWidget.h"
#include "Gui/Windows/Parameters/SimulationParametersSourceWidgets.h"
#include "Gui/Windows/Parameters/SpecificationGuiService.h"
#include "ParameterDifferences.h"
#include "ParametersEditorTest.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    auto constexpr RevertIcon = "\uF0E2";
    auto constexpr ExpertPrefix = "Expert settings: ";

    // A place whose editor is tested. The order number has to fit the fixture's parameters, in
    // which the layer is at 1 and the source at 2; the description only serves failure messages.
    struct Location
    {
        char const* description;
        int orderNumber;
        LocationType type;
    };
    // Some tests pick an element by position, [0] for the base and [1] for the layer, so the order
    // matters.
    std::vector<Location> const Locations = {{"base", 0, LocationType::Base}, {"layer", 1, LocationType::Layer}, {"source", 2, LocationType::Source}};

    // Such an entry is shown disabled, without a revert button (its own test below).
    bool isDisabledOnThisDevice(ParameterSpec const& entry)
    {
        // For the other value kinds get_if gives null, and the entry then counts as enabled.
        auto boolSpec = std::get_if<BoolSpec>(&entry.valueSpec);
        return boolSpec && boolSpec->requiresRayTracing && !RenderingFacade::get()->isRayTracingSupported();
    }

    // Sets the toggle of each group that has one; groups without a toggle hold null there and are
    // passed over.
    void switchAllExpertGroupsOn(SimulationParameters& parameters)
    {
        for (auto const& group : SimulationParameters::getSpec().groups) {
            if (group.expertToggle) {
                *SpecificationService::get().getBaseMemberRef(group.expertToggle, parameters) = true;
            }
        }
    }

    // The changeOne overloads turn a value into a different one in place. The result should stay
    // within the specification, because the editor clamps what it writes and the parameters would
    // then differ in more than the reverted value.
    void changeOne(bool& value)
    {
        value = !value;
    }
    void changeOne(int& value)
    {
        value += 1;
    }
    // Steps by a quarter towards the other half, so that a value between 0 and 1 stays there: 0.75
    // becomes 0.5, and 0.5 becomes 0.75.
    void changeOne(float& value)
    {
        value += value > 0.5f ? -0.25f : 0.25f;
    }
    void changeOne(RealVector2D& value)
    {
        value.x += 7;
    }
    void changeOne(Char64& value)
    {
        value[0] = 'Q';
    }
    // Only red changes, and by at least 0.25: 0.5 becomes 0.75, and 1.0 becomes 0.25.
    void changeOne(FloatColorRGB& value)
    {
        value.r = value.r > 0.5f ? 0.25f : 0.75f;
    }
    // This makes a difference only if the duration was not 5 before.
    void changeOne(ColorTransitionRule& value)
    {
        value.duration = 5;
    }

    // The resolve overloads give the differently named getters one name, so that the generic
    // lambda in changeValue can pick the right one by the type of the spec. The result points into
    // the given parameters, so these must outlive it.
    ValueRef<bool> resolve(BoolSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getBoolRef(spec.member, parameters, orderNumber);
    }
    ValueRef<int> resolve(IntSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getIntRef(spec.member, parameters, orderNumber);
    }
    ValueRef<float> resolve(FloatSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getFloatRef(spec.member, parameters, orderNumber);
    }
    ValueRef<RealVector2D> resolve(Float2Spec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getFloat2Ref(spec.member, parameters, orderNumber);
    }
    ValueRef<Char64> resolve(Char64Spec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getChar64Ref(spec.member, parameters, orderNumber);
    }
    // An alternative is stored as an int, the index into the spec's list of alternatives.
    ValueRef<int> resolve(AlternativeSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getAlternativeRef(spec.member, parameters, orderNumber);
    }
    ValueRef<FloatColorRGB> resolve(ColorPickerSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getColorPickerRef(spec.member, parameters, orderNumber);
    }
    ValueRef<ColorTransitionRule> resolve(ColorTransitionRulesSpec const& spec, SimulationParameters& parameters, int orderNumber)
    {
        return SpecificationService::get().getColorTransitionRulesRef(spec.member, parameters, orderNumber);
    }

    // Switches the entry's override at the location on (the widget then shows the value itself) and, unless
    // only that is asked, changes its first value. False when the entry has no editable value there.
    bool changeValue(ParameterSpec const& entry, SimulationParameters& parameters, int orderNumber, bool switchOnOnly = false)
    {
        return std::visit(
            [&](auto const& valueSpec) {
                using Spec = std::decay_t<decltype(valueSpec)>;
                auto ref = resolve(valueSpec, parameters, orderNumber);
                // Only the float spec is asked for a getter and setter, hence the compile-time
                // branch. Such an entry is left alone and reported as not editable.
                if constexpr (std::is_same_v<Spec, FloatSpec>) {
                    if (valueSpec.getterSetter) {
                        return false;
                    }
                }
                // A null value means that the entry has nothing to edit at this location.
                if (!ref.value) {
                    return false;
                }
                // Entries without an override switch have null here.
                if (ref.enabled) {
                    *ref.enabled = true;
                }
                // The caller uses this for the reference, which needs the override on but its
                // value unchanged.
                if (switchOnOnly) {
                    return true;
                }
                // The index wraps around and so stays valid: with three alternatives, 2 becomes 0.
                if constexpr (std::is_same_v<Spec, AlternativeSpec>) {
                    *ref.value = (*ref.value + 1) % static_cast<int>(valueSpec.alternatives.size());
                } else if constexpr (std::is_same_v<Spec, BoolSpec>) {
                    // A matrix's first cell lies on the hidden diagonal.
                    changeOne(ref.value[ref.colorDependence == ColorDependence::Matrix ? 1 : 0]);
                } else {
                    // The value may be the first of several, for instance one per colour. Changing
                    // one cell is enough to make the entry differ from the reference.
                    changeOne(ref.value[0]);
                }
                return true;
            },
            entry.valueSpec);
    }

    int countAvailableEntries(std::vector<ParameterSpec> const& entries, LocationType locationType)
    {
        auto result = 0;
        for (auto const& entry : entries) {
            if (!SpecificationService::get().isAvailable(entry, locationType)) {
                continue;
            }
            ++result;
        }
        return result;
    }

    // True when the name, used as filter, keeps no other entry at the location type, so that its label is found.
    bool isOnlyEntryOfItsName(ParameterSpec const& entry, LocationType locationType)
    {
        // This is the same kind of filter the tests hand to the editors. The count runs over all
        // groups, since a match in another group would make the label just as ambiguous.
        auto filtered = SpecificationFilterService::get().filterSpec(SimulationParameters::getSpec(), ParametersFilter{entry.name});
        auto count = 0;
        for (auto const& group : filtered.groups) {
            count += countAvailableEntries(group.parameters, locationType);
        }
        return count == 1;
    }
}

class SpecificationGuiServiceTests : public ParametersEditorTest
{
protected:
    void SetUp() override
    {
        ParametersEditorTest::SetUp();
        // Entries of an expert group are drawn only while its toggle is on, so the walk over the
        // whole specification would otherwise miss them.
        switchAllExpertGroupsOn(facade->parameters);
        settleParameters();
    }

    // Creates the editor that belongs to the location's type; whatever is neither base nor layer
    // gets the source editor.
    std::shared_ptr<_LocationWidget> createWidget(Location const& location)
    {
        std::shared_ptr<_LocationWidget> result;
        switch (location.type) {
        case LocationType::Base:
            result = std::make_shared<_SimulationParametersBaseWidget>();
            break;
        case LocationType::Layer:
            result = std::make_shared<_SimulationParameterLayerWidget>();
            break;
        default:
            result = std::make_shared<_SimulationParametersSourceWidgets>();
            break;
        }
        // The widget is told its location by order number, and it has to know it before it is
        // drawn.
        result->setLocationIndex(location.orderNumber);
        return result;
    }

    // The revert button stands directly left of the label of its row.
    void clickRevertButtonOf(std::string const& label)
    {
        auto labelRect = drawnText().find(label);
        // A failed assertion leaves only this helper, not the calling test, which then goes on
        // without a click.
        ASSERT_TRUE(labelRect) << "'" << label << "' is not shown; the frame drew:\n" << drawnText().describe();
        auto const& style = ImGui::GetStyle();
        // The button is taken as a square with the height of a frame. With a label at 300, a
        // spacing of 8 and a frame height of 20, its centre lies at 300 - 8 - 10 = 282.
        auto buttonCenterX = labelRect->first.x - style.ItemSpacing.x - ImGui::GetFrameHeight() / 2;
        clickAt({buttonCenterX, (labelRect->first.y + labelRect->second.y) / 2});
        // Shows that a revert button is drawn at all, though not in which row.
        ASSERT_TRUE(drawnText().contains(RevertIcon));
    }

    void drawLocationEditor(std::shared_ptr<_LocationWidget> const& widget, ParametersFilter const& filter)
    {
        // The lambda holds its own copies of the pointer and the filter, so a caller may pass
        // temporaries; the widget lives as long as this content is drawn.
        drawInWindow([widget, filter] { widget->process(filter); });
    }
};

TEST_F(SpecificationGuiServiceTests, everyEntryOfTheSpecificationIsShownUnderItsGroupWhereverItExists)
{
    auto const& specService = SpecificationService::get();
    for (auto const& location : Locations) {
        auto widget = createWidget(location);
        for (auto const& group : SimulationParameters::getSpec().groups) {
            // The label of a group with a toggle carries the expert prefix, and the text has to
            // match including it.
            auto groupLabel = group.expertToggle ? ExpertPrefix + group.name : group.name;
            for (auto const& entry : group.parameters) {
                if (!specService.isAvailable(entry, location.type)) {
                    continue;
                }
                drawLocationEditor(widget, ParametersFilter{entry.name});
                runFrame();
                EXPECT_TRUE(drawnText().contains(entry.name))
                    << "'" << entry.name << "' of group '" << group.name << "' is not shown at the " << location.description << "; the frame drew:\n"
                    << drawnText().describe();
                EXPECT_TRUE(drawnText().contains(groupLabel)) << "group '" << groupLabel << "' is not shown at the " << location.description;

                // The alternatives widget shows the chosen alternative's name; a text entry its text.
                auto parameters = facade->parameters;
                // The getters return references that can be written through, so they work on a
                // copy rather than on the facade's parameters.
                if (auto alternativeSpec = std::get_if<AlternativeSpec>(&entry.valueSpec)) {
                    auto ref = specService.getAlternativeRef(alternativeSpec->member, parameters, location.orderNumber);
                    auto const& chosen = alternativeSpec->alternatives.at(*ref.value).first;
                    EXPECT_TRUE(drawnText().contains(chosen)) << "'" << entry.name << "' does not show its alternative '" << chosen << "'";
                }
                if (auto char64Spec = std::get_if<Char64Spec>(&entry.valueSpec)) {
                    auto ref = specService.getChar64Ref(char64Spec->member, parameters, location.orderNumber);
                    EXPECT_TRUE(drawnText().contains(*ref.value)) << "'" << entry.name << "' does not show its text '" << *ref.value << "'";
                }
            }
        }
    }
    // The message is built only when the expectation fails, so front() is not reached while the
    // list is empty.
    EXPECT_TRUE(facade->writes.empty()) << "drawing alone wrote the parameters:\n"
                                        << describeDifferences(facade->writes.front().parameters, facade->referenceParameters);
}

// One entry per value kind and location: make its current value differ from the reference, click its revert
// button; the editor then writes parameters equal to the reference, so that exactly this value changed.
TEST_F(SpecificationGuiServiceTests, revertingAnEntryOfEachValueKindWritesBackExactlyThatValue)
{
    auto const& specService = SpecificationService::get();
    for (auto const& location : Locations) {
        // Both lists are indexed by the position of the kind in the variant and start anew for
        // each location.
        std::vector<bool> kindDone(std::variant_size_v<ValueSpec>, false);
        std::vector<bool> kindExists(std::variant_size_v<ValueSpec>, false);
        kindDone[7] = true;  // the ten colour transition rules have a revert button each
        for (auto const& group : SimulationParameters::getSpec().groups) {
            for (auto const& entry : group.parameters) {
                auto kind = entry.valueSpec.index();
                // Noted before an entry can be skipped, so that a kind whose entries are all
                // skipped fails in the check at the end instead of going unnoticed.
                kindExists[kind] = kindExists[kind] || specService.isAvailable(entry, location.type);
                // One entry per kind is enough. Passed over are expert groups, entries missing at
                // this location, names that match more than one row, and switches this device
                // shows disabled.
                if (kindDone[kind] || group.expertToggle || !specService.isAvailable(entry, location.type) || !isOnlyEntryOfItsName(entry, location.type)
                    || isDisabledOnThisDevice(entry)) {
                    continue;
                }
                // Not every widget's revert switches an override back off: the reference has it on as well.
                if (!changeValue(entry, facade->referenceParameters, location.orderNumber, true)) {
                    continue;
                }
                // Starting from the reference makes this entry the only difference. The reference
                // keeps the overrides switched on for earlier kinds, which does no harm because
                // both sides share them.
                auto changed = facade->referenceParameters;
                changeValue(entry, changed, location.orderNumber);
                kindDone[kind] = true;
                SCOPED_TRACE("'" + entry.name + "' at the " + location.description);
                facade->parameters = changed;
                // Writes of the previous entry must not count for this one.
                facade->writes.clear();

                auto widget = createWidget(location);
                drawLocationEditor(widget, ParametersFilter{entry.name});
                runFrames(2);
                clickRevertButtonOf(entry.name);
                runFrame();

                // Has to stop the test on failure, since the lines below read the first write.
                ASSERT_EQ(1, facade->writes.size()) << drawnText().describe();
                EXPECT_TRUE(facade->writes.front().parameters == facade->referenceParameters)
                    << describeDifferences(facade->writes.front().parameters, facade->referenceParameters);
                // The simulation is paused, so nothing has moved since the editor read the parameters.
                EXPECT_EQ(SimulationParametersUpdateConfig_All, facade->writes.front().updateConfig);
            }
        }
        for (size_t kind = 0; kind < kindDone.size(); ++kind) {
            // A kind that does not exist at this location is not asked for.
            if (kindExists[kind]) {
                EXPECT_TRUE(kindDone[kind]) << "no entry of value kind " << kind << " was tried at the " << location.description;
            }
        }
    }
}

TEST_F(SpecificationGuiServiceTests, valuesOutsideTheSpecificationAreClampedOnlyWhenSomethingIsWritten)
{
    facade->parameters.glow.baseValue = 7.0f;  // the specification allows 0 to 1
    // Gives the opacity a value other than its reference, so that its row has a revert button to
    // click.
    facade->parameters.layerOpacity.layerValues[0] = 0.5f;
    auto base = createWidget(Locations[0]);
    drawLocationEditor(base, ParametersFilter{"Glow"});
    runFrames(3);
    EXPECT_TRUE(facade->writes.empty()) << "an untouched editor wrote a clamped value";

    drawLocationEditor(createWidget(Locations[1]), ParametersFilter{"Opacity"});
    runFrames(2);
    clickRevertButtonOf("Opacity");
    runFrame();
    ASSERT_EQ(1, facade->writes.size());
    // The click concerned only the layer's opacity, yet the base's glow went from 7 to 1: clamping
    // covers the whole set that is written, not just the edited value.
    EXPECT_EQ(1.0f, facade->writes.front().parameters.glow.baseValue);
    EXPECT_EQ(facade->referenceParameters.layerOpacity.layerValues[0], facade->writes.front().parameters.layerOpacity.layerValues[0]);
}

TEST_F(SpecificationGuiServiceTests, anExpertGroupIsShownWithItsPrefixOnlyWhileItsToggleIsOn)
{
    auto base = createWidget(Locations[0]);
    drawLocationEditor(base, ParametersFilter{"Object color transition rules"});
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Expert settings: Object color transition rules")) << drawnText().describe();

    // Changed behind the editor's back; the next frame has to notice it and drop the whole group.
    facade->parameters.colorTransitionRulesToggle.value = false;
    runFrame();
    EXPECT_FALSE(drawnText().contains("Object color transition rules"));

    // The expert pane's checkbox switches it on again; the pane's caller writes it back.
    setContent({});
    drawInWindow([this] {
        // The pane edits these copies, and nothing reaches the facade unless the comparison below
        // finds a change.
        auto parameters = facade->getSimulationParameters();
        auto reference = facade->getReferenceSimulationParameters();
        SpecificationGuiService::get().createWidgetsForExpertToggles(parameters, reference);
        if (!(parameters == facade->parameters)) {
            facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
        }
    });
    runFrames(2);
    // The toggle is off while its reference is on, so reverting it switches the group on again.
    clickRevertButtonOf("Object color transition rules");
    runFrame();
    EXPECT_TRUE(facade->parameters.colorTransitionRulesToggle.value);
    drawLocationEditor(base, ParametersFilter{"Object color transition rules"});
    runFrame();
    EXPECT_TRUE(drawnText().contains("Expert settings: Object color transition rules"));
}

// The tests' renderer (lavapipe) cannot trace rays: the switch is shown off, neither it nor a revert button can
// change anything, and the stored value is kept for a device that can trace rays.
TEST_F(SpecificationGuiServiceTests, hardwareRayTracingIsShownOffAndDisabledWhereTheDeviceCannotTraceRays)
{
    // On a device that can trace rays the switch would be enabled, and the expectations below
    // would not apply.
    ASSERT_FALSE(RenderingFacade::get()->isRayTracingSupported());
    facade->parameters.hardwareRayTracing.baseValue = true;
    facade->writes.clear();
    drawLocationEditor(createWidget(Locations[0]), ParametersFilter{"Hardware ray tracing"});
    runFrames(2);
    auto labelRect = drawnText().find("Hardware ray tracing");
    ASSERT_TRUE(labelRect) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains(RevertIcon));

    auto const& style = ImGui::GetStyle();
    // Clicks where the revert button would stand. clickRevertButtonOf does not fit here, because
    // it expects a revert icon to be drawn.
    clickAt({labelRect->first.x - style.ItemSpacing.x - ImGui::GetFrameHeight() / 2, (labelRect->first.y + labelRect->second.y) / 2});
    runFrames(2);
    EXPECT_TRUE(facade->writes.empty());
    EXPECT_TRUE(facade->parameters.hardwareRayTracing.baseValue);
}
