/*
 * Lets 65536 threads contend for one memory location and checks that the final value is exactly
 * what that many separate updates give. The parameterized test uploads a case's initial counters,
 * launches one kernel that switches on the operation, synchronizes and compares the counters with
 * the case's expected ones. Results must not depend on thread order, so the operands are chosen to
 * make each outcome the same for every interleaving. Exchange has no such fixed final value and
 * gets its own kernel and test, which account for all values handed around.
 */
#include <algorithm>
#include <limits>

#include "GpuRuntimeTestSupport.h"

namespace
{
    constexpr int GridSize = 1024;
    constexpr int BlockSize = 64;
    // 1024 * 64 = 65536, a power of two; the scrambling, the exact float sums and several expected
    // values below rely on its size.
    constexpr int NumThreads = GridSize * BlockSize;

    // One field per operand type; a case works on one of them and the others should stay zero.
    struct Counters
    {
        int i = 0;
        unsigned int u = 0;
        unsigned long long ull = 0;
        long long ll = 0;
        float f = 0;
        double d = 0;

        bool operator==(Counters const&) const = default;
    };

    enum class AtomicOperation
    {
        AddInt,
        AddUnsigned,
        AddUnsignedLongLong,
        AddFloat,
        AddDouble,
        AddFloatInBlock,
        SubInt,
        SubUnsigned,
        CasLoopInt,
        CasLoopUnsignedLongLong,
        MinInt,
        MaxInt,
        MinUnsigned,
        MaxUnsigned,
        MinLongLong,
        MaxLongLong,
        MinUnsignedLongLong,
        MaxUnsignedLongLong,
        IncUnsigned,
        DecUnsigned,
        AndInt,
        OrUnsigned,
        XorUnsignedLongLong,
    };

    // Every thread applies the operation once to the same counter; (i * 7919) mod n is a permutation of
    // the thread indices, so minimum and maximum see every value once in a scrambled order.
    __global__ void cudaApplyAtomic(AtomicOperation operation, Counters* counters)
    {
        auto const index = blockIdx.x * blockDim.x + threadIdx.x;
        // 7919 is odd and thus coprime to 65536, which makes this a permutation. The largest
        // product, 65535 * 7919, is about 519 million and fits in 32 bits.
        auto const scrambled = static_cast<int>((index * 7919u) % NumThreads);
        switch (operation) {
        case AtomicOperation::AddInt:
            atomicAdd(&counters->i, 1);
            break;
        case AtomicOperation::AddUnsigned:
            atomicAdd(&counters->u, 1u);
            break;
        case AtomicOperation::AddUnsignedLongLong:
            // The addend has no bits in the lower 32, so an addition cut to 32 bits would leave
            // zero instead of 2^16 * 2^33 = 2^49.
            atomicAdd(&counters->ull, 1ull << 33);
            break;
        case AtomicOperation::AddFloat:
            // Partial sums are whole numbers up to 65536, which a float holds exactly, so the
            // order of additions causes no rounding differences.
            atomicAdd(&counters->f, 1.0f);
            break;
        case AtomicOperation::AddDouble:
            atomicAdd(&counters->d, 0.5);
            break;
        case AtomicOperation::AddFloatInBlock: {
            __shared__ float blockSum;
            if (threadIdx.x == 0) {
                blockSum = 0;
            }
            // Without this barrier a thread could add before thread 0 has cleared the sum, and its
            // share would be lost.
            __syncthreads();
            atomicAdd_block(&blockSum, 1.0f);
            // Thread 0 may read the block's sum only after all 64 additions; each of the 1024
            // blocks then adds 64 to the counter.
            __syncthreads();
            if (threadIdx.x == 0) {
                atomicAdd(&counters->f, blockSum);
            }
            break;
        }
        case AtomicOperation::SubInt:
            atomicSub(&counters->i, 1);
            break;
        case AtomicOperation::SubUnsigned:
            atomicSub(&counters->u, 1u);
            break;
        case AtomicOperation::CasLoopInt: {
            // This plain read is only a first guess and may be out of date at once; the swap below
            // decides whether it still held.
            auto old = counters->i;
            int assumed;
            do {
                assumed = old;
                // The swap returns the value it found. If that differs from the assumed one,
                // nothing was stored and the loop retries with the found value, so each thread
                // leaves after exactly one successful addition of 3.
                old = atomicCAS(&counters->i, assumed, assumed + 3);
            } while (old != assumed);
            break;
        }
        case AtomicOperation::CasLoopUnsignedLongLong: {
            auto old = counters->ull;
            unsigned long long assumed;
            do {
                assumed = old;
                old = atomicCAS(&counters->ull, assumed, assumed + (1ull << 40));
            } while (old != assumed);
            break;
        }
        case AtomicOperation::MinInt:
            // The operands run from -32768 to 32767, so a comparison that ignored the sign would
            // pick the wrong extreme.
            atomicMin(&counters->i, scrambled - NumThreads / 2);
            break;
        case AtomicOperation::MaxInt:
            atomicMax(&counters->i, scrambled - NumThreads / 2);
            break;
        case AtomicOperation::MinUnsigned:
            // The offset moves the operands to 5 through 65540, which keeps the expected minimum
            // distinct from a zeroed counter.
            atomicMin(&counters->u, static_cast<unsigned int>(scrambled) + 5);
            break;
        case AtomicOperation::MaxUnsigned:
            atomicMax(&counters->u, static_cast<unsigned int>(scrambled) + 5);
            break;
        case AtomicOperation::MinLongLong:
            // The operands differ only in their upper halves; comparing just the lower 32 bits
            // would see equal zeros.
            atomicMin(&counters->ll, static_cast<long long>(scrambled - NumThreads / 2) << 32);
            break;
        case AtomicOperation::MaxLongLong:
            atomicMax(&counters->ll, static_cast<long long>(scrambled - NumThreads / 2) << 32);
            break;
        case AtomicOperation::MinUnsignedLongLong:
            atomicMin(&counters->ull, static_cast<unsigned long long>(scrambled) << 32);
            break;
        case AtomicOperation::MaxUnsignedLongLong:
            atomicMax(&counters->ull, static_cast<unsigned long long>(scrambled) << 32);
            break;
        case AtomicOperation::IncUnsigned:
            // The counter goes back to 0 after reaching 99, a cycle of 100 steps: 65536 % 100 = 36
            // is left.
            atomicInc(&counters->u, 99u);
            break;
        case AtomicOperation::DecUnsigned:
            // From 0 the counter jumps to 99 and then counts down. 65536 steps are 655 full cycles
            // and 36 steps, which ends at 100 - 36 = 64.
            atomicDec(&counters->u, 99u);
            break;
        case AtomicOperation::AndInt:
            // Bits 0 to 30 are each cleared by some thread; the sign bit is left out and must
            // survive from the initial -1.
            atomicAnd(&counters->i, ~(1 << (index % 31)));
            break;
        case AtomicOperation::OrUnsigned:
            atomicOr(&counters->u, 1u << (index % 32));
            break;
        case AtomicOperation::XorUnsignedLongLong:
            // Flipping a bit twice restores it, so a lost or doubled update shows up as a wrong
            // bit.
            atomicXor(&counters->ull, 1ull << (index % 63));
            break;
        }
    }

    __global__ void cudaExchangeIds(unsigned long long* slot, unsigned long long* oldValues)
    {
        auto const index = blockIdx.x * blockDim.x + threadIdx.x;
        // The ids start at 1, which keeps them apart from the zero that the slot holds at first.
        oldValues[index] = atomicExch(slot, static_cast<unsigned long long>(index) + 1);
    }

    // The initial value has to leave the operation something to change: a minimum starts above its
    // expected result, a maximum below.
    struct AtomicCase
    {
        char const* name;
        AtomicOperation operation;
        Counters initial;
        Counters expected;
    };

    constexpr auto MaxUll = std::numeric_limits<unsigned long long>::max();

    // Fields not named in an entry are zero, both before the launch and in the expectation.
    AtomicCase const AtomicCases[] = {
        {"AddInt", AtomicOperation::AddInt, {}, {.i = NumThreads}},
        {"AddUnsigned", AtomicOperation::AddUnsigned, {.u = 7}, {.u = NumThreads + 7}},
        {"AddUnsignedLongLong", AtomicOperation::AddUnsignedLongLong, {}, {.ull = static_cast<unsigned long long>(NumThreads) << 33}},
        {"AddFloat", AtomicOperation::AddFloat, {}, {.f = NumThreads}},
        {"AddDouble", AtomicOperation::AddDouble, {}, {.d = NumThreads / 2}},
        {"AddFloatInBlock", AtomicOperation::AddFloatInBlock, {}, {.f = NumThreads}},
        {"SubInt", AtomicOperation::SubInt, {}, {.i = -NumThreads}},
        {"SubUnsigned", AtomicOperation::SubUnsigned, {.u = NumThreads}, {.u = 0}},
        {"CasLoopInt", AtomicOperation::CasLoopInt, {}, {.i = 3 * NumThreads}},
        {"CasLoopUnsignedLongLong", AtomicOperation::CasLoopUnsignedLongLong, {}, {.ull = static_cast<unsigned long long>(NumThreads) << 40}},
        {"MinInt", AtomicOperation::MinInt, {}, {.i = -NumThreads / 2}},
        {"MaxInt", AtomicOperation::MaxInt, {.i = -NumThreads}, {.i = NumThreads / 2 - 1}},
        {"MinUnsigned", AtomicOperation::MinUnsigned, {.u = 0xffffffffu}, {.u = 5}},
        {"MaxUnsigned", AtomicOperation::MaxUnsigned, {}, {.u = NumThreads + 4}},
        {"MinLongLong", AtomicOperation::MinLongLong, {}, {.ll = static_cast<long long>(-NumThreads / 2) << 32}},
        {"MaxLongLong", AtomicOperation::MaxLongLong, {.ll = std::numeric_limits<long long>::min()}, {.ll = static_cast<long long>(NumThreads / 2 - 1) << 32}},
        {"MinUnsignedLongLong", AtomicOperation::MinUnsignedLongLong, {.ull = MaxUll}, {.ull = 0}},
        {"MaxUnsignedLongLong", AtomicOperation::MaxUnsignedLongLong, {}, {.ull = static_cast<unsigned long long>(NumThreads - 1) << 32}},
        {"IncUnsignedWrapsAtLimit", AtomicOperation::IncUnsigned, {}, {.u = NumThreads % 100}},
        {"DecUnsignedWrapsToLimit", AtomicOperation::DecUnsigned, {}, {.u = (100 - NumThreads % 100) % 100}},
        {"AndInt", AtomicOperation::AndInt, {.i = -1}, {.i = static_cast<int>(0x80000000u)}},
        {"OrUnsigned", AtomicOperation::OrUnsigned, {}, {.u = 0xffffffffu}},
        // 65536 = 1040 * 63 + 16: bits 0 to 15 flip an odd number of times.
        {"XorUnsignedLongLong", AtomicOperation::XorUnsignedLongLong, {}, {.ull = 0xffff}},
    };
}

class AtomicsTest
    : public GpuRuntimeTest
    , public ::testing::WithParamInterface<AtomicCase>
{};

TEST_P(AtomicsTest, everyContendedUpdateIsApplied)
{
    auto const& atomicCase = GetParam();
    DeviceBuffer<Counters> counters(1);
    counters.upload({atomicCase.initial});
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaApplyAtomic", cudaApplyAtomic, GridSize, BlockSize, nullptr, atomicCase.operation, counters.get()));
    // The launch only has to be accepted at first; the counters are read after synchronizing, when
    // the kernel has finished.
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
    auto const result = counters.download()[0];
    // All fields are compared, not just the one operated on, so a write of the wrong width or to
    // the wrong field fails too. Exact comparison works for the floating-point fields because
    // their sums are exact.
    EXPECT_EQ(atomicCase.expected.i, result.i);
    EXPECT_EQ(atomicCase.expected.u, result.u);
    EXPECT_EQ(atomicCase.expected.ull, result.ull);
    EXPECT_EQ(atomicCase.expected.ll, result.ll);
    EXPECT_EQ(atomicCase.expected.f, result.f);
    EXPECT_EQ(atomicCase.expected.d, result.d);
}

INSTANTIATE_TEST_SUITE_P(Operations, AtomicsTest, ::testing::ValuesIn(AtomicCases), [](::testing::TestParamInfo<AtomicCase> const& info) {
    return std::string(info.param.name);
});

using AtomicExchangeTest = GpuRuntimeTest;

TEST_F(AtomicExchangeTest, everyValueIsHandedOnExactlyOnce)
{
    DeviceBuffer<unsigned long long> slot(1);
    DeviceBuffer<unsigned long long> oldValues(NumThreads);
    ASSERT_EQ(GpuSuccess, GpuRuntime::launch("cudaExchangeIds", cudaExchangeIds, GridSize, BlockSize, nullptr, slot.get(), oldValues.get()));
    ASSERT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());

    // Each exchange returns what the previous one stored, so the old values plus the one left in
    // the slot are 0 and all ids from 1 to 65536. Sorted, each value equals its index; a lost or
    // repeated value breaks that.
    auto values = oldValues.download();
    values.push_back(slot.download()[0]);
    std::sort(values.begin(), values.end());
    for (size_t index = 0; index < values.size(); ++index) {
        ASSERT_EQ(index, values[index]);
    }
}
