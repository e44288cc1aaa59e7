/*
 * Builds the descriptions of the simulation parameters that govern the individual cell types and
 * the color transitions. createCellTypeGroups is the one function reachable from outside; it calls
 * the helpers in the unnamed namespace and collects their results in a vector. A helper chains
 * setters on a new ParameterGroupSpec, whose parameters tie a name, a tooltip and a value spec to
 * a member of SimulationParameters. That tie is a pointer to member, so no parameter value is read
 * here and no SimulationParameters object is needed. Nothing is kept between calls, so the helpers
 * depend neither on one another nor on call order.
 */
#include "Data/Parameters/ParametersSpecGroups.h"

namespace
{
    using P = SimulationParameters;

    // The energy cost is charged per attack attempt, so an attack that yields nothing still costs
    // energy. The strength is the starting point for the gain, which the food chain matrix, the
    // two protections and the defender parameters of createDefenderGroup then reduce.
    ParameterGroupSpec createAttackerGroup()
    {
        // The strength is a fraction of the target's energy and is capped at 0.5: a target holding
        // 100 units loses at most 50 per time step to one attacker cell, before any reduction. The
        // protections are fractions taken away, not factors that remain: with a same lineage
        // protection of 0.25, a gain of 40 shrinks to 30, and a value of 1 leaves nothing. The
        // matrix works the other way round, since 1 there means the full gain and 0 means none.
        return ParameterGroupSpec()
            .setName("Cell type: Attacker")
            .setParameters({
                ParameterSpec()
                    .setName("Energy cost")
                    .setValueSpec(FloatSpec().setMember(&P::attackerEnergyCost).setMin(0.0f).setMax(1.0f).setFormat("%.5f").setLogarithmic(true))
                    .setTooltip("Amount of energy that an attacker cell loses per attack attempt in the form of emitted energy particles."),
                ParameterSpec()
                    .setName("Food chain color matrix")
                    .setValueSpec(FloatSpec().setMember(&P::attackerFoodChainColorMatrix).setMin(0.0f).setMax(1.0f).setFormat("%.2f"))
                    .setTooltip("This matrix can be used to determine how well one cell can attack another cell. The color of the attacking cell "
                                "corresponds to the row number and the color of the attacked cell to the column number. A value of 0 means that the "
                                "attacked cell cannot be digested, i.e. no energy can be obtained. A value of 1 means that the maximum energy can be "
                                "obtained in the digestion process.\n\nExample: If a zero is entered in row 2 and column 3, it means that cells with "
                                "the second customization color cannot attack cells with the third one."),
                ParameterSpec()
                    .setName("Attack strength")
                    .setValueSpec(FloatSpec().setMember(&P::attackerStrength).setMin(0.0f).setMax(0.5f).setLogarithmic(true))
                    .setTooltip("Fraction of the energy of a target that an attacker cell drains per time step. The amount is further reduced by "
                                "defender cells, the food chain color matrix and the protection parameters."),
                ParameterSpec()
                    .setName("Same lineage protection")
                    .setValueSpec(FloatSpec().setMember(&P::attackerSameLineageProtection).setMin(0.0f).setMax(1.0f))
                    .setTooltip("Fraction by which the stolen energy is reduced when the attacked creature belongs to the same lineage."),
                ParameterSpec()
                    .setName("Size protection")
                    .setValueSpec(FloatSpec().setMember(&P::attackerSizeProtection).setMin(0.0f).setMax(1.0f).setFormat("%.2f"))
                    .setTooltip("If the attacked creature consists of more cells than the attacking creature, the obtained energy is reduced by this "
                                "fraction. This compensates for the systematic advantage smaller creatures would otherwise have."),
                ParameterSpec()
                    .setName("Attack radius")
                    .setValueSpec(FloatSpec().setMember(&P::attackerRadius).setMin(0.0f).setMax(4.0f))
                    .setTooltip("The maximum distance over which an attacker cell can attack another cell."),
            });
    }

    // Both values are global ceilings that scale a property of the individual digestor cell, so
    // changing one shifts all digestor cells while their relative differences remain.
    ParameterGroupSpec createDigestorGroup()
    {
        // A cell with an 'Energy conductivity' of 0.5 reaches 3 under the largest ceiling of 6.
        // The conversion ceiling goes no higher than 1, so a digestor can be set to take in raw
        // energy much faster than it converts it; the surplus can be passed on to connected
        // digestor cells.
        return ParameterGroupSpec()
            .setName("Cell type: Digestor")
            .setParameters({
                ParameterSpec()
                    .setName("Max raw energy conductivity")
                    .setValueSpec(FloatSpec().setMember(&P::digestorMaxRawEnergyConductivity).setMin(0.0f).setMax(6.0f).setFormat("%.3f"))
                    .setTooltip("Upper limit for the raw energy that a digestor cell can take in from a connected cell or pass on to a connected "
                                "digestor cell. It scales the digestor property 'Energy conductivity'."),
                ParameterSpec()
                    .setName("Max raw energy conversion")
                    .setValueSpec(FloatSpec().setMember(&P::digestorMaxRawEnergyConversion).setMin(0.0f).setMax(1.0f).setFormat("%.3f"))
                    .setTooltip("Upper limit for the raw energy that a digestor cell can convert into usable energy per time step. It scales the "
                                "digestor property 'Energy conversion'."),
            });
    }

    // The two strengths belong to different defender modes and act on different quantities: one
    // reduces what an attacker gains, the other raises what an injector pays.
    ParameterGroupSpec createDefenderGroup()
    {
        // The anti-attacker value enters as a divisor of (1 + value) per defender cell, so 0 means
        // no protection and the effect multiplies: with a value of 1 and two defenders, the stolen
        // energy is divided by 2 twice and a quarter remains. The added 1 also keeps the divisor
        // from reaching zero. The anti-injector value is a surcharge instead: at 0.5, one
        // connected defender raises a cost of 100 to 150.
        return ParameterGroupSpec()
            .setName("Cell type: Defender")
            .setParameters({
                ParameterSpec()
                    .setName("Anti-attacker strength")
                    .setValueSpec(FloatSpec().setMember(&P::defenderAntiAttackerStrength).setMin(0.0f).setMax(5.0f))
                    .setTooltip("If an attacked cell is a defender cell in anti-attacker mode or is connected to such cells, the stolen energy is "
                                "divided by (1 + this value) for each of these defender cells."),
                ParameterSpec()
                    .setName("Anti-injector strength")
                    .setValueSpec(FloatSpec().setMember(&P::defenderAntiInjectorStrength).setMin(0.0f).setMax(5.0f))
                    .setTooltip("If the target cell of an injector is connected to defender cells in anti-injector mode, the energy cost of the "
                                "injection increases by this fraction for each of these defender cells."),
            });
    }

    // In contrast to the attacker's cost, this one is due per successful injection, so failed
    // attempts are not charged by it. It is the base on which the anti-injector strength from
    // createDefenderGroup works; with a cost of 0 that surcharge has nothing to increase.
    ParameterGroupSpec createInjectorGroup()
    {
        // The radius starts at 0.1 rather than 0, so the permitted range contains no injector
        // without reach. The cost spans 0 to 1000, which is why it uses the logarithmic setting:
        // small costs would otherwise be hard to tell apart on such a range.
        return ParameterGroupSpec()
            .setName("Cell type: Injector")
            .setParameters({
                ParameterSpec()
                    .setName("Energy cost")
                    .setValueSpec(FloatSpec().setMember(&P::injectorEnergyCost).setMin(0.0f).setMax(1000.0f).setLogarithmic(true))
                    .setTooltip("Amount of energy an injector cell loses per successful injection in the form of emitted energy particles. Every "
                                "defender cell in anti-injector mode that is connected to the target increases the cost."),
                ParameterSpec()
                    .setName("Injection radius")
                    .setValueSpec(FloatSpec().setMember(&P::injectorRadius).setMin(0.1f).setMax(4.0f))
                    .setTooltip("The maximum distance over which an injector cell can infect another cell."),
            });
    }

    // One energy cost applies to all muscle modes, whereas the three accelerations are split by
    // mode: a cell in 'Direct movement' mode is unaffected by the crawling and bending values, and
    // the reverse holds too.
    ParameterGroupSpec createMuscleGroup()
    {
        // The cost depends on the absolute activation, so activations of 0.5 and -0.5 cost the
        // same; with a parameter value of 2 that is 1 unit when the movement is not limited. A
        // bending or crawling muscle near its angle or distance limit pays less, because just the
        // permitted part of the movement counts. The accelerations share the range 0 to 20, which
        // keeps the modes comparable.
        return ParameterGroupSpec()
            .setName("Cell type: Muscle")
            .setParameters({
                ParameterSpec()
                    .setName("Energy cost")
                    .setValueSpec(FloatSpec().setMember(&P::muscleEnergyCost).setMin(0.0f).setMax(5.0f).setFormat("%.5f").setLogarithmic(true))
                    .setTooltip("Determines how much energy a muscle cell loses in the form of emitted energy particles when it acts. The amount "
                                "scales with the absolute value of the activation. A bending or crawling muscle only pays for the part of the "
                                "movement that its angle or distance limit allows."),
                ParameterSpec()
                    .setName("Movement acceleration")
                    .setValueSpec(FloatSpec().setMember(&P::muscleMovementAcceleration).setMin(0.0f).setMax(20.0f).setLogarithmic(true))
                    .setTooltip("Strength of the acceleration of a muscle cell that moves itself directly. It scales with the activation. This "
                                "parameter applies only to muscle cells in 'Direct movement' mode."),
                ParameterSpec()
                    .setName("Crawling acceleration")
                    .setValueSpec(FloatSpec().setMember(&P::muscleCrawlingAcceleration).setMin(0.0f).setMax(20.0f).setLogarithmic(true))
                    .setTooltip("Strength of the acceleration that a muscle cell generates while it changes the length of its connection. This "
                                "parameter applies only to muscle cells in 'Auto crawling' or 'Manual crawling' mode."),
                ParameterSpec()
                    .setName("Bending acceleration")
                    .setValueSpec(FloatSpec().setMember(&P::muscleBendingAcceleration).setMin(0.0f).setMax(20.0f).setLogarithmic(true))
                    .setTooltip("Strength of the acceleration that a muscle cell generates during a bending action. This parameter applies only to "
                                "muscle cells in 'Auto bending' or 'Manual bending' mode."),
            });
    }

    // This radius and the cell's own maximum range both limit a scan, so the smaller one decides:
    // with 800 here and 200 in the cell, the scan ends at 200.
    ParameterGroupSpec createSensorGroup()
    {
        // The lower bound of 10 means that sensors cannot be switched off through this parameter.
        return ParameterGroupSpec()
            .setName("Cell type: Sensor")
            .setParameters({
                ParameterSpec()
                    .setName("Radius")
                    .setValueSpec(FloatSpec().setMember(&P::sensorRadius).setMin(10.0f).setMax(800.0f))
                    .setTooltip("Upper limit for the radius in which a sensor cell can scan. The scan range of an individual sensor cell is "
                                "additionally restricted by its own maximum range."),
            });
    }

    // The reach applies to objects in general, not just to cells. It limits where new connections
    // may be made; the tooltip promises nothing about existing connections beyond that distance.
    ParameterGroupSpec createReconnectorGroup()
    {
        // No format is set here, so the presentation of the number is left to the default of
        // FloatSpec.
        return ParameterGroupSpec()
            .setName("Cell type: Reconnector")
            .setParameters({
                ParameterSpec()
                    .setName("Radius")
                    .setValueSpec(FloatSpec().setMember(&P::reconnectorRadius).setMin(0.0f).setMax(3.0f))
                    .setTooltip("The maximum distance at which a reconnector cell can establish connections to other objects."),
            });
    }

    // The radius serves two purposes: it bounds the direct push of the explosion and it selects
    // the other detonators that may be triggered. The probability therefore has no effect on
    // detonators that just the shock wave reaches.
    ParameterGroupSpec createDetonatorGroup()
    {
        // With the largest radius of 10 the shock wave extends to 80, yet a detonator at distance
        // 40 is no candidate for a chain explosion. The factor of eight appears here as plain
        // tooltip text, so it has to be kept in step by hand with the simulation.
        return ParameterGroupSpec()
            .setName("Cell type: Detonator")
            .setParameters({
                ParameterSpec()
                    .setName("Blast radius")
                    .setValueSpec(FloatSpec().setMember(&P::detonatorBlastRadius).setMin(0.0f).setMax(10.0f))
                    .setTooltip("Radius within which the explosion of a detonator cell pushes away surrounding objects. The subsequent shock wave "
                                "reaches eight times further."),
                ParameterSpec()
                    .setName("Chain explosion probability")
                    .setValueSpec(FloatSpec().setMember(&P::detonatorChainExplosionProbability).setMin(0.0f).setMax(1.0f))
                    .setTooltip("The probability that the explosion of one detonator will trigger the explosion of other detonators within the blast "
                                "radius."),
            });
    }

    // This is the one group in this file with an expert toggle and a tooltip of its own. The
    // toggle is a separate member from the rules, so the group refers to two members of
    // SimulationParameters.
    ParameterGroupSpec createColorTransitionRulesGroup()
    {
        // Target color and duration are handled together by one ColorTransitionRulesSpec, which
        // takes no range here. Since the age restarts at each change, a duration counts from the
        // last change and not from the creation of the cell: with 500 steps for the first color
        // and 300 for the next, the second change comes after 800 steps.
        return ParameterGroupSpec()
            .setName("Object color transition rules")
            .setExpertToggle(&P::colorTransitionRulesToggle)
            .setTooltip("If activated, rules can be defined that let the customization color of cells and free cells change over time.")
            .setParameters({
                ParameterSpec()
                    .setName("Target color and duration")
                    .setValueSpec(ColorTransitionRulesSpec().setMember(&P::colorTransitionRules))
                    .setTooltip("Rules can be defined that describe how the colors of cells will change over time. For this purpose, a "
                                "subsequent color can be defined for each customization color. In addition, durations must be specified that "
                                "define how many time steps the corresponding color is kept. The age of the cell is reset with each color "
                                "change."),
            });
    }
}

// Assembles the groups anew on each call and returns them by value, so the caller owns the result.
std::vector<ParameterGroupSpec> ParametersSpecGroups::createCellTypeGroups()
{
    // The vector keeps the order written here, with the color transition rules after the cell
    // types, as the header states. A new helper has to be added to this list to take effect,
    // because the unnamed namespace hides it from other source files.
    return {
        createAttackerGroup(),
        createDigestorGroup(),
        createDefenderGroup(),
        createInjectorGroup(),
        createMuscleGroup(),
        createSensorGroup(),
        createReconnectorGroup(),
        createDetonatorGroup(),
        createColorTransitionRulesGroup(),
    };
}
