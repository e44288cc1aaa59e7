/*
 * Describes the settings for physics, radiation, cell life cycle, construction, spawning points
 * and mutations, without holding any of their values. Each helper in the anonymous namespace
 * builds one group, and createPhysicsAndLifeGroups collects them into a vector. An entry reaches
 * its value through a pointer to a member of SimulationParameters, so the same description fits
 * whichever parameter object is used. Some entries depend on others: the normal cell energy is
 * bounded by the minimum energy, and the base radiation strength shares its total with the
 * radiation sources.
 */
#include "Data/Parameters/ParametersSpecGroups.h"

namespace
{
    using P = SimulationParameters;

    // All entries here are floats with a fixed range. Entries that give no format rely on the
    // default of FloatSpec, while the two friction values and the rigidity set their own.
    ParameterGroupSpec createMotionGroup()
    {
        // The time step starts at 0.01 rather than 0, so simulated time advances with each step:
        // one time unit takes 100 steps at 0.01 and a single step at 1. Friction acts per step,
        // not per time unit: at 0.01 an object with velocity 2 loses 0.02 in one step, so halving
        // the time step doubles the number of times friction is applied in the same simulated
        // time. Inner friction is marked as not visible but stays in the list with its member and
        // range.
        return ParameterGroupSpec()
            .setName("Physics: Motion")
            .setParameters({
                ParameterSpec()
                    .setName("Time step size")
                    .setValueSpec(FloatSpec().setMember(&P::timestepSize).setMin(0.01f).setMax(1.0f))
                    .setTooltip("The time duration calculated in a single simulation step. Smaller values increase the accuracy of the simulation "
                                "while larger values can lead to numerical instabilities."),
                ParameterSpec()
                    .setName("Smoothing length")
                    .setValueSpec(FloatSpec().setMember(&P::smoothingLength).setMin(0.0f).setMax(3.0f))
                    .setTooltip("The smoothing length determines the region of influence of the neighboring particles for the calculation of "
                                "density, pressure and viscosity. Values that are too small lead to numerical instabilities, while values that are "
                                "too large cause the particles to drift apart."),
                ParameterSpec()
                    .setName("Pressure")
                    .setValueSpec(FloatSpec().setMember(&P::pressure).setMin(0.0f).setMax(0.3f))
                    .setTooltip("Strength of the pressure that pushes neighboring objects apart."),
                ParameterSpec()
                    .setName("Viscosity")
                    .setValueSpec(FloatSpec().setMember(&P::viscosity).setMin(0.0f).setMax(0.3f))
                    .setTooltip("Strength of the viscosity. Larger values lead to a smoother movement."),
                ParameterSpec()
                    .setName("Friction")
                    .setValueSpec(FloatSpec().setMember(&P::friction).setMin(0.0f).setMax(1.0f).setFormat("%.4f").setLogarithmic(true))
                    .setTooltip("This specifies the fraction of the velocity that is slowed down per time step."),
                ParameterSpec()
                    .setName("Inner friction")
                    .setValueSpec(FloatSpec().setMember(&P::innerFriction).setMin(0.0f).setMax(1.0f).setFormat("%.4f").setLogarithmic(true))
                    .setTooltip("Fraction of the relative velocity along a connection by which two connected objects are slowed down per time step.")
                    .setVisible(false),
                ParameterSpec()
                    .setName("Rigidity of solids")
                    .setValueSpec(FloatSpec().setMember(&P::rigidityOfSolids).setMin(0.0f).setMax(1.0f).setFormat("%.2f"))
                    .setTooltip("A higher value will cause connected objects in solids to move more uniformly as a rigid body."),
            });
    }

    // Collects the limits at which the regular motion is cut off or the connections between
    // objects change: some break connections, one creates them.
    ParameterGroupSpec createThresholdsGroup()
    {
        // Maximum force and maximum distance both remove connections, but differently: exceeding
        // the force costs an object all its connections with some probability, while exceeding the
        // distance breaks the one connection that is too long. Fusion velocity works the other way
        // and compares the relative velocity: objects moving towards each other at 0.3 and 0.4
        // meet at 0.7, which is enough for a threshold of 0.6, provided that one is sticky and
        // both have a free slot.
        return ParameterGroupSpec()
            .setName("Physics: Thresholds")
            .setParameters({
                ParameterSpec()
                    .setName("Maximum velocity")
                    .setValueSpec(FloatSpec().setMember(&P::maxVelocity).setMin(0.0f).setMax(6.0f))
                    .setTooltip("Maximum velocity that an object can reach."),
                ParameterSpec()
                    .setName("Maximum force")
                    .setValueSpec(FloatSpec().setMember(&P::maxForce).setMin(0.0f).setMax(3.0f))
                    .setTooltip("Maximum force that can act on an object without breaking its connections. If the force is exceeded, the object "
                                "loses all its connections with a certain probability."),
                ParameterSpec()
                    .setName("Minimum distance")
                    .setValueSpec(FloatSpec().setMember(&P::minDistance).setMin(0.0f).setMax(1.0f))
                    .setTooltip("Minimum distance between two objects. Objects that come closer are pushed apart."),
                ParameterSpec()
                    .setName("Maximum distance")
                    .setValueSpec(FloatSpec().setMember(&P::maxDistance).setMin(0.0f).setMax(5.0f))
                    .setTooltip("Maximum length of a connection between two objects. Longer connections break."),
                ParameterSpec()
                    .setName("Fusion velocity")
                    .setValueSpec(FloatSpec().setMember(&P::fusionVelocity).setMin(0.0f).setMax(2.0f))
                    .setTooltip("Minimum relative velocity of two colliding objects at which they form a new connection. At least one of the two "
                                "objects must be sticky and both must have a free connection slot."),
            });
    }

    // Mixes entries of different scope: the relative strength belongs to the base, the switch for
    // disabling sources speaks of a layer, and the radiation angle belongs to a single source. The
    // remaining entries describe how cells and energy particles emit, absorb or split.
    ParameterGroupSpec createRadiationGroup()
    {
        // The relative strength goes through radiationStrengthGetterSetter because it is one share
        // of a total of 1 and cannot change on its own: with sources at 0.35 and 0.25 the base has
        // 0.4, and raising it to 0.5 leaves 0.5 for the sources. The radiation strengths are small
        // fractions per step, hence six decimals: at 0.001 a cell with energy 100 emits 0.1 per
        // step on average. An infinite minimum age or threshold is never exceeded, which turns
        // that radiation type off. The angles -180 and 180 denote the same direction.
        return ParameterGroupSpec()
            .setName("Radiation")
            .setParameters({
                ParameterSpec()
                    .setName("Relative strength")
                    .setValueSpec(FloatSpec()
                                      .setMember(&P::baseRelativeStrengthPinned)
                                      .setMin(0.0f)
                                      .setMax(1.0f)
                                      .setGetterSetter(ParametersSpecGroups::radiationStrengthGetterSetter()))
                    .setTooltip("Energy that cells release, for example through radiation, energy costs or decay, is emitted as energy particles. A "
                                "part of them is created directly next to the cell, the rest in the radiation sources. This parameter determines the "
                                "fraction that is created next to the cell. Together with the relative strengths of all radiation sources it adds up "
                                "to 1."),
                ParameterSpec()
                    .setName("Disable radiation sources")
                    .setValueSpec(BoolSpec().setMember(&P::disableRadiationSources))
                    .setTooltip("If activated, all radiation sources within this layer are deactivated."),
                ParameterSpec()
                    .setName("Absorption factor")
                    .setValueSpec(FloatSpec().setMember(&P::radiationAbsorptionFactor).setMin(0.0f).setMax(1.0f).setFormat("%.4f").setLogarithmic(true))
                    .setTooltip("The fraction of energy that a cell can absorb from an incoming energy particle can be specified here."),
                ParameterSpec()
                    .setName("Radiation type I: Strength")
                    .setValueSpec(FloatSpec().setMember(&P::radiationType1Strength).setMin(0.0f).setMax(0.01f).setFormat("%.6f").setLogarithmic(true))
                    .setTooltip("Fraction of its energy that a cell emits on average per time step in the form of energy particles as soon as its age "
                                "exceeds the minimum age of radiation type I."),
                ParameterSpec()
                    .setName("Radiation type I: Minimum age")
                    .setValueSpec(IntSpec().setMember(&P::radiationType1MinimumAge).setMin(0).setMax(10000000).setLogarithmic(true).setInfinity(true))
                    .setTooltip("Age in time steps from which a cell emits energy particles through radiation type I."),
                ParameterSpec()
                    .setName("Radiation type II: Strength")
                    .setValueSpec(FloatSpec().setMember(&P::radiationType2Strength).setMin(0.0f).setMax(0.01f).setFormat("%.6f").setLogarithmic(true))
                    .setTooltip("Fraction of its energy that a cell emits on average per time step in the form of energy particles as long as its "
                                "energy exceeds the threshold of radiation type II."),
                ParameterSpec()
                    .setName("Radiation type II: Threshold")
                    .setValueSpec(FloatSpec()
                                      .setMember(&P::radiationType2Threshold)
                                      .setMin(0.0f)
                                      .setMax(100000.0f)
                                      .setFormat("%.1f")
                                      .setLogarithmic(true)
                                      .setInfinity(true))
                    .setTooltip("Energy above which a cell emits energy particles through radiation type II. Usable and raw energy are considered "
                                "separately."),
                ParameterSpec()
                    .setName("Minimum split energy")
                    .setValueSpec(
                        FloatSpec().setMember(&P::minimumSplitEnergy).setMin(1.0f).setMax(10000.0f).setFormat("%.0f").setLogarithmic(true).setInfinity(true))
                    .setTooltip("The minimum energy of an energy particle after which it can split into two particles, whereby it receives a small "
                                "momentum. The splitting does not occur immediately, but only after a certain time."),
                ParameterSpec()
                    .setName("Radiation angle")
                    .setValueSpec(FloatSpec().setMember(&P::sourceRadiationAngle).setMin(-180.0f).setMax(180.0f).setFormat("%.1f"))
                    .setTooltip("If activated, all energy particles of this source fly in this direction. Otherwise they fly away from the center of "
                                "the source."),
            });
    }

    // The entries are linked through two energy levels: below the minimum energy a cell starts
    // dying, and above the normal energy it has a surplus to pass on, store or build with. Keep
    // the explanations in the tooltips consistent with each other when one of these rules changes.
    ParameterGroupSpec createCellLifeCycleGroup()
    {
        // The normal energy names minCellEnergy as its lower bound in addition to the fixed
        // minimum of 10. Otherwise, with a minimum of 50 and a normal energy of 40, a particle
        // could turn into a free cell at 40 and already be too poor to exist. With a normal energy
        // of 100, a constructor holding 180 does not build a cell costing 90, because only 90
        // would remain. The decay rate is a probability per step and starts above 0, so dying
        // cells do vanish: at 0.001 this takes 1000 steps on average, at the smallest value a
        // million.
        return ParameterGroupSpec()
            .setName("Cell life cycle")
            .setParameters({
                ParameterSpec()
                    .setName("Maximum age")
                    .setValueSpec(IntSpec().setMember(&P::maxCellAge).setMin(1).setMax(10000000).setLogarithmic(true).setInfinity(true))
                    .setTooltip("Defines the maximum age of a cell. If a cell exceeds this age, it changes to the state 'Dying' and then "
                                "disintegrates with the decay rate of dying cells."),
                ParameterSpec()
                    .setName("Maximum free cell age")
                    .setValueSpec(IntSpec().setMember(&P::maxFreeCellAge).setMin(1).setMax(10000000).setLogarithmic(true).setInfinity(true))
                    .setTooltip("Maximum age of free cells (cells that arise from energy particles). Older free cells disintegrate into energy "
                                "particles."),
                ParameterSpec()
                    .setName("Minimum energy")
                    .setValueSpec(FloatSpec().setMember(&P::minCellEnergy).setMin(10.0f).setMax(200.0f).setFormat("%.1f"))
                    .setTooltip("Minimum energy a cell needs to exist. If its usable energy falls below this value, the cell changes to the state "
                                "'Dying'. Free cells with less energy disintegrate with the decay rate of dying cells."),
                ParameterSpec()
                    .setName("Normal energy")
                    .setValueSpec(
                        FloatSpec().setMember(&P::normalCellEnergy).setMin(10.0f).setMax(200.0f).setFormat("%.1f").setLowerBoundMember(&P::minCellEnergy))
                    .setTooltip("The normal energy value of a cell is defined here. This is used as a reference value in various contexts: \n\n"
                                "\uF054 Energy flow: A cell that does not need energy itself passes everything above the normal value on to a "
                                "connected cell that is still building.\n\n"
                                "\uF054 Depot cells: Only the energy above the normal value can be moved into the storage of the depot.\n\n"
                                "\uF054 Constructor: Creating new cells costs energy. The creation of new cells is executed only when the residual "
                                "energy of the constructor does not fall below the normal value.\n\n"
                                "\uF054 If the transformation of energy particles into free cells is activated, an energy particle transforms into a "
                                "free cell as soon as its energy reaches the normal value."),
                ParameterSpec()
                    .setName("Decay rate of dying cells")
                    .setValueSpec(FloatSpec().setMember(&P::dyingCellDecayRate).setMin(0.000001f).setMax(0.1f).setFormat("%.6f").setLogarithmic(true))
                    .setTooltip("The probability per time step with which a cell will disintegrate (i.e. transform into an energy particle) when it "
                                "is in the state 'Dying'. This can occur when one of the following conditions is satisfied:\n\n"
                                "\uF054 The cell has too low energy.\n\n"
                                "\uF054 The cell has exceeded its maximum age.\n\n"
                                "\uF054 The cell has lost the connection to the head cell of its creature.\n\n"
                                "Free cells with too low energy disintegrate with the same probability."),
                ParameterSpec()
                    .setName("Energy to cell free transformation")
                    .setValueSpec(BoolSpec().setMember(&P::energyToCellFreeTransformation))
                    .setTooltip("If activated, an energy particle transforms into a free cell as soon as its energy reaches the normal energy value."),
            });
    }

    // Holds a single entry, but keeps it in a group of its own so that it appears under a separate
    // heading.
    ParameterGroupSpec createCellConstructionGroup()
    {
        // A larger distance takes more existing connections into account, so in dense surroundings
        // new branches are postponed more often. The lower limit of 0.1 keeps the checked area
        // from shrinking to nothing.
        return ParameterGroupSpec()
            .setName("Cell construction")
            .setParameters({
                ParameterSpec()
                    .setName("Connection distance")
                    .setValueSpec(FloatSpec().setMember(&P::constructorConnectionDistance).setMin(0.1f).setMax(4.0f))
                    .setTooltip("When a constructor starts building a new branch, it checks whether the connection to the first new cell would "
                                "cross existing connections of objects within this distance. In this case, the construction is postponed."),
            });
    }

    // The setting concerns only spawning points in the mode Collecting; its value is a duration in
    // time steps and therefore an integer.
    ParameterGroupSpec createSpawningPointsGroup()
    {
        // The interval decides how fast a spawning point gathers genomes: within one million
        // steps, an interval of 10000 gives up to 100 uptakes, while the largest finite value
        // gives at most one. The logarithmic flag suits this range, which covers three orders of
        // magnitude. With an infinite interval the next uptake is never due.
        return ParameterGroupSpec()
            .setName("Spawning points")
            .setParameters({
                ParameterSpec()
                    .setName("Genome uptake interval")
                    .setValueSpec(IntSpec().setMember(&P::genomeUptakeInterval).setMin(10000).setMax(10000000).setLogarithmic(true).setInfinity(true))
                    .setTooltip("Number of time steps after which each spawning point in the mode Collecting adds the genome of a randomly chosen "
                                "creature whose genome has no other colors than those of its color filter."),
            });
    }

    // Contains the lineage rule only; the strengths of the individual meta-mutations are described
    // by the groups from createMetaMutationGroups.
    ParameterGroupSpec createMutationsGroup()
    {
        // The threshold must be exceeded, not just reached. With a threshold of 10 and mutations
        // that each add 4, the sum goes 4, 8, 12, and the third one gives the creature a new
        // lineage id and resets the counter. At 0 any positive amount is enough, and with an
        // infinite threshold the lineage never changes this way.
        return ParameterGroupSpec()
            .setName("Mutations")
            .setParameters({
                ParameterSpec()
                    .setName("New lineage threshold")
                    .setValueSpec(
                        FloatSpec().setMember(&P::newLineageThreshold).setMin(0.0f).setMax(10000.0f).setFormat("%.5f").setLogarithmic(true).setInfinity(true))
                    .setTooltip("As soon as the accumulated mutations of a creature exceed this value, the creature is given a new lineage id and the "
                                "counter is reset."),
            });
    }
}

// Each call builds all descriptions anew and returns them by value, so the caller owns the result
// and can change it without affecting later calls.
std::vector<ParameterGroupSpec> ParametersSpecGroups::createPhysicsAndLifeGroups()
{
    // The position in this list is the position in the returned vector. The helpers do not depend
    // on each other, so groups can be reordered freely here, but a helper that is not listed has
    // no effect.
    return {
        createMotionGroup(),
        createThresholdsGroup(),
        createRadiationGroup(),
        createCellLifeCycleGroup(),
        createCellConstructionGroup(),
        createSpawningPointsGroup(),
        createMutationsGroup(),
    };
}
