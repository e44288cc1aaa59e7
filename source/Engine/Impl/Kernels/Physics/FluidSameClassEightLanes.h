#pragma once

#include <immintrin.h>

// The lane operations of the wide form in AVX2 registers, eight records at a time. Included only by the
// wide form's translation units, each built for its instruction set; the anonymous namespace keeps every
// translation unit's copy its own.
namespace
{
    struct EightLanes
    {
        using Vector = __m256;
        using IntVector = __m256i;
        using Mask = __m256;  // all bits of a lane set or clear
        using Sums = __m256;
        static constexpr int Width = 8;

        static Vector broadcast(float value) { return _mm256_set1_ps(value); }
        static IntVector broadcastInt(int value) { return _mm256_set1_epi32(value); }
        static Vector load(float const* values) { return _mm256_loadu_ps(values); }
        static IntVector loadInt(void const* values) { return _mm256_loadu_si256(reinterpret_cast<__m256i const*>(values)); }

        static Vector add(Vector a, Vector b) { return _mm256_add_ps(a, b); }
        static Vector sub(Vector a, Vector b) { return _mm256_sub_ps(a, b); }
        static Vector mul(Vector a, Vector b) { return _mm256_mul_ps(a, b); }
        static Vector div(Vector a, Vector b) { return _mm256_div_ps(a, b); }
        static Vector sqrt(Vector a) { return _mm256_sqrt_ps(a); }
        static Vector negate(Vector a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
        static IntVector intAnd(IntVector a, IntVector b) { return _mm256_and_si256(a, b); }

        static Mask less(Vector a, Vector b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
        static Mask lessOrEqual(Vector a, Vector b) { return _mm256_cmp_ps(a, b, _CMP_LE_OS); }
        static Mask greater(Vector a, Vector b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
        static Mask greaterOrEqual(Vector a, Vector b) { return _mm256_cmp_ps(a, b, _CMP_GE_OS); }
        static Mask intEquals(IntVector a, IntVector b) { return _mm256_castsi256_ps(_mm256_cmpeq_epi32(a, b)); }
        static Mask intGreater(IntVector a, IntVector b) { return _mm256_castsi256_ps(_mm256_cmpgt_epi32(a, b)); }
        static Mask firstLanes(int count) { return intGreater(broadcastInt(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
        static Mask allLanes(bool value) { return value ? _mm256_castsi256_ps(_mm256_set1_epi32(-1)) : _mm256_setzero_ps(); }

        static Mask both(Mask a, Mask b) { return _mm256_and_ps(a, b); }
        static Mask either(Mask a, Mask b) { return _mm256_or_ps(a, b); }
        static Mask differ(Mask a, Mask b) { return _mm256_xor_ps(a, b); }
        static Mask butNot(Mask a, Mask b) { return _mm256_andnot_ps(b, a); }
        static unsigned bitsOf(Mask mask) { return static_cast<unsigned>(_mm256_movemask_ps(mask)); }
        static Vector zeroUnless(Mask mask, Vector value) { return _mm256_and_ps(mask, value); }
        static Vector select(Mask mask, Vector ifTrue, Vector ifFalse) { return _mm256_blendv_ps(ifFalse, ifTrue, mask); }

        // rintf of every lane (round to nearest, ties to even): from 2^23 on every float is an integer.
        static Vector roundToNearest(Vector value)
        {
            auto const signBit = _mm256_set1_ps(-0.0f);
            auto const twoTo23 = _mm256_set1_ps(8388608.0f);
            auto magnitude = _mm256_andnot_ps(signBit, value);
            auto rounded = _mm256_sub_ps(_mm256_add_ps(magnitude, twoTo23), twoTo23);
            rounded = _mm256_or_ps(rounded, _mm256_and_ps(value, signBit));
            return select(less(magnitude, twoTo23), rounded, value);
        }

        static Sums loadSums(float const* sums) { return _mm256_loadu_ps(sums); }
        static void storeSums(float* sums, Sums value) { _mm256_storeu_ps(sums, value); }

        // Adds the terms of eight records in record order. With the eight sums' terms as rows (one lane
        // per record), the transpose gives one column of eight terms per record, and adding the columns one
        // after another adds each sum's terms in record order, as the narrow form does four records at a
        // time.
        static void addInRecordOrder(Sums& sums, Vector const (&terms)[8])
        {
            Vector columns[8];
            transpose(terms, columns);
            for (auto const& column : columns) {
                sums = _mm256_add_ps(sums, column);
            }
        }

        static void transpose(Vector const (&rows)[8], Vector (&columns)[8])
        {
            Vector pairs[8];
            for (int row = 0; row < 8; row += 2) {
                pairs[row] = _mm256_unpacklo_ps(rows[row], rows[row + 1]);
                pairs[row + 1] = _mm256_unpackhi_ps(rows[row], rows[row + 1]);
            }
            Vector quads[8];
            for (int row = 0; row < 8; row += 4) {
                quads[row] = _mm256_shuffle_ps(pairs[row], pairs[row + 2], 0x44);
                quads[row + 1] = _mm256_shuffle_ps(pairs[row], pairs[row + 2], 0xee);
                quads[row + 2] = _mm256_shuffle_ps(pairs[row + 1], pairs[row + 3], 0x44);
                quads[row + 3] = _mm256_shuffle_ps(pairs[row + 1], pairs[row + 3], 0xee);
            }
            // quads[k] holds column k in its lower half and column k + 4 in its upper half, of the rows 0-3
            // (k < 4) and 4-7 (k >= 4).
            for (int column = 0; column < 4; ++column) {
                columns[column] = _mm256_permute2f128_ps(quads[column], quads[column + 4], 0x20);
                columns[column + 4] = _mm256_permute2f128_ps(quads[column], quads[column + 4], 0x31);
            }
        }
    };
}
