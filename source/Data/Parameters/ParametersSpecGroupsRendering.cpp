/*
 * Describes the general, visualization and external energy settings, each as a label, value
 * specification and tooltip bound to a field of SimulationParameters.
 * createRenderingAndEnergyGroups is the entry point: it calls the three helpers in the anonymous
 * namespace and returns their groups in one vector. The entries only describe values and neither
 * render nor move energy. Several of them work together, and their tooltips explain the link: the
 * light settings of a source matter under hardware ray tracing, and the inflow, backflow and limit
 * settings all act on the same external energy pool.
 */
#include "Data/Parameters/ParametersSpecGroups.h"

namespace
{
    using P = SimulationParameters;

    // Gathers the identifying entries of three different things: the project, a layer and a
    // radiation source. That is why three name fields stand side by side, each bound to its own
    // member. Opacity belongs to layers and the relative strength to sources. The label "Relative
    // strength" is also used in the radiation group for the share of the base, so a label alone
    // does not identify a parameter across groups; the member does.
    ParameterGroupSpec createGeneralGroup()
    {
        // The strength of a source uses the same radiationStrengthGetterSetter as the base
        // strength, because both are shares of one total of 1. With the base at 0.4 and two
        // sources at 0.35 and 0.25 the total is reached, so raising one source to 0.45 means that
        // the others must give up 0.1 together. Binding the member without the getter and setter
        // would let one share change while the rest stay as they are. The share also scales the
        // external inflow: an inflow of 1000 and a share of 0.35 give this source 350 per time
        // step.
        return ParameterGroupSpec().setName("General").setParameters({
            ParameterSpec()
                .setName("Project name")
                .setValueSpec(Char64Spec().setMember(&P::projectName))
                .setTooltip("Name of the project. It is stored together with the simulation."),
            ParameterSpec()
                .setName("Layer name")
                .setValueSpec(Char64Spec().setMember(&P::layerName))
                .setTooltip("Name of this layer. A layer can locally override the base parameters and exert force fields."),
            ParameterSpec().setName("Source name").setValueSpec(Char64Spec().setMember(&P::sourceName)).setTooltip("Name of this radiation source."),
            ParameterSpec()
                .setName("Opacity")
                .setValueSpec(FloatSpec().setMember(&P::layerOpacity).setMin(0.0f).setMax(1.0f))
                .setTooltip("Layers can overwrite basic parameters and exert force fields. The opacity is specified with this parameter between 0 "
                            "and 1. A value of 1 means that parameters in the core area of the layer can be completely overwritten, while a value "
                            "of 0 means that the layer has no effect."),
            ParameterSpec()
                .setName("Relative strength")
                .setValueSpec(FloatSpec()
                                  .setMember(&P::sourceRelativeStrength)
                                  .setMin(0.0f)
                                  .setMax(1.0f)
                                  .setGetterSetter(ParametersSpecGroups::radiationStrengthGetterSetter()))
                .setTooltip("Energy that cells release, for example through radiation, energy costs or decay, is emitted as energy particles. A "
                            "part of them is created directly next to the cell, the rest in the radiation sources. This parameter determines the "
                            "fraction that is created in this radiation source. It also scales the external energy inflow for this source. The "
                            "relative strengths of all radiation sources and of the base add up to 1."),
        });
    }

    // Combines settings with different reach: colors and coloring for the whole picture, switches
    // for overlays such as grid lines and the reference frame, light settings of a radiation
    // source, and the force field display of a layer. Hardware ray tracing is the only entry
    // marked with setRequiresRayTracing. Fluid illumination, light brightness and shadow strength
    // also refer to ray tracing, but only in their tooltips, so these texts are what tells the
    // user why such a setting shows no effect while the simulation is rasterized.
    ParameterGroupSpec createVisualizationGroup()
    {
        return ParameterGroupSpec()
            .setName("Visualization")
            .setParameters({
                ParameterSpec()
                    .setName("Background color")
                    .setValueSpec(ColorPickerSpec().setMember(&P::backgroundColor))
                    .setTooltip("Color of the empty background of the world. A layer is only tinted with its background color if it is activated. "
                                "Otherwise, the layer leaves the background unchanged apart from the height map of its force field."),
                ParameterSpec()
                    .setName("Customization colors")
                    .setValueSpec(ColorPickerSpec().setMember(&P::customizationColors))
                    .setTooltip("Defines the 10 customization colors. They are used to render the objects and appear in all color selections."),
                ParameterSpec()
                    .setName("Object coloring")
                    .setValueSpec(AlternativeSpec()
                                      .setMember(&P::objectColoring)
                                      .setAlternatives({
                                          {"Energy", {}},
                                          {"Customization", {}},
                                          {"Lineage + Customization", {}},
                                          {"Lineage", {}},
                                          {"Creature", {}},
                                      }))
                    .setTooltip("Here, one can set how the objects are to be colored during rendering. The brightness always follows the energy of "
                                "the object.\n\n"
                                "\uF054 Energy: No own color is used, so the objects are displayed in grayscale. The more energy an object has, the "
                                "brighter it is.\n\n"
                                "\uF054 Customization: Each object is displayed in its customization color.\n\n"
                                "\uF054 Lineage + Customization: Like 'Customization', but the hue is shifted slightly depending on the lineage. "
                                "Creatures of the same lineage therefore keep a common basic color and can still be distinguished.\n\n"
                                "\uF054 Lineage: Each lineage is assigned its own color.\n\n"
                                "\uF054 Creature: Each creature is assigned its own color.\n\n"
                                "The last three options evaluate the creature of a cell. All other objects are displayed in their customization color."),
                ParameterSpec()
                    .setName("Glow")
                    .setValueSpec(FloatSpec().setMember(&P::glow).setMin(0.0f).setMax(1.0f))
                    .setTooltip("Controls the bloom effect intensity. At 0, no glow is applied. At 1, maximum glow is applied."),
                ParameterSpec()
                    .setName("Hardware ray tracing")
                    .setValueSpec(BoolSpec().setMember(&P::hardwareRayTracing).setRequiresRayTracing(true))
                    .setTooltip("If activated and supported by the GPU, the simulation is rendered with hardware ray tracing. The cells and the "
                                "radiation sources then light the fluids and cast shadows. If deactivated, the simulation is rasterized, which requires "
                                "less GPU time."),
                ParameterSpec()
                    .setName("Fluid illumination")
                    .setValueSpec(FloatSpec().setMember(&P::fluidIllumination).setMin(0.0f).setMax(1.0f))
                    .setTooltip("With hardware ray tracing, the cells light the surrounding fluids in their colors. This parameter controls the "
                                "strength of this light. At 0, the fluids are not lit by the cells. At 1, they are lit most strongly."),
                ParameterSpec()
                    .setName("Borderless rendering")
                    .setValueSpec(BoolSpec().setMember(&P::borderlessRendering))
                    .setTooltip("If activated, the simulation is rendered periodically in the view port."),
                ParameterSpec()
                    .setName("Grid lines")
                    .setValueSpec(BoolSpec().setMember(&P::gridLines))
                    .setTooltip("This option draws a suitable grid in the background depending on the zoom level."),
                ParameterSpec()
                    .setName("Mark reference domain")
                    .setValueSpec(BoolSpec().setMember(&P::markReferenceDomain))
                    .setTooltip("This option draws a frame around the reference domain of the world. It is helpful with borderless rendering, where "
                                "the world is repeated periodically in the view port."),
                ParameterSpec()
                    .setName("Show radiation center")
                    .setValueSpec(BoolSpec().setMember(&P::showRadiationCenter))
                    .setTooltip("If activated, the area of the radiation source is highlighted in the background."),
                ParameterSpec()
                    .setName("Light color")
                    .setValueSpec(ColorPickerSpec().setMember(&P::sourceLightColor))
                    .setTooltip("Color of the light of the radiation source. The highlighted area of the radiation source takes this color as well."),
                ParameterSpec()
                    .setName("Light brightness")
                    .setValueSpec(FloatSpec().setMember(&P::sourceLightBrightness).setMin(0.0f).setMax(1.0f))
                    .setTooltip("With hardware ray tracing, the area of the radiation source shines. Its light illuminates the objects and fluids "
                                "around it and appears as columns of light in a faint haze. The objects on the way cast shadows, which become softer "
                                "the farther they fall. This parameter sets the brightness that the light approaches close to the source. At 0, the "
                                "source does not shine."),
                ParameterSpec()
                    .setName("Light range")
                    .setValueSpec(FloatSpec().setMember(&P::sourceLightRange).setMin(1.0f).setMax(1000.0f).setFormat("%.0f"))
                    .setTooltip("Distance from the area of the radiation source up to which its light reaches. The light fades out smoothly towards "
                                "this distance."),
                ParameterSpec()
                    .setName("Shadow strength")
                    .setValueSpec(FloatSpec().setMember(&P::sourceShadowStrength).setMin(0.0f).setMax(1.0f))
                    .setTooltip("With hardware ray tracing, this parameter sets how much of the light of the radiation source is blocked by the "
                                "objects and fluids on its way. At 1, the light does not penetrate them and they cast full shadows. At 0, the light "
                                "penetrates them completely and they cast no shadows. In between, the corresponding share of the light passes through "
                                "unshaded."),
                ParameterSpec()
                    .setName("Show force field")
                    .setValueSpec(BoolSpec().setMember(&P::showForceField))
                    .setTooltip("If activated, the background color of the layer is darkened according to the height map of its force field. The "
                                "higher the value in the height map, the darker the background."),
            });
    }

    // Describes the cycle of the external energy pool. Energy leaves it through three inflows, for
    // constructors, spawning points and sources, and returns through the backflow as long as the
    // pool is below its limit. The inflows for constructors and spawning points are upper limits
    // per request, whereas the inflow for sources is an amount per time step, which explains its
    // much larger range of up to 10000 instead of 50. The threshold factor and the restriction to
    // the first offspring narrow down which constructors may draw from the pool at all.
    ParameterGroupSpec createGuidedEnergySupplyGroup()
    {
        // If the pool holds 30 and two constructors request 50 and 10, the proportional
        // distribution gives them 25 and 5. With a threshold factor of 0.6 and a new cell costing
        // 100, a constructor with 59 of its own requests nothing, while one with 60 may. With a
        // backflow of 0.2, an object releasing 10 returns 2 to the pool and 8 stay in the
        // simulation as a particle; once the pool has reached the limit, nothing returns. An
        // infinite limit never stops the backflow. The pool amount and the limit share the same
        // range, so they can be compared directly.
        return ParameterGroupSpec()
            .setName("Guided energy supply")
            .setParameters({
                ParameterSpec()
                    .setName("External energy amount")
                    .setValueSpec(FloatSpec()
                                      .setMember(&P::externalEnergyAmount)
                                      .setMin(0.0f)
                                      .setMax(100000000.0f)
                                      .setFormat("%.0f")
                                      .setLogarithmic(true)
                                      .setInfinity(true))
                    .setTooltip("This parameter can be used to set the amount of energy of an external energy pool. This energy can then be "
                                "transferred to constructor cells and radiation sources (see the inflow settings).\n\nWarning: Too much external "
                                "energy can result in a massive production of cells and slow down or even crash the simulation."),
                ParameterSpec()
                    .setName("Inflow for constructors")
                    .setValueSpec(FloatSpec().setMember(&P::externalEnergyInflowForConstructors).setMin(0.0f).setMax(50.0f).setFormat("%.1f"))
                    .setTooltip("The maximum amount of energy that is transferred from the external energy pool to a constructor cell each time it "
                                "tries to build a new cell.\n\nIf the external energy pool cannot satisfy all requesting constructor cells, the "
                                "available energy is distributed proportionally."),
                ParameterSpec()
                    .setName("Inflow threshold factor")
                    .setValueSpec(
                        FloatSpec().setMember(&P::externalEnergyInflowThresholdFactor).setMin(0.0f).setMax(1.0f).setFormat("%.5f").setLogarithmic(true))
                    .setTooltip("Here one can specify the fraction of energy that constructor cells must provide by themselves before constructing "
                                "with external energy inflow.\n\nFor example, a value of 0.6 means that a constructor cell needs energy amounting to "
                                "at least 60% of the energy required to build the new cell by itself. Otherwise, no external energy inflow is "
                                "requested."),
                ParameterSpec()
                    .setName("Inflow only for first offspring")
                    .setValueSpec(BoolSpec().setMember(&P::externalEnergyInflowOnlyForFirstOffspring))
                    .setTooltip("If activated, external energy can only be transferred to constructor cells that have not yet produced any "
                                "offspring. This option can be used to limit the external energy supply. Constructors that build parts of their own "
                                "creature are not restricted.\n\nThe setting is evaluated for the customization color of the cell with the "
                                "constructor."),
                ParameterSpec()
                    .setName("Inflow for spawning points")
                    .setValueSpec(FloatSpec().setMember(&P::externalEnergyInflowForSpawningPoints).setMin(0.0f).setMax(50.0f).setFormat("%.1f"))
                    .setTooltip("The maximum amount of energy that is transferred from the external energy pool to the seed of a spawning point each "
                                "time it needs energy. The value of the spawning point's color applies. A separating seed collects the energy for its "
                                "whole creature before it starts building.\n\nIf the external energy pool cannot satisfy all requesting constructor "
                                "cells and seeds, the available energy is distributed proportionally."),
                ParameterSpec()
                    .setName("Inflow for sources")
                    .setValueSpec(
                        FloatSpec().setMember(&P::externalEnergyInflowForSources).setMin(0.0f).setMax(10000.0f).setFormat("%.1f").setLogarithmic(true))
                    .setTooltip("The absolute amount of energy that is transferred from the external energy pool to the radiation sources in each "
                                "time step. Each color entry defines the energy that is emitted in the corresponding color.\n\nEach radiation source "
                                "receives these amounts multiplied by its relative strength and emits them as energy particles. If the external "
                                "energy pool does not contain enough energy, only the remaining energy is distributed."),
                ParameterSpec()
                    .setName("Backflow")
                    .setValueSpec(FloatSpec().setMember(&P::externalEnergyBackflow).setMin(0.0f).setMax(1.0f))
                    .setTooltip("The proportion of energy that flows back from the simulation to the external energy pool. Each time an object "
                                "releases energy, for example through radiation, energy costs or decay, this fraction is taken. The remaining fraction "
                                "stays in the simulation as a new energy particle."),
                ParameterSpec()
                    .setName("Backflow limit")
                    .setValueSpec(FloatSpec()
                                      .setMember(&P::externalEnergyBackflowLimit)
                                      .setMin(0.0f)
                                      .setMax(100000000.0f)
                                      .setFormat("%.0f")
                                      .setLogarithmic(true)
                                      .setInfinity(true))
                    .setTooltip("Energy from the simulation can only flow back into the external energy pool as long as the amount of external energy "
                                "is below this value."),
            });
    }
}

// Returns newly built descriptions by value on each call and keeps no state between calls. The
// groups contain pointers to members rather than copies of values, so they do not go stale when a
// parameter changes.
std::vector<ParameterGroupSpec> ParametersSpecGroups::createRenderingAndEnergyGroups()
{
    // The general group comes first because the order of this list is kept in the vector. The
    // helpers are independent of each other, so only the resulting order matters, not the order in
    // which they run. A further group needs both a helper above and an entry here, as helpers in
    // the anonymous namespace are not visible to other source files.
    return {createGeneralGroup(), createVisualizationGroup(), createGuidedEnergySupplyGroup()};
}
