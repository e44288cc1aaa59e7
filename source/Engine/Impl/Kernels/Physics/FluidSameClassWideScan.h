#pragma once

#include "FluidSameClassWideForm.h"

// The scan of the wide form over the lane operations L of one instruction set: L::Width records at a time.
// Included only by the wide form's translation units, each built for its instruction set, whose lane
// types have internal linkage: no instantiation is shared between them. Every lane computes the
// operations of FluidSameClassCpuForm's lanes.
namespace FluidSameClassWideScan
{
    template <typename L>
    using Vector = typename L::Vector;

    template <typename L>
    Vector<L> wrapDisplacement(Vector<L> displacement, Vector<L> size, Vector<L> reciprocalSize)
    {
        return L::sub(displacement, L::mul(size, L::roundToNearest(L::mul(displacement, reciprocalSize))));
    }

    template <typename L>
    Vector<L> kernelW(Vector<L> q)
    {
        auto const two = L::broadcast(2.0f);
        auto rest = L::sub(two, q);
        auto qSquared = L::mul(q, q);
        auto inner = L::add(L::sub(L::broadcast(2.0f / 3.0f), qSquared), L::mul(L::mul(qSquared, q), L::broadcast(0.5f)));
        auto outer = L::mul(L::mul(L::mul(rest, rest), rest), L::broadcast(1.0f / 6));
        return L::select(L::less(q, L::broadcast(1.0f)), inner, L::zeroUnless(L::less(q, two), outer));
    }

    template <typename L>
    Vector<L> kernelDW(Vector<L> q)
    {
        auto const two = L::broadcast(2.0f);
        auto rest = L::sub(two, q);
        auto inner = L::sub(L::mul(L::mul(L::broadcast(1.5f), q), q), L::mul(two, q));
        auto outer = L::mul(L::mul(L::broadcast(-0.5f), rest), rest);
        return L::select(L::less(q, L::broadcast(1.0f)), inner, L::zeroUnless(L::less(q, two), outer));
    }

    template <typename L>
    struct Constants
    {
        using Mask = typename L::Mask;
        using IntVector = typename L::IntVector;

        Vector<L> posX, posY, velX, velY;
        Vector<L> worldWidth, worldHeight, reciprocalWidth, reciprocalHeight;
        Vector<L> supportRadius, inverseSmoothingLength, densityNormalization, gradientNormalization, minDistance, inverseDensity;
        Vector<L> clearlyBeyondSquared;
        Mask isOtherClassIfFluid, isDetached, isMovable, isSticky;
        IntVector objectLow, objectHigh;

        explicit Constants(FluidSameClassWideForm::Scan const& scan)
            : posX(L::broadcast(scan.posX))
            , posY(L::broadcast(scan.posY))
            , velX(L::broadcast(scan.velX))
            , velY(L::broadcast(scan.velY))
            , worldWidth(L::broadcast(scan.worldWidth))
            , worldHeight(L::broadcast(scan.worldHeight))
            , reciprocalWidth(L::broadcast(scan.reciprocalWidth))
            , reciprocalHeight(L::broadcast(scan.reciprocalHeight))
            , supportRadius(L::broadcast(scan.supportRadius))
            , inverseSmoothingLength(L::broadcast(scan.inverseSmoothingLength))
            , densityNormalization(L::broadcast(scan.densityNormalization))
            , gradientNormalization(L::broadcast(scan.gradientNormalization))
            , minDistance(L::broadcast(scan.minDistance))
            , inverseDensity(L::broadcast(scan.inverseDensity))
            , clearlyBeyondSquared(L::broadcast(scan.supportRadius * scan.supportRadius * 1.001f))
            , isOtherClassIfFluid(L::allLanes(!scan.isFluid))
            , isDetached(L::allLanes(scan.isDetached))
            , isMovable(L::allLanes(!scan.isStatic))
            , isSticky(L::allLanes(scan.isSticky))
            , objectLow(L::broadcastInt(static_cast<int>(scan.objectBits)))
            , objectHigh(L::broadcastInt(static_cast<int>(scan.objectBits >> 32)))
        {}
    };

    // The records of slots slot ... slot + L::Width - 1; lanes at or beyond numLanes are masked out.
    template <typename L>
    void accumulateGroup(FluidSameClassWideForm::Scan& scan, Constants<L> const& constants, int slot, int numLanes, typename L::Sums& sums)
    {
        auto const& columns = scan.columns;
        auto hasBits = [](auto values, int bits) { return L::intEquals(L::intAnd(values, L::broadcastInt(bits)), L::broadcastInt(bits)); };
        auto recordPosX = L::load(columns.posX + slot);
        auto recordPosY = L::load(columns.posY + slot);
        auto type = L::loadInt(columns.type + slot);
        auto connectionsAndFlags = L::loadInt(columns.connectionsAndFlags + slot);

        auto isValid = L::firstLanes(numLanes);
        auto isRecordFluid = L::intEquals(type, L::broadcastInt(scan.fluidType));
        auto isRecordStatic = hasBits(connectionsAndFlags, scan.staticFlag << 8);
        auto isRecordDetached = hasBits(connectionsAndFlags, scan.detachedFlag << 8);

        auto displacementX = L::sub(constants.posX, recordPosX);
        auto displacementY = L::sub(constants.posY, recordPosY);
        if (scan.needsWrap) {
            displacementX = wrapDisplacement<L>(displacementX, constants.worldWidth, constants.reciprocalWidth);
            displacementY = wrapDisplacement<L>(displacementY, constants.worldHeight, constants.reciprocalHeight);
        }
        auto distanceSquared = L::add(L::mul(displacementX, displacementX), L::mul(displacementY, displacementY));
        // A group whose records all lie clearly beyond the support radius has no neighbour, which the
        // squared distances show before the square roots. The margin is far above the rounding of the
        // root, so the exact test below decides every record that is kept.
        if (L::bitsOf(L::butNot(isValid, L::greater(distanceSquared, constants.clearlyBeyondSquared))) == 0) {
            return;
        }
        auto distance = L::sqrt(distanceSquared);

        auto isSameClass = L::differ(isRecordFluid, constants.isOtherClassIfFluid);
        auto isOneDetached = L::differ(isRecordDetached, constants.isDetached);
        auto isNeighbor = L::both(L::both(isValid, isSameClass), L::butNot(L::lessOrEqual(distance, constants.supportRadius), isOneDetached));
        if (L::bitsOf(isNeighbor) == 0) {
            return;
        }

        if (auto staticLanes = L::bitsOf(L::both(isNeighbor, isRecordStatic))) {
            for (int lane = 0; lane < L::Width; ++lane) {
                if ((staticLanes & (1u << lane)) != 0) {
                    auto entry = (*scan.numStaticRecords)++;
                    if (entry < scan.staticCapacity) {
                        scan.staticRecordIndices[entry] = columns.recordIndex[slot + lane];
                    }
                }
            }
        }
        auto isSelf = L::both(
            L::intEquals(L::loadInt(columns.objectLow + slot), constants.objectLow), L::intEquals(L::loadInt(columns.objectHigh + slot), constants.objectHigh));
        auto contributes = L::butNot(isNeighbor, isRecordStatic);
        auto mass = scan.isFluid ? L::broadcast(0.1f) : L::select(L::intEquals(type, L::broadcastInt(scan.solidType)), L::broadcast(2.0f), L::broadcast(1.0f));
        auto q = L::mul(distance, constants.inverseSmoothingLength);
        auto densityTerm = L::zeroUnless(contributes, L::mul(L::mul(mass, constants.densityNormalization), kernelW<L>(q)));

        auto isOtherContributor = L::butNot(contributes, isSelf);
        auto isOverlapping = L::both(L::both(isOtherContributor, constants.isMovable), L::less(distance, constants.minDistance));
        auto overlapTermX = L::broadcast(0.0f);
        auto overlapTermY = L::broadcast(0.0f);
        if (L::bitsOf(isOverlapping) != 0) {
            auto const five = L::broadcast(5.0f);
            overlapTermX = L::zeroUnless(isOverlapping, L::div(L::mul(displacementX, constants.minDistance), five));
            overlapTermY = L::zeroUnless(isOverlapping, L::div(L::mul(displacementY, constants.minDistance), five));
        }

        auto isPressured = L::both(isOtherContributor, L::greater(distance, L::broadcast(0.0001f)));
        auto gradient = L::mul(constants.gradientNormalization, kernelDW<L>(q));
        auto inverseDistance = L::div(L::broadcast(1.0f), distance);
        auto directionX = L::mul(L::negate(displacementX), inverseDistance);
        auto directionY = L::mul(L::negate(displacementY), inverseDistance);
        auto inverseRecordDensity = L::load(columns.inverseDensity + slot);
        auto pressureFactor = L::mul(L::mul(mass, L::add(constants.inverseDensity, inverseRecordDensity)), gradient);
        auto pressureTermX = L::zeroUnless(isPressured, L::mul(directionX, pressureFactor));
        auto pressureTermY = L::zeroUnless(isPressured, L::mul(directionY, pressureFactor));
        auto velocityDifferenceX = L::sub(constants.velX, L::load(columns.velX + slot));
        auto velocityDifferenceY = L::sub(constants.velY, L::load(columns.velY + slot));
        auto viscosityFactor = L::div(
            L::mul(L::mul(L::mul(inverseRecordDensity, mass), gradient), distance), L::add(L::mul(distance, distance), L::broadcast(0.25f)));
        auto viscosityTermX = L::zeroUnless(isPressured, L::mul(velocityDifferenceX, viscosityFactor));
        auto viscosityTermY = L::zeroUnless(isPressured, L::mul(velocityDifferenceY, viscosityFactor));

        if (scan.mayFuse && !scan.fusionSeen) {
            auto isSticky = L::either(constants.isSticky, hasBits(connectionsAndFlags, scan.stickyFlag << 8));
            auto candidates = L::both(isOtherContributor, isSticky);
            if (L::bitsOf(candidates) != 0) {
                auto numConnections = L::intAnd(connectionsAndFlags, L::broadcastInt(0xff));
                auto mayConnect = L::intGreater(L::broadcastInt(scan.maxConnections), numConnections);
                auto speed = L::sqrt(L::add(L::mul(velocityDifferenceX, velocityDifferenceX), L::mul(velocityDifferenceY, velocityDifferenceY)));
                auto isFast = L::greaterOrEqual(speed, L::broadcast(scan.fusionVelocity));
                scan.fusionSeen = L::bitsOf(L::both(candidates, L::both(mayConnect, isFast))) != 0;
            }
        }

        Vector<L> const terms[8] = {densityTerm, overlapTermX, overlapTermY, pressureTermX, pressureTermY, viscosityTermX, viscosityTermY, L::broadcast(0.0f)};
        L::addInRecordOrder(sums, terms);
    }

    template <typename L>
    void accumulate(FluidSameClassWideForm::Scan& scan)
    {
        Constants<L> constants(scan);
        auto sums = L::loadSums(scan.sums);
        for (int run = 0; run < scan.numRuns; ++run) {
            auto const endSlot = scan.runs[2 * run + 1];
            for (auto slot = scan.runs[2 * run]; slot < endSlot; slot += L::Width) {
                accumulateGroup<L>(scan, constants, slot, endSlot - slot < L::Width ? endSlot - slot : L::Width, sums);
            }
        }
        L::storeSums(scan.sums, sums);
    }
}
