#include "FluidSameClassWideForm.h"

#include <immintrin.h>

// Built with AVX2 and without FMA: a fused multiply-add would round differently from the narrow form.
namespace
{
    using Vector = __m256;
    using IntVector = __m256i;

    Vector broadcast(float value) { return _mm256_set1_ps(value); }
    Vector allLanes(bool value) { return value ? _mm256_castsi256_ps(_mm256_set1_epi32(-1)) : _mm256_setzero_ps(); }
    Vector select(Vector mask, Vector ifTrue, Vector ifFalse) { return _mm256_blendv_ps(ifFalse, ifTrue, mask); }
    Vector equals(IntVector values, int value) { return _mm256_castsi256_ps(_mm256_cmpeq_epi32(values, _mm256_set1_epi32(value))); }

    Vector hasBits(IntVector values, int bits)
    {
        auto const bitMask = _mm256_set1_epi32(bits);
        return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(values, bitMask), bitMask));
    }

    // rintf of every lane (round to nearest, ties to even): from 2^23 on every float is an integer.
    Vector roundToNearest(Vector value)
    {
        auto const signBit = broadcast(-0.0f);
        auto const twoTo23 = broadcast(8388608.0f);
        auto magnitude = _mm256_andnot_ps(signBit, value);
        auto rounded = _mm256_sub_ps(_mm256_add_ps(magnitude, twoTo23), twoTo23);
        rounded = _mm256_or_ps(rounded, _mm256_and_ps(value, signBit));
        return select(_mm256_cmp_ps(magnitude, twoTo23, _CMP_LT_OS), rounded, value);
    }

    Vector wrapDisplacement(Vector displacement, Vector size, Vector reciprocalSize)
    {
        return _mm256_sub_ps(displacement, _mm256_mul_ps(size, roundToNearest(_mm256_mul_ps(displacement, reciprocalSize))));
    }

    Vector kernelW(Vector q)
    {
        auto const one = broadcast(1.0f);
        auto const two = broadcast(2.0f);
        auto rest = _mm256_sub_ps(two, q);
        auto qSquared = _mm256_mul_ps(q, q);
        auto inner = _mm256_add_ps(_mm256_sub_ps(broadcast(2.0f / 3.0f), qSquared), _mm256_mul_ps(_mm256_mul_ps(qSquared, q), broadcast(0.5f)));
        auto outer = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(rest, rest), rest), broadcast(1.0f / 6));
        return select(_mm256_cmp_ps(q, one, _CMP_LT_OS), inner, select(_mm256_cmp_ps(q, two, _CMP_LT_OS), outer, _mm256_setzero_ps()));
    }

    Vector kernelDW(Vector q)
    {
        auto const one = broadcast(1.0f);
        auto const two = broadcast(2.0f);
        auto rest = _mm256_sub_ps(two, q);
        auto inner = _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(broadcast(1.5f), q), q), _mm256_mul_ps(two, q));
        auto outer = _mm256_mul_ps(_mm256_mul_ps(broadcast(-0.5f), rest), rest);
        return select(_mm256_cmp_ps(q, one, _CMP_LT_OS), inner, select(_mm256_cmp_ps(q, two, _CMP_LT_OS), outer, _mm256_setzero_ps()));
    }

    // Adds the terms of eight records in record order. With the eight sums' terms as rows (one lane per
    // record), the transpose gives one column of eight terms per record, and adding the columns one after
    // another adds each sum's terms in record order, as the narrow form does four records at a time. The
    // 8 x 8 transpose needs 24 shuffles where two 4 x 4 transposes per half needed 40.
    void addInRecordOrder(Vector& sums, Vector const (&terms)[8])
    {
        Vector pairs[8];
        for (int row = 0; row < 8; row += 2) {
            pairs[row] = _mm256_unpacklo_ps(terms[row], terms[row + 1]);
            pairs[row + 1] = _mm256_unpackhi_ps(terms[row], terms[row + 1]);
        }
        Vector quads[8];
        for (int row = 0; row < 8; row += 4) {
            quads[row] = _mm256_shuffle_ps(pairs[row], pairs[row + 2], 0x44);
            quads[row + 1] = _mm256_shuffle_ps(pairs[row], pairs[row + 2], 0xee);
            quads[row + 2] = _mm256_shuffle_ps(pairs[row + 1], pairs[row + 3], 0x44);
            quads[row + 3] = _mm256_shuffle_ps(pairs[row + 1], pairs[row + 3], 0xee);
        }
        // quads[k] holds the terms of record k in its lower half and of record k + 4 in its upper half,
        // for the sums 0-3 (k < 4) and 4-7 (k >= 4).
        for (int record = 0; record < 4; ++record) {
            sums = _mm256_add_ps(sums, _mm256_permute2f128_ps(quads[record], quads[record + 4], 0x20));
        }
        for (int record = 0; record < 4; ++record) {
            sums = _mm256_add_ps(sums, _mm256_permute2f128_ps(quads[record], quads[record + 4], 0x31));
        }
    }

    struct Constants
    {
        Vector posX, posY, velX, velY;
        Vector worldWidth, worldHeight, reciprocalWidth, reciprocalHeight;
        Vector supportRadius, inverseSmoothingLength, densityNormalization, gradientNormalization, minDistance, inverseDensity;
        Vector clearlyBeyondSquared;
        Vector isOtherClassIfFluid, isDetached, isMovable, isSticky;
        IntVector objectLow, objectHigh;

        explicit Constants(FluidSameClassWideForm::Scan const& scan)
            : posX(broadcast(scan.posX))
            , posY(broadcast(scan.posY))
            , velX(broadcast(scan.velX))
            , velY(broadcast(scan.velY))
            , worldWidth(broadcast(scan.worldWidth))
            , worldHeight(broadcast(scan.worldHeight))
            , reciprocalWidth(broadcast(scan.reciprocalWidth))
            , reciprocalHeight(broadcast(scan.reciprocalHeight))
            , supportRadius(broadcast(scan.supportRadius))
            , inverseSmoothingLength(broadcast(scan.inverseSmoothingLength))
            , densityNormalization(broadcast(scan.densityNormalization))
            , gradientNormalization(broadcast(scan.gradientNormalization))
            , minDistance(broadcast(scan.minDistance))
            , inverseDensity(broadcast(scan.inverseDensity))
            , clearlyBeyondSquared(broadcast(scan.supportRadius * scan.supportRadius * 1.001f))
            , isOtherClassIfFluid(allLanes(!scan.isFluid))
            , isDetached(allLanes(scan.isDetached))
            , isMovable(allLanes(!scan.isStatic))
            , isSticky(allLanes(scan.isSticky))
            , objectLow(_mm256_set1_epi32(static_cast<int>(scan.objectBits)))
            , objectHigh(_mm256_set1_epi32(static_cast<int>(scan.objectBits >> 32)))
        {}
    };

    // The records of slots slot ... slot + 7; lanes at or beyond numLanes are masked out.
    void accumulateGroup(FluidSameClassWideForm::Scan& scan, Constants const& constants, int slot, int numLanes, Vector& sums)
    {
        auto const& columns = scan.columns;
        auto loadInts = [&](auto const* column) { return _mm256_loadu_si256(reinterpret_cast<__m256i const*>(column + slot)); };
        auto recordPosX = _mm256_loadu_ps(columns.posX + slot);
        auto recordPosY = _mm256_loadu_ps(columns.posY + slot);
        auto type = loadInts(columns.type);
        auto connectionsAndFlags = loadInts(columns.connectionsAndFlags);

        auto isValid = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(numLanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        auto isRecordFluid = equals(type, scan.fluidType);
        auto isRecordStatic = hasBits(connectionsAndFlags, scan.staticFlag << 8);
        auto isRecordDetached = hasBits(connectionsAndFlags, scan.detachedFlag << 8);

        auto displacementX = _mm256_sub_ps(constants.posX, recordPosX);
        auto displacementY = _mm256_sub_ps(constants.posY, recordPosY);
        if (scan.needsWrap) {
            displacementX = wrapDisplacement(displacementX, constants.worldWidth, constants.reciprocalWidth);
            displacementY = wrapDisplacement(displacementY, constants.worldHeight, constants.reciprocalHeight);
        }
        auto distanceSquared = _mm256_add_ps(_mm256_mul_ps(displacementX, displacementX), _mm256_mul_ps(displacementY, displacementY));
        // A group whose records all lie clearly beyond the support radius has no neighbour, which the
        // squared distances show before the square roots. The margin is far above the rounding of the
        // root, so the exact test below decides every record that is kept, as before.
        auto isClearlyBeyond = _mm256_cmp_ps(distanceSquared, constants.clearlyBeyondSquared, _CMP_GT_OS);
        if ((_mm256_movemask_ps(isClearlyBeyond) | ~_mm256_movemask_ps(isValid)) == -1) {
            return;
        }
        auto distance = _mm256_sqrt_ps(distanceSquared);

        auto isSameClass = _mm256_xor_ps(isRecordFluid, constants.isOtherClassIfFluid);
        auto isOneDetached = _mm256_xor_ps(isRecordDetached, constants.isDetached);
        auto isNeighbor = _mm256_and_ps(
            _mm256_and_ps(isValid, isSameClass), _mm256_andnot_ps(isOneDetached, _mm256_cmp_ps(distance, constants.supportRadius, _CMP_LE_OS)));
        if (_mm256_movemask_ps(isNeighbor) == 0) {
            return;
        }

        if (auto staticLanes = _mm256_movemask_ps(_mm256_and_ps(isNeighbor, isRecordStatic))) {
            for (int lane = 0; lane < 8; ++lane) {
                if ((staticLanes & (1 << lane)) != 0) {
                    auto entry = (*scan.numStaticRecords)++;
                    if (entry < scan.staticCapacity) {
                        scan.staticRecordIndices[entry] = columns.recordIndex[slot + lane];
                    }
                }
            }
        }
        auto isSelf = _mm256_and_ps(
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(loadInts(columns.objectLow), constants.objectLow)),
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(loadInts(columns.objectHigh), constants.objectHigh)));
        auto contributes = _mm256_andnot_ps(isRecordStatic, isNeighbor);
        auto mass = scan.isFluid ? broadcast(0.1f) : select(equals(type, scan.solidType), broadcast(2.0f), broadcast(1.0f));
        auto q = _mm256_mul_ps(distance, constants.inverseSmoothingLength);
        auto densityTerm = _mm256_and_ps(contributes, _mm256_mul_ps(_mm256_mul_ps(mass, constants.densityNormalization), kernelW(q)));

        auto isOtherContributor = _mm256_andnot_ps(isSelf, contributes);
        auto isOverlapping =
            _mm256_and_ps(_mm256_and_ps(isOtherContributor, constants.isMovable), _mm256_cmp_ps(distance, constants.minDistance, _CMP_LT_OS));
        auto overlapTermX = _mm256_setzero_ps();
        auto overlapTermY = _mm256_setzero_ps();
        if (_mm256_movemask_ps(isOverlapping) != 0) {
            auto const five = broadcast(5.0f);
            overlapTermX = _mm256_and_ps(isOverlapping, _mm256_div_ps(_mm256_mul_ps(displacementX, constants.minDistance), five));
            overlapTermY = _mm256_and_ps(isOverlapping, _mm256_div_ps(_mm256_mul_ps(displacementY, constants.minDistance), five));
        }

        auto isPressured = _mm256_and_ps(isOtherContributor, _mm256_cmp_ps(distance, broadcast(0.0001f), _CMP_GT_OS));
        auto gradient = _mm256_mul_ps(constants.gradientNormalization, kernelDW(q));
        auto const one = broadcast(1.0f);
        auto inverseDistance = _mm256_div_ps(one, distance);
        auto const signBit = broadcast(-0.0f);
        auto directionX = _mm256_mul_ps(_mm256_xor_ps(displacementX, signBit), inverseDistance);
        auto directionY = _mm256_mul_ps(_mm256_xor_ps(displacementY, signBit), inverseDistance);
        auto inverseRecordDensity = _mm256_loadu_ps(columns.inverseDensity + slot);
        auto pressureFactor = _mm256_mul_ps(_mm256_mul_ps(mass, _mm256_add_ps(constants.inverseDensity, inverseRecordDensity)), gradient);
        auto pressureTermX = _mm256_and_ps(isPressured, _mm256_mul_ps(directionX, pressureFactor));
        auto pressureTermY = _mm256_and_ps(isPressured, _mm256_mul_ps(directionY, pressureFactor));
        auto velocityDifferenceX = _mm256_sub_ps(constants.velX, _mm256_loadu_ps(columns.velX + slot));
        auto velocityDifferenceY = _mm256_sub_ps(constants.velY, _mm256_loadu_ps(columns.velY + slot));
        auto viscosityFactor = _mm256_div_ps(
            _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(inverseRecordDensity, mass), gradient), distance),
            _mm256_add_ps(_mm256_mul_ps(distance, distance), broadcast(0.25f)));
        auto viscosityTermX = _mm256_and_ps(isPressured, _mm256_mul_ps(velocityDifferenceX, viscosityFactor));
        auto viscosityTermY = _mm256_and_ps(isPressured, _mm256_mul_ps(velocityDifferenceY, viscosityFactor));

        if (scan.mayFuse && !scan.fusionSeen) {
            auto isSticky = _mm256_or_ps(constants.isSticky, hasBits(connectionsAndFlags, scan.stickyFlag << 8));
            auto candidates = _mm256_and_ps(isOtherContributor, isSticky);
            if (_mm256_movemask_ps(candidates) != 0) {
                auto numConnections = _mm256_and_si256(connectionsAndFlags, _mm256_set1_epi32(0xff));
                auto mayConnect = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(scan.maxConnections), numConnections));
                auto speed = _mm256_sqrt_ps(_mm256_add_ps(
                    _mm256_mul_ps(velocityDifferenceX, velocityDifferenceX), _mm256_mul_ps(velocityDifferenceY, velocityDifferenceY)));
                auto isFast = _mm256_cmp_ps(speed, broadcast(scan.fusionVelocity), _CMP_GE_OS);
                scan.fusionSeen = _mm256_movemask_ps(_mm256_and_ps(candidates, _mm256_and_ps(mayConnect, isFast))) != 0;
            }
        }

        Vector const terms[8] = {
            densityTerm, overlapTermX, overlapTermY, pressureTermX, pressureTermY, viscosityTermX, viscosityTermY, _mm256_setzero_ps()};
        addInRecordOrder(sums, terms);
    }
}

void FluidSameClassWideForm::accumulate(Scan& scan)
{
    Constants constants(scan);
    auto sums = _mm256_loadu_ps(scan.sums);
    for (int run = 0; run < scan.numRuns; ++run) {
        auto const endSlot = scan.runs[2 * run + 1];
        for (auto slot = scan.runs[2 * run]; slot < endSlot; slot += 8) {
            accumulateGroup(scan, constants, slot, endSlot - slot < 8 ? endSlot - slot : 8, sums);
        }
    }
    _mm256_storeu_ps(scan.sums, sums);
}
