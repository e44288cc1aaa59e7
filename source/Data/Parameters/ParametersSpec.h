#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Data/Parameters/SimulationParameters.h"

// The read-only description of every member of SimulationParameters. Generic code (clamping, copying
// locations, access by name, the parameter file, the editor) walks it instead of knowing the members, so a
// parameter added here is handled everywhere without further code.

using Char64 = char[64];

template <typename Wrapper>
using MemberRef = std::shared_ptr<Wrapper SimulationParameters::*>;

// Each alternative fixes the wrapper type and with it the locations where the value exists; the empty
// alternative exists nowhere.
using BoolMember = std::variant<
    std::monostate,
    MemberRef<BaseParameter<bool>>,
    MemberRef<BaseParameter<ColorVector<bool>>>,
    MemberRef<BaseParameter<ColorMatrix<bool>>>,
    MemberRef<LayerParameter<bool>>,
    MemberRef<SourceParameter<bool>>>;

using IntMember = std::variant<std::monostate, MemberRef<BaseParameter<int>>, MemberRef<BaseParameter<ColorVector<int>>>>;

using FloatMember = std::variant<
    std::monostate,
    MemberRef<BaseParameter<float>>,
    MemberRef<PinBaseParameter>,
    MemberRef<BaseParameter<ColorVector<float>>>,
    MemberRef<BaseLayerParameter<float>>,
    MemberRef<BaseLayerParameter<ColorVector<float>>>,
    MemberRef<BaseLayerParameter<ColorMatrix<float>>>,
    MemberRef<LayerParameter<float>>,
    MemberRef<SourceParameter<float>>,
    MemberRef<EnableableSourceParameter<float>>,
    MemberRef<PinnableSourceParameter<float>>>;

using Float2Member = std::variant<std::monostate, MemberRef<LayerParameter<RealVector2D>>, MemberRef<SourceParameter<RealVector2D>>>;

using Char64Member = std::variant<std::monostate, MemberRef<BaseParameter<Char64>>, MemberRef<LayerParameter<Char64>>, MemberRef<SourceParameter<Char64>>>;

using AlternativeMember = std::variant<
    std::monostate,
    MemberRef<BaseParameter<ColorVector<int>>>,
    MemberRef<LayerParameter<int>>,
    MemberRef<EnableableLayerParameter<int>>,
    MemberRef<SourceParameter<int>>>;

using ColorPickerMember = std::variant<
    std::monostate,
    MemberRef<BaseLayerParameter<FloatColorRGB>>,
    MemberRef<BaseParameter<ColorVector<FloatColorRGB>>>,
    MemberRef<SourceParameter<FloatColorRGB>>>;

using ColorTransitionRulesMember = std::variant<std::monostate, MemberRef<BaseLayerParameter<ColorVector<ColorTransitionRule>>>>;

using ExpertToggleMember = MemberRef<ExpertToggle>;

// Tag of a bound that is the size of the world the parameters are used in.
struct WorldSizeBound
{
    bool operator==(WorldSizeBound const&) const = default;
};

// What a bound stands for in a world of the given size; the clamping, the editor's sliders and the agents'
// ranges all resolve a world-size bound here: the larger extent for a number, the extent per axis for a point.
inline float resolveBound(std::variant<float, WorldSizeBound> const& bound, IntVector2D const& worldSize)
{
    if (std::holds_alternative<WorldSizeBound>(bound)) {
        return static_cast<float>(std::max(worldSize.x, worldSize.y));
    }
    return std::get<float>(bound);
}

inline RealVector2D resolveBound(std::variant<RealVector2D, WorldSizeBound> const& bound, IntVector2D const& worldSize)
{
    if (std::holds_alternative<WorldSizeBound>(bound)) {
        return {static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)};
    }
    return std::get<RealVector2D>(bound);
}

struct FloatGetterSetter
{
    float (*getter)(SimulationParameters const& parameters, int orderNumber) = nullptr;
    void (*setter)(float value, SimulationParameters& parameters, int orderNumber) = nullptr;

    bool operator==(FloatGetterSetter const&) const = default;
};

// Sets the member reference; the variant only accepts the wrapper types allowed for the kind.
#define KIVO_SPEC_MEMBER_SETTER(Spec) \
    template <typename Wrapper> \
    Spec& setMember(Wrapper SimulationParameters::*value) \
    { \
        member = std::make_shared<Wrapper SimulationParameters::*>(value); \
        return *this; \
    }

struct BoolSpec
{
    BoolMember member;
    // The value takes effect only where the renderer's device can trace rays; elsewhere the editor shows it
    // off and disabled.
    bool requiresRayTracing = false;

    KIVO_SPEC_MEMBER_SETTER(BoolSpec)
    BoolSpec& setRequiresRayTracing(bool value)
    {
        requiresRayTracing = value;
        return *this;
    }
    bool operator==(BoolSpec const&) const = default;
};

struct IntSpec
{
    IntMember member;
    int32_t min = 0;
    int32_t max = 0;
    bool logarithmic = false;
    bool infinity = false;  // no upper bound when clamping

    KIVO_SPEC_MEMBER_SETTER(IntSpec)
    IntSpec& setMin(int32_t value)
    {
        min = value;
        return *this;
    }
    IntSpec& setMax(int32_t value)
    {
        max = value;
        return *this;
    }
    IntSpec& setLogarithmic(bool value)
    {
        logarithmic = value;
        return *this;
    }
    IntSpec& setInfinity(bool value)
    {
        infinity = value;
        return *this;
    }
    bool operator==(IntSpec const&) const = default;
};

struct FloatSpec
{
    FloatMember member;
    std::optional<FloatGetterSetter> getterSetter;  // when set, the value is read and written through it
    FloatMember lowerBoundMember;                   // its value at the same location is a further lower bound
    std::variant<float, WorldSizeBound> min = 0.0f;
    std::variant<float, WorldSizeBound> max = 0.0f;
    bool logarithmic = false;
    std::string format = "%.3f";
    bool infinity = false;  // no upper bound when clamping

    KIVO_SPEC_MEMBER_SETTER(FloatSpec)
    FloatSpec& setMin(float value)
    {
        min = value;
        return *this;
    }
    FloatSpec& setMin(WorldSizeBound value)
    {
        min = value;
        return *this;
    }
    FloatSpec& setMax(float value)
    {
        max = value;
        return *this;
    }
    FloatSpec& setMax(WorldSizeBound value)
    {
        max = value;
        return *this;
    }
    FloatSpec& setLogarithmic(bool value)
    {
        logarithmic = value;
        return *this;
    }
    FloatSpec& setFormat(std::string const& value)
    {
        format = value;
        return *this;
    }
    FloatSpec& setInfinity(bool value)
    {
        infinity = value;
        return *this;
    }
    FloatSpec& setGetterSetter(FloatGetterSetter const& value)
    {
        getterSetter = value;
        return *this;
    }
    template <typename Wrapper>
    FloatSpec& setLowerBoundMember(Wrapper SimulationParameters::*value)
    {
        lowerBoundMember = std::make_shared<Wrapper SimulationParameters::*>(value);
        return *this;
    }
    bool operator==(FloatSpec const&) const = default;
};

struct Float2Spec
{
    Float2Member member;
    std::variant<RealVector2D, WorldSizeBound> min = RealVector2D{};
    std::variant<RealVector2D, WorldSizeBound> max = RealVector2D{};
    std::string format = "%.3f";
    bool mousePicker = false;  // a world position that may also be picked in the world view

    KIVO_SPEC_MEMBER_SETTER(Float2Spec)
    Float2Spec& setMin(RealVector2D const& value)
    {
        min = value;
        return *this;
    }
    Float2Spec& setMin(WorldSizeBound value)
    {
        min = value;
        return *this;
    }
    Float2Spec& setMax(RealVector2D const& value)
    {
        max = value;
        return *this;
    }
    Float2Spec& setMax(WorldSizeBound value)
    {
        max = value;
        return *this;
    }
    Float2Spec& setFormat(std::string const& value)
    {
        format = value;
        return *this;
    }
    Float2Spec& setMousePicker(bool value)
    {
        mousePicker = value;
        return *this;
    }
    bool operator==(Float2Spec const&) const = default;
};

struct Char64Spec
{
    Char64Member member;

    KIVO_SPEC_MEMBER_SETTER(Char64Spec)
    bool operator==(Char64Spec const&) const = default;
};

struct ParameterSpec;

// The member's int value is the index of the chosen alternative; each alternative carries the entries
// that belong to it.
struct AlternativeSpec
{
    using Alternatives = std::vector<std::pair<std::string, std::vector<ParameterSpec>>>;

    AlternativeMember member;
    Alternatives alternatives;

    KIVO_SPEC_MEMBER_SETTER(AlternativeSpec)
    AlternativeSpec& setAlternatives(Alternatives const& value);
    bool operator==(AlternativeSpec const&) const;
};

struct ColorPickerSpec
{
    ColorPickerMember member;

    KIVO_SPEC_MEMBER_SETTER(ColorPickerSpec)
    bool operator==(ColorPickerSpec const&) const = default;
};

struct ColorTransitionRulesSpec
{
    ColorTransitionRulesMember member;

    KIVO_SPEC_MEMBER_SETTER(ColorTransitionRulesSpec)
    bool operator==(ColorTransitionRulesSpec const&) const = default;
};

#undef KIVO_SPEC_MEMBER_SETTER

using ValueSpec = std::variant<BoolSpec, IntSpec, FloatSpec, Float2Spec, Char64Spec, AlternativeSpec, ColorPickerSpec, ColorTransitionRulesSpec>;

struct ParameterSpec
{
    std::string name;  // not unique: twins for layers and sources, and entries nested in different alternatives
    ValueSpec valueSpec = FloatSpec();
    bool visible = true;  // false: available nowhere, still clamped and stored
    std::optional<std::string> tooltip;

    ParameterSpec& setName(std::string const& value)
    {
        name = value;
        return *this;
    }
    ParameterSpec& setValueSpec(ValueSpec const& value)
    {
        valueSpec = value;
        return *this;
    }
    ParameterSpec& setTooltip(std::string const& value)
    {
        tooltip = value;
        return *this;
    }
    ParameterSpec& setVisible(bool value)
    {
        visible = value;
        return *this;
    }
    bool operator==(ParameterSpec const&) const = default;
};

struct ParameterGroupSpec
{
    std::string name;
    std::vector<ParameterSpec> parameters;
    std::optional<std::string> tooltip;
    ExpertToggleMember expertToggle;  // set for an expert group: its entries are shown only while it is on

    ParameterGroupSpec& setName(std::string const& value)
    {
        name = value;
        return *this;
    }
    ParameterGroupSpec& setParameters(std::vector<ParameterSpec> const& value)
    {
        parameters = value;
        return *this;
    }
    ParameterGroupSpec& setExpertToggle(ExpertToggle SimulationParameters::*value)
    {
        expertToggle = std::make_shared<ExpertToggle SimulationParameters::*>(value);
        return *this;
    }
    ParameterGroupSpec& setTooltip(std::string const& value)
    {
        tooltip = value;
        return *this;
    }
    bool operator==(ParameterGroupSpec const&) const = default;
};

struct ParametersSpec
{
    std::vector<ParameterGroupSpec> groups;

    bool operator==(ParametersSpec const&) const = default;
};

inline AlternativeSpec& AlternativeSpec::setAlternatives(Alternatives const& value)
{
    alternatives = value;
    return *this;
}

inline bool AlternativeSpec::operator==(AlternativeSpec const& other) const
{
    return member == other.member && alternatives == other.alternatives;
}
