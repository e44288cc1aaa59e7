#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

// The lane operations of the same-class scan in SSE2 registers, four records at a time. SSE2 belongs to
// every x86-64 processor, so unlike the wider lanes these are built with the rest of the program.
struct FluidSameClassFourLanes
{
    using Vector = __m128;
    using IntVector = __m128i;
    using Mask = __m128;  // all bits of a lane set or clear
    // (density, overlap x, overlap y, pressure x) and (pressure y, viscosity x, viscosity y, -)
    struct Sums
    {
        __m128 first;
        __m128 second;
    };
    static constexpr int Width = 4;

    static Vector broadcast(float value) { return _mm_set1_ps(value); }
    static IntVector broadcastInt(int value) { return _mm_set1_epi32(value); }
    static Vector load(float const* values) { return _mm_loadu_ps(values); }
    static IntVector loadInt(void const* values) { return _mm_loadu_si128(reinterpret_cast<__m128i const*>(values)); }

    static Vector add(Vector a, Vector b) { return _mm_add_ps(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm_sub_ps(a, b); }
    static Vector mul(Vector a, Vector b) { return _mm_mul_ps(a, b); }
    static Vector div(Vector a, Vector b) { return _mm_div_ps(a, b); }
    static Vector sqrt(Vector a) { return _mm_sqrt_ps(a); }
    static Vector negate(Vector a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
    static IntVector intAnd(IntVector a, IntVector b) { return _mm_and_si128(a, b); }

    static Mask less(Vector a, Vector b) { return _mm_cmplt_ps(a, b); }
    static Mask lessOrEqual(Vector a, Vector b) { return _mm_cmple_ps(a, b); }
    static Mask greater(Vector a, Vector b) { return _mm_cmpgt_ps(a, b); }
    static Mask greaterOrEqual(Vector a, Vector b) { return _mm_cmpge_ps(a, b); }
    static Mask intEquals(IntVector a, IntVector b) { return _mm_castsi128_ps(_mm_cmpeq_epi32(a, b)); }
    static Mask intGreater(IntVector a, IntVector b) { return _mm_castsi128_ps(_mm_cmpgt_epi32(a, b)); }
    static Mask firstLanes(int count) { return intGreater(broadcastInt(count), _mm_setr_epi32(0, 1, 2, 3)); }
    static Mask allLanes(bool value) { return value ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps(); }
    static Mask maskOf(bool lane0, bool lane1, bool lane2, bool lane3)
    {
        return _mm_castsi128_ps(_mm_setr_epi32(-static_cast<int>(lane0), -static_cast<int>(lane1), -static_cast<int>(lane2), -static_cast<int>(lane3)));
    }

    static Mask both(Mask a, Mask b) { return _mm_and_ps(a, b); }
    static Mask either(Mask a, Mask b) { return _mm_or_ps(a, b); }
    static Mask differ(Mask a, Mask b) { return _mm_xor_ps(a, b); }
    static Mask butNot(Mask a, Mask b) { return _mm_andnot_ps(b, a); }
    static unsigned bitsOf(Mask mask) { return static_cast<unsigned>(_mm_movemask_ps(mask)); }
    static Vector zeroUnless(Mask mask, Vector value) { return _mm_and_ps(mask, value); }
    static Vector select(Mask mask, Vector ifTrue, Vector ifFalse) { return _mm_or_ps(_mm_and_ps(mask, ifTrue), _mm_andnot_ps(mask, ifFalse)); }

    // rintf of every lane (round to nearest, ties to even): from 2^23 on every float is an integer.
    static Vector roundToNearest(Vector value)
    {
        auto const signBit = _mm_set1_ps(-0.0f);
        auto const twoTo23 = _mm_set1_ps(8388608.0f);
        auto magnitude = _mm_andnot_ps(signBit, value);
        auto rounded = _mm_sub_ps(_mm_add_ps(magnitude, twoTo23), twoTo23);
        rounded = _mm_or_ps(rounded, _mm_and_ps(value, signBit));
        return select(_mm_cmplt_ps(magnitude, twoTo23), rounded, value);
    }

    static Sums loadSums(float const* sums) { return {_mm_loadu_ps(sums), _mm_loadu_ps(sums + 4)}; }
    static void storeSums(float* sums, Sums value)
    {
        _mm_storeu_ps(sums, value.first);
        _mm_storeu_ps(sums + 4, value.second);
    }

    // Adds the terms of four records in record order: with the terms of four sums as rows, the transpose
    // gives one column per record, and adding the columns one after another adds each sum's terms in order.
    static void addInRecordOrder(Sums& sums, Vector const (&terms)[8])
    {
        addColumns(sums.first, terms[0], terms[1], terms[2], terms[3]);
        addColumns(sums.second, terms[4], terms[5], terms[6], terms[7]);
    }

    static void addColumns(__m128& sums, __m128 rowA, __m128 rowB, __m128 rowC, __m128 rowD)
    {
        _MM_TRANSPOSE4_PS(rowA, rowB, rowC, rowD);
        sums = _mm_add_ps(sums, rowA);
        sums = _mm_add_ps(sums, rowB);
        sums = _mm_add_ps(sums, rowC);
        sums = _mm_add_ps(sums, rowD);
    }
};
