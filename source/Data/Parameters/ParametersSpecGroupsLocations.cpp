/*
 * Builds the descriptions of parameters that belong to a place in the world: position and
 * movement, shape, and force field. Two kinds of owner share these groups, since some parameters
 * point to layer members and others to radiation source members. createLocationGroups calls the
 * three group helpers and returns their results; the force field helper in turn uses
 * forceFieldStrength for the strength entry of its field types. Choices with dependent settings
 * are expressed by an AlternativeSpec, which nests a parameter list under each option.
 */
#include "Data/Parameters/ParametersSpecGroups.h"

namespace
{
    using P = SimulationParameters;

    // The names "Position (x,y)" and "Velocity (x,y)" occur twice, first for the layer and then
    // for the radiation source. A name is thus not unique within the group; the member pointer
    // tells the entries apart.
    ParameterGroupSpec createLocationGroup()
    {
        // The upper limit of a position is a WorldSizeBound instead of a number, because the world
        // size is not known here. Velocities are signed, with -4 to 4 per axis, so that both
        // directions are possible: a velocity of (-4, 2) moves the center by 4 units against the x
        // axis and 2 units along the y axis per time step. Position and velocity entries of layer
        // and source have matching ranges and formats, so a change to one usually belongs in its
        // counterpart too.
        return ParameterGroupSpec()
            .setName("Location")
            .setParameters({
                ParameterSpec()
                    .setName("Position (x,y)")
                    .setValueSpec(Float2Spec()
                                      .setMember(&P::layerPosition)
                                      .setMin(RealVector2D{0.0f, 0.0f})
                                      .setMax(WorldSizeBound())
                                      .setFormat("%.2f")
                                      .setMousePicker(true))
                    .setTooltip("Center of the layer in world coordinates."),
                ParameterSpec()
                    .setName("Velocity (x,y)")
                    .setValueSpec(
                        Float2Spec().setMember(&P::layerVelocity).setMin(RealVector2D{-4.0f, -4.0f}).setMax(RealVector2D{4.0f, 4.0f}).setFormat("%.3f"))
                    .setTooltip("Velocity by which the layer moves through the world per time step."),
                ParameterSpec()
                    .setName("Position (x,y)")
                    .setValueSpec(Float2Spec()
                                      .setMember(&P::sourcePosition)
                                      .setMin(RealVector2D{0.0f, 0.0f})
                                      .setMax(WorldSizeBound())
                                      .setFormat("%.2f")
                                      .setMousePicker(true))
                    .setTooltip("Center of the radiation source in world coordinates."),
                ParameterSpec()
                    .setName("Velocity (x,y)")
                    .setValueSpec(
                        Float2Spec().setMember(&P::sourceVelocity).setMin(RealVector2D{-4.0f, -4.0f}).setMax(RealVector2D{4.0f, 4.0f}).setFormat("%.3f"))
                    .setTooltip("Velocity by which the radiation source moves through the world per time step."),
            });
    }

    // Describes the shape of a layer and that of a radiation source in one group. The two differ
    // in meaning: a layer has a core with full effect and a border around it, while a source has a
    // plain area in which particles are created and hence no fade-out entry.
    ParameterGroupSpec createShapeGroup()
    {
        // Radius and size are nested under the option they belong to, whereas the fade-out radius
        // stands beside the shape choice because it applies to both layer shapes. It adds to the
        // core: a circular layer with a core radius of 100 and a fade-out radius of 20 has full
        // effect up to 100 and none beyond 120. The option names reappear in the tooltips and must
        // be changed there as well.
        return ParameterGroupSpec().setName("Shape").setParameters({
            ParameterSpec()
                .setName("Shape")
                .setValueSpec(
                    AlternativeSpec()
                        .setMember(&P::layerShape)
                        .setAlternatives({
                            {"Circular",
                             {ParameterSpec()
                                  .setName("Core radius")
                                  .setValueSpec(FloatSpec().setMember(&P::layerCoreRadius).setMin(0.0f).setMax(WorldSizeBound()).setFormat("%.2f"))
                                  .setTooltip("Radius of the core area in which the layer takes full effect.")}},
                            {"Rectangular",
                             {ParameterSpec()
                                  .setName("Core size (width,height)")
                                  .setValueSpec(
                                      Float2Spec().setMember(&P::layerCoreSize).setMin(RealVector2D{0.0f, 0.0f}).setMax(WorldSizeBound()).setFormat("%.2f"))
                                  .setTooltip("Width and height of the core area in which the layer takes full effect.")}},
                        }))
                .setTooltip("Geometric shape of the layer.\n\uF054 Circular: the core is a disc around the center.\n\uF054 Rectangular: the core "
                            "is a rectangle around the center."),
            ParameterSpec()
                .setName("Fade-out radius")
                .setValueSpec(FloatSpec().setMember(&P::layerFadeoutRadius).setMin(0.0f).setMax(WorldSizeBound()).setFormat("%.2f"))
                .setTooltip("Width of the border area around the core in which the effect of the layer fades out to zero."),
            ParameterSpec()
                .setName("Shape")
                .setValueSpec(
                    AlternativeSpec()
                        .setMember(&P::sourceShape)
                        .setAlternatives({
                            {"Circular",
                             {ParameterSpec()
                                  .setName("Radius")
                                  .setValueSpec(FloatSpec().setMember(&P::sourceRadius).setMin(0.0f).setMax(WorldSizeBound()).setFormat("%.2f"))
                                  .setTooltip("Radius of the area in which the energy particles are created.")}},
                            {"Rectangular",
                             {ParameterSpec()
                                  .setName("Size (width, height)")
                                  .setValueSpec(
                                      Float2Spec().setMember(&P::sourceSize).setMin(RealVector2D{0.0f, 0.0f}).setMax(WorldSizeBound()).setFormat("%.2f"))
                                  .setTooltip("Width and height of the area in which the energy particles are created.")}},
                        }))
                .setTooltip("Geometric shape of the area in which the energy particles of this source are created.\n\uF054 Circular: a disc "
                            "around the center.\n\uF054 Rectangular: a rectangle around the center."),
        });
    }

    // Creates the "Strength" entry that the radial, central, linear and Perlin noise fields have
    // in common, so that range and format are defined once. The parameter type admits just members
    // of type LayerParameter<float>; a member of another type fails to compile.
    ParameterSpec forceFieldStrength(LayerParameter<float> SimulationParameters::*member, std::string const& tooltip)
    {
        // The same limits apply to all four field types, so widening the range here widens it for
        // each of them. Six decimals are used because useful strengths can be far below the
        // maximum of 0.5.
        return ParameterSpec()
            .setName("Strength")
            .setValueSpec(FloatSpec().setMember(member).setMin(0.0f).setMax(0.5f).setFormat("%.6f").setLogarithmic(true))
            .setTooltip(tooltip);
    }

    // First collects the settings of each field type in a local vector and then attaches these
    // vectors to the options of one AlternativeSpec.
    ParameterGroupSpec createForceFieldGroup()
    {
        // Orientation has two options with empty lists, as neither needs further settings. The
        // drift angle is relative to the tangent of the chosen rotation: 0 gives pure circling, 90
        // or -90 a purely radial force, and 180 a force against the chosen orientation.
        auto radial = std::vector<ParameterSpec>{
            ParameterSpec()
                .setName("Orientation")
                .setValueSpec(AlternativeSpec()
                                  .setMember(&P::radialForceFieldOrientation)
                                  .setAlternatives({
                                      {"Clockwise", {}},
                                      {"Counter clockwise", {}},
                                  }))
                .setTooltip("Direction of rotation of the radial force field.\n\uF054 Clockwise\n\uF054 Counter clockwise"),
            forceFieldStrength(&P::radialForceFieldStrength, "Strength of the rotational force around the center of the layer."),
            ParameterSpec()
                .setName("Drift angle")
                .setValueSpec(FloatSpec().setMember(&P::radialForceFieldDriftAngle).setMin(-180.0f).setMax(180.0f).setFormat("%.1f"))
                .setTooltip("Rotates the force away from the tangential direction. At 0 the objects only circle around the center, other values "
                            "additionally pull them inwards or outwards."),
        };
        // This field has no direction setting, since the center of the layer determines where the
        // force points. The strength is not the force at every point, because the force also
        // varies with the distance from the center.
        auto central = std::vector<ParameterSpec>{
            forceFieldStrength(
                &P::centralForceFieldStrength,
                "Strength of the force towards the center of the layer. The force is weak directly at the center, reaches its maximum a "
                "short distance away and decreases again further out."),
        };
        // The angle here is a direction in the world, unlike the drift angle of the radial field,
        // which is relative to the tangent. The range of -180 to 180 covers a full turn, and both
        // ends denote the same direction.
        auto linear = std::vector<ParameterSpec>{
            ParameterSpec()
                .setName("Angle")
                .setValueSpec(FloatSpec().setMember(&P::linearForceFieldAngle).setMin(-180.0f).setMax(180.0f).setFormat("%.1f"))
                .setTooltip("Direction in which the force acts."),
            forceFieldStrength(&P::linearForceFieldStrength, "Strength of the force. It is the same everywhere in the core area of the layer."),
        };
        // Strength, spatial size and temporal size are separate settings: the first scales the
        // force, the second sets the extent of the vortices and the third the pace of change. Both
        // sizes have a lower bound above 0, which keeps a structure of zero extent or duration out
        // of the range. With a temporal size of 1000, the field is completely renewed after 1000
        // time steps.
        auto perlinNoise = std::vector<ParameterSpec>{
            forceFieldStrength(&P::perlinForceFieldStrength, "Strength of the force that is derived from the noise field."),
            ParameterSpec()
                .setName("Spatial structure size")
                .setValueSpec(
                    FloatSpec().setMember(&P::perlinForceFieldSpatialStructureSize).setMin(0.1f).setMax(1000.0f).setFormat("%.0f").setLogarithmic(true))
                .setTooltip("Size of the spatial structures of the noise field. Larger values produce larger vortices."),
            ParameterSpec()
                .setName("Temporal structure size")
                .setValueSpec(
                    FloatSpec().setMember(&P::perlinForceFieldTemporalStructureSize).setMin(1.0f).setMax(1000000.0f).setFormat("%.0f").setLogarithmic(true))
                .setTooltip("Number of time steps after which the noise field is completely renewed. Larger values let it change more slowly."),
        };

        // "None" carries an empty list because a layer without a field has nothing to configure.
        // The named vectors must be complete before this point, as their contents go into the
        // options here. A further field type needs its own vector, an entry in this list and a
        // line in the tooltip.
        return ParameterGroupSpec()
            .setName("Force field")
            .setParameters({
                ParameterSpec()
                    .setName("Field type")
                    .setValueSpec(AlternativeSpec()
                                      .setMember(&P::forceFieldType)
                                      .setAlternatives({
                                          {"None", {}},
                                          {"Radial", radial},
                                          {"Central", central},
                                          {"Linear", linear},
                                          {"Perlin noise", perlinNoise},
                                      }))
                    .setTooltip("Force field that the layer exerts on all objects and energy particles inside it.\n\uF054 None: no force field.\n\uF054 "
                                "Radial: the objects circle around the center of the layer.\n\uF054 Central: the objects are drawn towards the center "
                                "of the layer.\n\uF054 Linear: a constant force acts in one direction.\n\uF054 Perlin noise: a noise field generates "
                                "a turbulent flow that changes over time."),
            });
    }
}

// Returns newly built groups by value on each call; the caller owns them and later changes to them
// do not affect other calls.
std::vector<ParameterGroupSpec> ParametersSpecGroups::createLocationGroups()
{
    // The order matches the one given in the header: Location, Shape, Force field.
    return {createLocationGroup(), createShapeGroup(), createForceFieldGroup()};
}
