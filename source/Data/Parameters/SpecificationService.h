#pragma once

#include "Data/Parameters/LocationType.h"
#include "Data/Parameters/ParametersSpec.h"

enum class ColorDependence
{
    None = 0,    // one value
    Vector = 1,  // 10 values, one per colour
    Matrix = 2   // 100 values, one per ordered pair of colours, row by row
};

// Where an entry's value lies inside one record at one location. All pointers are null (and the colour
// dependence None) when the entry does not exist there. The pointers stay valid while the record lives.
template <typename T>
struct ValueRef
{
    T* value = nullptr;      // first of 1, 10 or 100 consecutive values
    T* baseValue = nullptr;  // the base value a layer overrides; for an enableable source value the value itself
    bool* enabled = nullptr;
    bool* pinned = nullptr;
    ColorDependence colorDependence = ColorDependence::None;
};

// Resolves specification entries to their storage. Every resolver fails with the check failure of
// LocationHelper when the order number belongs to no location.
class SpecificationService
{
public:
    static SpecificationService const& get();

    ValueRef<bool> getBoolRef(BoolMember const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<int> getIntRef(IntMember const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<float> getFloatRef(FloatMember const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<RealVector2D> getFloat2Ref(Float2Member const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<Char64> getChar64Ref(Char64Member const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<int> getAlternativeRef(AlternativeMember const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<FloatColorRGB> getColorPickerRef(ColorPickerMember const& member, SimulationParameters& parameters, int orderNumber) const;
    ValueRef<ColorTransitionRule> getColorTransitionRulesRef(ColorTransitionRulesMember const& member, SimulationParameters& parameters, int orderNumber) const;

    bool* getBaseMemberRef(ExpertToggleMember const& member, SimulationParameters& parameters) const;

    bool isAvailable(ParameterSpec const& spec, LocationType locationType) const;
    bool isGroupAvailable(ParameterGroupSpec const& groupSpec, LocationType locationType) const;

    int getNumValues(ColorDependence colorDependence) const;

private:
    SpecificationService() = default;
};
