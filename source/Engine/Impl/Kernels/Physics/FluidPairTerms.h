#pragma once

#include "GpuRuntime/DevicePrelude.h"

// The terms that one neighbour adds to the smoothed-particle sums (the maths is written at the top of
// FluidProcessor), written once over number operations L: FluidScalarLane, whose numbers are floats, for
// the scalar form, and lane vectors of 4, 8 or 16 records for the CPU forms. Every form evaluates these
// operations in this order, so a lane's terms equal the scalar form's bit for bit.
//
// Only constants and templates: the translation units built for wider instruction sets instantiate the
// templates with lane types of their own, so they share no function with the rest of the program.
namespace FluidPairTerms
{
    // 3 / (2 pi), the cubic spline's normalisation in three dimensions; in the plane the density comes out
    // 7/10 of a normalised one, which the pressure and viscosity parameters absorb.
    constexpr float KernelNormalization = 0.47746482f;

    // Relative masses; other objects are cells and free cells.
    constexpr float FluidMass = 0.1f;
    constexpr float SolidMass = 2.0f;
    constexpr float OtherMass = 1.0f;

    // Added to r^2 in the viscous term's denominator, so that the term stays finite for close pairs.
    constexpr float ViscositySoftening = 0.25f;

    // A pair closer than the minimum distance D is pushed apart by its displacement times D / 5 per step,
    // so that packed particles separate over several steps instead of jumping apart.
    constexpr float OverlapCorrectionDivisor = 5.0f;

    // Closer pairs have no usable direction r / |r|: they exert no pressure or viscosity on each other.
    constexpr float MinForceDistance = 0.0001f;

    // A group of records whose squared distances all exceed the squared support radius times this factor has
    // no neighbour, which the scans tell before the square roots. The margin is far above the rounding of the
    // root, so the exact test decides every record that is kept.
    constexpr float ClearlyBeyondFactor = 1.001f;

    // Cells of one creature from different constructions that are not yet firmly embedded see each other
    // at this multiple of their distance, so that a growing offspring is not pushed away from its parent.
    constexpr float OffspringDistanceFactor = 2.0f;

    template <typename L>
    using Vector = typename L::Vector;

    template <typename L>
    using Mask = typename L::Mask;

    // The cubic spline W and its derivative without normalisation. Both pieces are computed and one is
    // selected: a branch on q would mispredict for many neighbours.
    template <typename L>
    __device__ __inline__ Vector<L> kernelW(Vector<L> q)
    {
        auto const two = L::broadcast(2.0f);
        auto rest = L::sub(two, q);
        auto qSquared = L::mul(q, q);
        auto inner = L::add(L::sub(L::broadcast(2.0f / 3.0f), qSquared), L::mul(L::mul(qSquared, q), L::broadcast(0.5f)));
        auto outer = L::mul(L::mul(L::mul(rest, rest), rest), L::broadcast(1.0f / 6));
        return L::select(L::less(q, L::broadcast(1.0f)), inner, L::zeroUnless(L::less(q, two), outer));
    }

    template <typename L>
    __device__ __inline__ Vector<L> kernelDW(Vector<L> q)
    {
        auto const two = L::broadcast(2.0f);
        auto rest = L::sub(two, q);
        auto inner = L::sub(L::mul(L::mul(L::broadcast(1.5f), q), q), L::mul(two, q));
        auto outer = L::mul(L::mul(L::broadcast(-0.5f), rest), rest);
        return L::select(L::less(q, L::broadcast(1.0f)), inner, L::zeroUnless(L::less(q, two), outer));
    }

    // The mass of a same-class neighbour: a fluid object sees only fluid.
    template <typename L>
    __device__ __inline__ Vector<L> massOfNeighbor(bool isFluidObject, Mask<L> isNeighborSolid)
    {
        return isFluidObject ? L::broadcast(FluidMass) : L::select(isNeighborSolid, L::broadcast(SolidMass), L::broadcast(OtherMass));
    }

    // Where getInverseDensity peaks: below it the inverse falls back towards 0.
    constexpr float DensityOfLargestInverse = 0.01f;

    // The inverse of a neighbour's density: 1 / rho down to where getInverseDensity peaks, and below it the same
    // fall towards 0. A crowded cell's list is cut for the scans, so an object beyond the cut sees not even itself
    // and gets the density 0; as a neighbour in the next step it then exerts no force instead of an infinite one.
    template <typename L>
    __device__ __inline__ Vector<L> neighborInverseDensity(Vector<L> density)
    {
        auto isDenseEnough = L::greaterOrEqual(density, L::broadcast(DensityOfLargestInverse));
        auto inverse = L::div(L::broadcast(1.0f), density);
        auto fall = L::mul(density, L::broadcast(1 / (DensityOfLargestInverse * DensityOfLargestInverse)));
        return L::select(isDenseEnough, inverse, fall);
    }

    // q = r / h', densityNormalization = K / h'^2.
    template <typename L>
    __device__ __inline__ Vector<L> densityTerm(Vector<L> mass, Vector<L> densityNormalization, Vector<L> q)
    {
        return L::mul(L::mul(mass, densityNormalization), kernelW<L>(q));
    }

    // One component of the push of a pair closer than the minimum distance.
    template <typename L>
    __device__ __inline__ Vector<L> overlapTerm(Vector<L> displacement, Vector<L> minDistance)
    {
        return L::div(L::mul(displacement, minDistance), L::broadcast(OverlapCorrectionDivisor));
    }

    // The factors of a pair's pressure and viscosity terms that both components share.
    template <typename L>
    struct ForceFactors
    {
        Vector<L> inverseDistance;
        Vector<L> pressure;
        Vector<L> viscosity;
    };

    // At distance r = q h' beyond MinForceDistance; gradientNormalization = K / h'^3, inverseDensity 1 / rho_i.
    template <typename L>
    __device__ __inline__ ForceFactors<L>
    forceFactors(Vector<L> mass, Vector<L> gradientNormalization, Vector<L> q, Vector<L> distance, Vector<L> inverseDensity, Vector<L> inverseNeighborDensity)
    {
        auto gradient = L::mul(gradientNormalization, kernelDW<L>(q));
        ForceFactors<L> result;
        result.inverseDistance = L::div(L::broadcast(1.0f), distance);
        result.pressure = L::mul(L::mul(mass, L::add(inverseDensity, inverseNeighborDensity)), gradient);
        result.viscosity = L::div(
            L::mul(L::mul(L::mul(inverseNeighborDensity, mass), gradient), distance), L::add(L::mul(distance, distance), L::broadcast(ViscositySoftening)));
        return result;
    }

    // One component of the pressure term, along -displacement / r.
    template <typename L>
    __device__ __inline__ Vector<L> pressureTerm(Vector<L> displacement, ForceFactors<L> const& factors)
    {
        return L::mul(L::mul(L::negate(displacement), factors.inverseDistance), factors.pressure);
    }

    // One component of the viscosity term; velocityDifference = v_i - v_j.
    template <typename L>
    __device__ __inline__ Vector<L> viscosityTerm(Vector<L> velocityDifference, ForceFactors<L> const& factors)
    {
        return L::mul(velocityDifference, factors.viscosity);
    }
}
