#pragma once

#include "FluidPairTerms.h"
#include "FluidSameClassWideForm.h"

// The same-class scan over the lane operations L of one instruction set, L::Width records at a time: the
// four SSE lanes of FluidSameClassCpuForm and the eight and sixteen lanes of FluidSameClassWideForm. The
// wide lanes' translation units are each built for their instruction set and their lane types have internal
// linkage: no instantiation is shared between them.
//
// Every lane computes the terms of FluidPairTerms as the scalar form does, each selected to +0 where the
// record contributes nothing (a sum that starts at +0 never becomes -0, so adding +0 leaves it unchanged),
// and the sums take the terms in record order: they equal those of a scalar scan bit for bit. For the same
// reason a group of records without a neighbour is left out.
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
        // Broadcast once per scan rather than per group; the flags sit in byte 1 of connectionsAndFlags.
        IntVector fluidType, solidType, staticBits, detachedBits, stickyBits, connectionCountBits, maxConnections;
        bool isFluid, mayFuse, needsWrap;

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
            , clearlyBeyondSquared(L::broadcast(scan.supportRadius * scan.supportRadius * FluidPairTerms::ClearlyBeyondFactor))
            , isOtherClassIfFluid(L::allLanes(!scan.isFluid))
            , isDetached(L::allLanes(scan.isDetached))
            , isMovable(L::allLanes(!scan.isStatic))
            , isSticky(L::allLanes(scan.isSticky))
            , objectLow(L::broadcastInt(static_cast<int>(scan.objectBits)))
            , objectHigh(L::broadcastInt(static_cast<int>(scan.objectBits >> 32)))
            , fluidType(L::broadcastInt(scan.fluidType))
            , solidType(L::broadcastInt(scan.solidType))
            , staticBits(L::broadcastInt(scan.staticFlag << 8))
            , detachedBits(L::broadcastInt(scan.detachedFlag << 8))
            , stickyBits(L::broadcastInt(scan.stickyFlag << 8))
            , connectionCountBits(L::broadcastInt(0xff))
            , maxConnections(L::broadcastInt(scan.maxConnections))
            , isFluid(scan.isFluid)
            , mayFuse(scan.mayFuse)
            , needsWrap(scan.needsWrap)
        {}
    };

    // The records of slots slot ... slot + L::Width - 1 of the copied columns; lanes at or beyond numLanes
    // hold the following slots and are masked out.
    template <typename L>
    struct CopiedRecords
    {
        FluidSameClassWideForm::RecordColumns const& columns;
        int slot;
        int numLanes;

        int const* recordIndices() const { return columns.recordIndex + slot; }
        Vector<L> posX() const { return L::load(columns.posX + slot); }
        Vector<L> posY() const { return L::load(columns.posY + slot); }
        Vector<L> velX() const { return L::load(columns.velX + slot); }
        Vector<L> velY() const { return L::load(columns.velY + slot); }
        Vector<L> inverseDensity() const { return L::load(columns.inverseDensity + slot); }
        typename L::IntVector type() const { return L::loadInt(columns.type + slot); }
        typename L::IntVector objectLow() const { return L::loadInt(columns.objectLow + slot); }
        typename L::IntVector objectHigh() const { return L::loadInt(columns.objectHigh + slot); }
        typename L::IntVector connectionsAndFlags() const { return L::loadInt(columns.connectionsAndFlags + slot); }
    };

    // For objects that are neither cells nor connected: no record's object is looked at. Checks that do look
    // (cells seen at a multiple of their distance, connected records) set NeedsObjects and provide isCell,
    // hasConnections, lanesAtOffspringDistance and lanesConnected.
    struct WithoutObjectChecks
    {
        static constexpr bool NeedsObjects = false;
    };

    // Adds the terms of one group of L::Width records. Records gives their columns as CopiedRecords does
    // (the four lanes also read records from the grid), with numLanes valid lanes.
    template <typename L, typename Records, typename ObjectChecks>
    __attribute__((always_inline)) inline void accumulateGroup(
        FluidSameClassWideForm::Scan& scan,
        Constants<L> const& constants,
        Records const& records,
        ObjectChecks const& checks,
        typename L::Sums& sums)
    {
        namespace Terms = FluidPairTerms;
        auto hasBits = [](auto values, auto bits) { return L::intEquals(L::intAnd(values, bits), bits); };
        auto recordPosX = records.posX();
        auto recordPosY = records.posY();
        auto type = records.type();
        auto connectionsAndFlags = records.connectionsAndFlags();

        auto isValid = L::firstLanes(records.numLanes);
        auto isRecordFluid = L::intEquals(type, constants.fluidType);
        auto isRecordStatic = hasBits(connectionsAndFlags, constants.staticBits);
        auto isRecordDetached = hasBits(connectionsAndFlags, constants.detachedBits);

        auto displacementX = L::sub(constants.posX, recordPosX);
        auto displacementY = L::sub(constants.posY, recordPosY);
        if (constants.needsWrap) {
            displacementX = wrapDisplacement<L>(displacementX, constants.worldWidth, constants.reciprocalWidth);
            displacementY = wrapDisplacement<L>(displacementY, constants.worldHeight, constants.reciprocalHeight);
        }
        auto distanceSquared = L::add(L::mul(displacementX, displacementX), L::mul(displacementY, displacementY));
        // A group whose records all lie clearly beyond the support radius (FluidPairTerms::ClearlyBeyondFactor)
        // has no neighbour; an offspring distance is larger still.
        if (L::bitsOf(L::butNot(isValid, L::greater(distanceSquared, constants.clearlyBeyondSquared))) == 0) {
            return;
        }
        auto distance = L::sqrt(distanceSquared);
        auto effectiveDistance = distance;
        if constexpr (ObjectChecks::NeedsObjects) {
            if (checks.isCell) {
                auto isFarther = checks.lanesAtOffspringDistance(records.recordIndices(), records.numLanes);
                effectiveDistance = L::select(isFarther, L::mul(L::broadcast(Terms::OffspringDistanceFactor), distance), distance);
            }
        }

        auto isSameClass = L::differ(isRecordFluid, constants.isOtherClassIfFluid);
        auto isOneDetached = L::differ(isRecordDetached, constants.isDetached);
        auto isNeighbor = L::both(L::both(isValid, isSameClass), L::butNot(L::lessOrEqual(effectiveDistance, constants.supportRadius), isOneDetached));
        if (L::bitsOf(isNeighbor) == 0) {
            return;
        }

        if (auto staticLanes = L::bitsOf(L::both(isNeighbor, isRecordStatic))) {
            for (int lane = 0; lane < L::Width; ++lane) {
                if ((staticLanes & (1u << lane)) != 0) {
                    auto entry = (*scan.numStaticRecords)++;
                    if (entry < scan.staticCapacity) {
                        scan.staticRecordIndices[entry] = records.recordIndices()[lane];
                    }
                }
            }
        }
        auto isSelf = L::both(L::intEquals(records.objectLow(), constants.objectLow), L::intEquals(records.objectHigh(), constants.objectHigh));
        auto contributes = L::butNot(isNeighbor, isRecordStatic);
        auto mass = Terms::massOfNeighbor<L>(constants.isFluid, L::intEquals(type, constants.solidType));
        auto q = L::mul(effectiveDistance, constants.inverseSmoothingLength);
        auto densityTerm = L::zeroUnless(contributes, Terms::densityTerm<L>(mass, constants.densityNormalization, q));

        auto isOtherContributor = L::butNot(contributes, isSelf);
        auto isOverlapping = L::both(L::both(isOtherContributor, constants.isMovable), L::less(distance, constants.minDistance));
        auto overlapTermX = L::broadcast(0.0f);
        auto overlapTermY = L::broadcast(0.0f);
        if (L::bitsOf(isOverlapping) != 0) {
            overlapTermX = L::zeroUnless(isOverlapping, Terms::overlapTerm<L>(displacementX, constants.minDistance));
            overlapTermY = L::zeroUnless(isOverlapping, Terms::overlapTerm<L>(displacementY, constants.minDistance));
        }

        auto isPressured = isOtherContributor;
        if constexpr (ObjectChecks::NeedsObjects) {
            if (checks.hasConnections) {
                isPressured = L::butNot(isPressured, checks.lanesConnected(records.recordIndices(), records.numLanes));
            }
        }
        isPressured = L::both(isPressured, L::greater(effectiveDistance, L::broadcast(Terms::MinForceDistance)));
        auto factors = Terms::forceFactors<L>(mass, constants.gradientNormalization, q, effectiveDistance, constants.inverseDensity, records.inverseDensity());
        auto pressureTermX = L::zeroUnless(isPressured, Terms::pressureTerm<L>(displacementX, factors));
        auto pressureTermY = L::zeroUnless(isPressured, Terms::pressureTerm<L>(displacementY, factors));
        auto velocityDifferenceX = L::sub(constants.velX, records.velX());
        auto velocityDifferenceY = L::sub(constants.velY, records.velY());
        auto viscosityTermX = L::zeroUnless(isPressured, Terms::viscosityTerm<L>(velocityDifferenceX, factors));
        auto viscosityTermY = L::zeroUnless(isPressured, Terms::viscosityTerm<L>(velocityDifferenceY, factors));

        if (constants.mayFuse && !scan.fusionSeen) {
            auto isSticky = L::either(constants.isSticky, hasBits(connectionsAndFlags, constants.stickyBits));
            auto candidates = L::both(isOtherContributor, isSticky);
            if (L::bitsOf(candidates) != 0) {
                auto numConnections = L::intAnd(connectionsAndFlags, constants.connectionCountBits);
                auto mayConnect = L::intGreater(constants.maxConnections, numConnections);
                auto speed = L::sqrt(L::add(L::mul(velocityDifferenceX, velocityDifferenceX), L::mul(velocityDifferenceY, velocityDifferenceY)));
                auto isFast = L::greaterOrEqual(speed, L::broadcast(scan.fusionVelocity));
                scan.fusionSeen = L::bitsOf(L::both(candidates, L::both(mayConnect, isFast))) != 0;
            }
        }

        Vector<L> const terms[8] = {densityTerm, overlapTermX, overlapTermY, pressureTermX, pressureTermY, viscosityTermX, viscosityTermY, L::broadcast(0.0f)};
        L::addInRecordOrder(sums, terms);
    }

    // The copied records of the slots firstSlot ... endSlot - 1.
    template <typename L, typename ObjectChecks>
    __attribute__((always_inline)) inline void accumulateRun(
        FluidSameClassWideForm::Scan& scan,
        Constants<L> const& constants,
        ObjectChecks const& checks,
        int firstSlot,
        int endSlot,
        typename L::Sums& sums)
    {
        for (auto slot = firstSlot; slot < endSlot; slot += L::Width) {
            CopiedRecords<L> records{scan.columns, slot, endSlot - slot < L::Width ? endSlot - slot : L::Width};
            accumulateGroup<L>(scan, constants, records, checks, sums);
        }
    }

    // The runs of the scan of an object that is neither a cell nor connected.
    template <typename L>
    void accumulate(FluidSameClassWideForm::Scan& scan)
    {
        Constants<L> constants(scan);
        auto sums = L::loadSums(scan.sums);
        for (int run = 0; run < scan.numRuns; ++run) {
            accumulateRun<L>(scan, constants, WithoutObjectChecks{}, scan.runs[2 * run], scan.runs[2 * run + 1], sums);
        }
        L::storeSums(scan.sums, sums);
    }
}
