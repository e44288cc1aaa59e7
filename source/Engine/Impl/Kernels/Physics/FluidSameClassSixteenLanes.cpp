/*
 * Supplies the same-class scan template with operations on sixteen records at a time and
 * instantiates it for one entry point. Each group's comparisons yield one bit per record, those
 * bits zero the terms of records that do not contribute, and the remaining terms are added to
 * eight running sums. These sums stay in a 256-bit register, so the final addition is handed to
 * the eight-lane code in two halves.
 */
#include "FluidSameClassEightLanes.h"
#include "FluidSameClassWideScan.h"

// Built with AVX-512 and without contracting multiplies and adds, which would round differently from the
// narrow form.
namespace
{
    struct SixteenLanes
    {
        using Vector = __m512;
        using IntVector = __m512i;
        using Mask = __mmask16;
        using Sums = __m256;
        static constexpr int Width = 16;

        static Vector broadcast(float value) { return _mm512_set1_ps(value); }
        static IntVector broadcastInt(int value) { return _mm512_set1_epi32(value); }
        // Reads sixteen floats even when fewer records remain: a run of 17 loads 15 slots past its
        // end in its second group, so the columns must be readable there.
        static Vector load(float const* values) { return _mm512_loadu_ps(values); }
        static IntVector loadInt(void const* values) { return _mm512_loadu_si512(values); }

        static Vector add(Vector a, Vector b) { return _mm512_add_ps(a, b); }
        static Vector sub(Vector a, Vector b) { return _mm512_sub_ps(a, b); }
        static Vector mul(Vector a, Vector b) { return _mm512_mul_ps(a, b); }
        static Vector div(Vector a, Vector b) { return _mm512_div_ps(a, b); }
        static Vector sqrt(Vector a) { return _mm512_sqrt_ps(a); }
        // Flips the sign bit through integer registers because the float form of xor needs
        // AVX-512DQ, while hasSixteenLanes() tests only for AVX-512F.
        static Vector negate(Vector a) { return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN))); }
        static IntVector intAnd(IntVector a, IntVector b) { return _mm512_and_si512(a, b); }

        static Mask less(Vector a, Vector b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OS); }
        static Mask lessOrEqual(Vector a, Vector b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OS); }
        static Mask greater(Vector a, Vector b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OS); }
        static Mask greaterOrEqual(Vector a, Vector b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OS); }
        static Mask intEquals(IntVector a, IntVector b) { return _mm512_cmpeq_epi32_mask(a, b); }
        static Mask intGreater(IntVector a, IntVector b) { return _mm512_cmpgt_epi32_mask(a, b); }
        // A count of 3 gives (1 << 3) - 1 = 7, which sets lanes 0 to 2; a count of 0 sets none.
        static Mask firstLanes(int count) { return count >= Width ? Mask(0xffff) : Mask((1u << count) - 1); }
        static Mask allLanes(bool value) { return value ? Mask(0xffff) : Mask(0); }

        static Mask both(Mask a, Mask b) { return a & b; }
        static Mask either(Mask a, Mask b) { return a | b; }
        static Mask differ(Mask a, Mask b) { return a ^ b; }
        // ~b is computed as an int, so the cast drops the bits above the sixteen lanes.
        static Mask butNot(Mask a, Mask b) { return a & Mask(~b); }
        static unsigned bitsOf(Mask mask) { return mask; }
        static Vector zeroUnless(Mask mask, Vector value) { return _mm512_maskz_mov_ps(mask, value); }
        static Vector select(Mask mask, Vector ifTrue, Vector ifFalse) { return _mm512_mask_blend_ps(mask, ifFalse, ifTrue); }

        // rintf of every lane as EightLanes computes it.
        static Vector roundToNearest(Vector value)
        {
            auto const twoTo23 = broadcast(8388608.0f);
            auto signBits = _mm512_and_si512(_mm512_castps_si512(value), _mm512_set1_epi32(INT32_MIN));
            auto magnitude = _mm512_castsi512_ps(_mm512_andnot_si512(_mm512_set1_epi32(INT32_MIN), _mm512_castps_si512(value)));
            // Adding 2^23 leaves no fraction bits, so the addition itself rounds: 2.5 becomes 2
            // and 3.5 becomes 4.
            auto rounded = _mm512_sub_ps(_mm512_add_ps(magnitude, twoTo23), twoTo23);
            rounded = _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(rounded), signBits));
            return select(less(magnitude, twoTo23), rounded, value);
        }

        static Sums loadSums(float const* sums) { return _mm256_loadu_ps(sums); }
        static void storeSums(float* sums, Sums value) { _mm256_storeu_ps(sums, value); }

        // The records of the lower half first, then those of the upper half, each half in record order.
        static void addInRecordOrder(Sums& sums, Vector const (&terms)[8])
        {
            __m256 lowerHalves[8];
            __m256 upperHalves[8];
            for (int row = 0; row < 8; ++row) {
                lowerHalves[row] = _mm512_castps512_ps256(terms[row]);
                // The detour through doubles only moves bits; extracting eight floats directly
                // would need AVX-512DQ.
                upperHalves[row] = _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(terms[row]), 1));
            }
            // Float addition is not associative, so swapping these two calls could change the last
            // bits of the sums.
            EightLanes::addInRecordOrder(sums, lowerHalves);
            EightLanes::addInRecordOrder(sums, upperHalves);
        }
    };
}

void FluidSameClassWideForm::accumulateInSixteenLanes(Scan& scan)
{
    FluidSameClassWideScan::accumulate<SixteenLanes>(scan);
}
