/*
 * Checks generator and memory cells by what they leave in their signal channels, cycle by cycle. A
 * test sets channels, runs one cycle and reads the channels back, so the same channel carries the
 * input before the cycle and the output after it. The memory cells cover delay, recorder, storage
 * and integrator modes. Some start without a buffer and get one during the first cycle, while
 * others receive a buffer that the fixture acquires and frees.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CellFunctionTestWorld.h"

class GeneratorAndMemoryTests : public CellFunctionTestWorld
{
protected:
    // Feeds one input per cycle and records what the cell made of it. Once the inputs run out, the
    // channel is left alone, so the cell then works on its own previous output.
    std::vector<float> runAndRecordChannel(int index, int channel, int numCycles, std::vector<float> const& inputs = {})
    {
        std::vector<float> result;
        for (int cycle = 0; cycle < numCycles; ++cycle) {
            if (cycle < static_cast<int>(inputs.size())) {
                setChannel(index, channel, inputs[cycle]);
            }
            runCycle();
            result.push_back(getChannel(index, channel));
        }
        return result;
    }
};

// Each cycle advances the wave by 6 steps. A square wave of period 12 therefore flips every cycle
// and one of period 24 every second cycle, while a sawtooth of period 30 climbs by 6 / 30 = 0.2.
// With period 4 the steps 0, 6, 12, 18 wrap to 0, 2, 0, 2, hence 0 and 0.5 in turn. Cells added
// after several cycles still begin at the start of their wave, so the phase belongs to the cell,
// not to the world.
TEST_F(GeneratorAndMemoryTests, generatorEmitsItsWaveInChannelZero)
{
    struct Case
    {
        // The second and third values are the bounds of the wave and the fourth shifts it: a shift
        // of 6 in a period of 12 starts the square in its lower half.
        Generator generator;
        // Matters when the generator is additive, where 1.5 + 1 = 2.5 is capped at 2, and when the
        // period is 0, where the input of 0.3 passes through unchanged.
        float input;
        std::vector<float> expected;
    };
    std::vector<Case> const cases = {
        {{false, -1, 1, 0, GeneratorMode_SquareSignal, 12, 0}, 0, {1, -1, 1, -1}},
        {{false, -1, 1, 0, GeneratorMode_SquareSignal, 24, 0}, 0, {1, 1, -1, -1, 1}},
        {{false, 0, 1, 0, GeneratorMode_SawtoothSignal, 30, 0}, 0, {0, 0.2f, 0.4f, 0.6f, 0.8f, 0}},
        {{false, -1, 1, 6, GeneratorMode_SquareSignal, 12, 0}, 0, {-1, 1, -1}},
        {{false, 0, 1, 0, GeneratorMode_SawtoothSignal, 4, 0}, 0, {0, 0.5f, 0, 0.5f}},
        {{true, 1, 1, 0, GeneratorMode_SquareSignal, 12, 0}, 1.5f, {2}},
        {{false, -1, 1, 0, GeneratorMode_SquareSignal, 0, 0}, 0.3f, {0.3f, 0.3f}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto index = addCell(CellType_Generator, {5.0f + 5 * i, 5}, addCreature());
        modifyObject(index, [&](Object& object) { object.getCell().cellTypeData.generator = cases[i].generator; });
        setChannel(index, 0, cases[i].input);
        std::vector<float> outputs;
        for (size_t cycle = 0; cycle < cases[i].expected.size(); ++cycle) {
            // An additive generator writes its sum back to the channel it reads, so the input has
            // to be restored before each cycle or the sums would pile up.
            if (cases[i].generator.additive) {
                setChannel(index, 0, cases[i].input);
            }
            runCycle();
            outputs.push_back(getChannel(index, 0));
        }
        for (size_t cycle = 0; cycle < outputs.size(); ++cycle) {
            EXPECT_NEAR(outputs[cycle], cases[i].expected[cycle], 1e-5f) << "case " << i << ", cycle " << cycle;
        }
        // A period of 0 switches the generator off: it does not even count pulses, and there is no
        // wave position to compute from a division by the period.
        if (cases[i].generator.period == 0) {
            EXPECT_EQ(readObject(index).getCell().cellTypeData.generator.numPulses, 0u);
        }
    }
}

// Starts without a buffer, so the cell has to create one that fits the delay. Channel 2 is in the
// mask and gets delayed, while channel 3 is not and must show each input in its own cycle.
TEST_F(GeneratorAndMemoryTests, delayOutputsTheMaskedChannelsThreeCyclesLater)
{
    auto index = addCell(CellType_Memory, {10, 10}, addCreature());
    modifyObject(index, [](Object& object) {
        auto& memory = object.getCell().cellTypeData.memory;
        memory.mode = MemoryMode_SignalDelay;
        memory.modeData.signalDelay = SignalDelay{3, 0, 0};
        memory.numSignalEntries = 0;
        memory.channelBitMask = 1 << 2;
        memory.signalEntries = nullptr;
    });
    std::vector<float> outputs;
    std::vector<float> unmaskedOutputs;
    std::vector<float> const pulse = {1, 0, 0, 0, 0, 0};
    for (size_t cycle = 0; cycle < pulse.size(); ++cycle) {
        setChannel(index, 2, pulse[cycle]);
        setChannel(index, 3, static_cast<float>(cycle));
        runCycle();
        outputs.push_back(getChannel(index, 2));
        unmaskedOutputs.push_back(getChannel(index, 3));
    }
    // The first three cycles pass the input unchanged, then the pulse of cycle 0 appears in cycle 3.
    EXPECT_EQ(outputs, (std::vector<float>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(unmaskedOutputs, (std::vector<float>{0, 1, 2, 3, 4, 5}));

    // Shortening the delay forces a new buffer of 2 entries. If old entries survived, the 7 would
    // be replaced by one of the zeros recorded before.
    modifyObject(index, [](Object& object) { object.getCell().cellTypeData.memory.modeData.signalDelay.delay = 2; });
    setChannel(index, 2, 7);
    runCycle();
    EXPECT_EQ(getChannel(index, 2), 7) << "a new delay discards the history";
    EXPECT_EQ(readObject(index).getCell().cellTypeData.memory.numSignalEntries, 2);
}

// The entries not yet written are saved with the cell: they start at 0, not with what the heap held there
// before (here bytes that are not a number).
TEST_F(GeneratorAndMemoryTests, aNewDelayStartsWithEntriesOfZeroWhateverTheHeapHeldBefore)
{
    auto index = addCell(CellType_Memory, {10, 10}, addCreature());
    modifyObject(index, [](Object& object) {
        auto& memory = object.getCell().cellTypeData.memory;
        memory.mode = MemoryMode_SignalDelay;
        memory.modeData.signalDelay = SignalDelay{4, 0, 0};
        memory.numSignalEntries = 0;
        memory.channelBitMask = 0;
        memory.signalEntries = nullptr;
    });
    auto const& heap = _data.entities.heap;
    auto const numBytes = heap.getNumBytes_host();
    // Fills the unused rest of the heap, from the bytes in use up to its capacity. This has to
    // happen after the cell is created and before the cycle in which the cell takes its buffer
    // from that rest.
    setDeviceMemory(readDeviceValue(heap.data) + numBytes, 0xff, heap.getCapacity_host() - numBytes);
    runCycle();

    auto const memory = readObject(index).getCell().cellTypeData.memory;
    // Must hold before the copy below, which reads four entries from the device pointer.
    ASSERT_EQ(4, memory.numSignalEntries);
    SignalEntry entries[4];
    copyDeviceToHost(entries, memory.signalEntries, sizeof(entries));
    for (int channel = 0; channel < STANDARD_NEURONS_PER_CELL; ++channel) {
        EXPECT_TRUE(std::isfinite(entries[0].channels[channel])) << "the written entry, channel " << channel;
        for (int entry = 1; entry < 4; ++entry) {
            EXPECT_EQ(0.0f, entries[entry].channels[channel]) << "entry " << entry << ", channel " << channel;
        }
    }
}

class SignalBufferTests : public GeneratorAndMemoryTests
{
protected:
    // A memory cell with a zeroed buffer of n entries on the world heap.
    int addMemoryCell(MemoryMode mode, MemoryModeData modeData, int numEntries, uint16_t channelBitMask)
    {
        // Stays null for 0 entries, which leaves it to the cell to create its own buffer.
        SignalEntry* entries = nullptr;
        if (numEntries > 0) {
            CudaMemoryManager::getInstance().acquireMemory(numEntries, entries);
            setDeviceMemory(entries, 0, numEntries * sizeof(SignalEntry));
            // The memory comes from CudaMemoryManager and is owned by the fixture, so the pointer
            // is kept for TearDown().
            _buffers.push_back(entries);
        }
        auto index = addCell(CellType_Memory, {10, 10}, addCreature());
        modifyObject(index, [&](Object& object) {
            auto& memory = object.getCell().cellTypeData.memory;
            memory.mode = mode;
            memory.modeData = modeData;
            // The count is stored in 8 bits, so numEntries must not exceed 255.
            memory.numSignalEntries = static_cast<uint8_t>(numEntries);
            memory.channelBitMask = channelBitMask;
            memory.signalEntries = entries;
        });
        return index;
    }

    // Frees the buffers before the base class takes the world down, and leaves them alone if the
    // device memory is no longer valid.
    void TearDown() override
    {
        if (isDeviceMemoryValid()) {
            for (auto buffer : _buffers) {
                CudaMemoryManager::getInstance().freeMemory(buffer);
            }
        }
        GeneratorAndMemoryTests::TearDown();
    }

    std::vector<SignalEntry*> _buffers;
};

// A trigger needs to be present in one cycle only: the recorder then stays in its state through
// the following zeros until the three entries are filled or played, and returns to state 0 by
// itself.
TEST_F(SignalBufferTests, recorderRecordsUntilFullAndPlaysBackOnANegativeTrigger)
{
    MemoryModeData modeData;
    modeData.signalRecorder = SignalRecorder{false, 0, 0, 0};
    auto index = addMemoryCell(MemoryMode_SignalRecorder, modeData, 3, 1 << 1);

    // Recording: a positive trigger starts it, channel #0 is ignored until the buffer is full.
    std::vector<float> const recorded = {0.5f, 0.6f, 0.7f};
    for (size_t cycle = 0; cycle < recorded.size(); ++cycle) {
        setChannel(index, 0, cycle == 0 ? 1.0f : 0.0f);
        setChannel(index, 1, recorded[cycle]);
        runCycle();
    }
    EXPECT_EQ(readObject(index).getCell().cellTypeData.memory.modeData.signalRecorder.state, 0) << "idle once full";

    std::vector<float> played;
    for (auto trigger : {-1.0f, 0.0f, 0.0f}) {
        setChannel(index, 0, trigger);
        // Clears the channel before each cycle, so a value found afterwards can come only from the
        // buffer.
        setChannel(index, 1, 0);
        runCycle();
        played.push_back(getChannel(index, 1));
    }
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(readObject(index).getCell().cellTypeData.memory.modeData.signalRecorder.state, 0);
}

// The buffer has room for 3 entries, but none has been written. With the first flag set, the
// positive trigger does not begin a recording as it does in the test above, and both channels keep
// their input.
TEST_F(SignalBufferTests, recorderWithoutWrittenEntriesReturnsToIdleAtOnce)
{
    MemoryModeData modeData;
    modeData.signalRecorder = SignalRecorder{true, 0, 0, 0};
    auto index = addMemoryCell(MemoryMode_SignalRecorder, modeData, 3, 0xff);
    setChannel(index, 0, 1);
    setChannel(index, 1, 0.25f);
    runCycle();
    auto cell = readObject(index).getCell();
    EXPECT_EQ(cell.cellTypeData.memory.modeData.signalRecorder.state, 0);
    EXPECT_EQ(cell.neuralActivity[0], 1);
    EXPECT_EQ(cell.neuralActivity[1], 0.25f);
}

// The sign of channel 0 selects writing or reading, and its size selects the entry. Writing at
// -0.5 and reading at 0.5 meet in the same entry, while 0 and 0.25 lead to other entries that
// still hold the zeros from addMemoryCell().
TEST_F(SignalBufferTests, storageWritesOnNegativeAndReadsOnNonNegativeAddresses)
{
    MemoryModeData modeData;
    modeData.signalStorage = SignalStorage{false};
    auto index = addMemoryCell(MemoryMode_SignalStorage, modeData, 5, 1 << 4);

    setChannel(index, 0, -0.5f);
    setChannel(index, 4, 0.9f);
    runCycle();
    EXPECT_EQ(getChannel(index, 4), 0.9f) << "writing changes no channel";

    for (auto address : {0.0f, 0.25f, 0.5f}) {
        setChannel(index, 0, address);
        // A value that no entry holds, so a result of 0 shows that the channel was really
        // overwritten by a read.
        setChannel(index, 4, -3);
        runCycle();
        EXPECT_EQ(getChannel(index, 4), address == 0.5f ? 0.9f : 0.0f) << "address " << address;
    }
}

// Each output is the old value x (1 - weight) + the new signal x weight. For weight 0.5, the
// inputs 1, 0, 0 give 1, 0.5, 0.25. Weight 0 holds the first value, and weight 1 follows the
// input.
TEST_F(SignalBufferTests, integratorAveragesWithTheWeightOfTheNewSignal)
{
    for (auto weight : {0.0f, 0.5f, 1.0f}) {
        MemoryModeData modeData;
        modeData.signalIntegrator = SignalIntegrator{weight};
        auto index = addMemoryCell(MemoryMode_SignalIntegrator, modeData, 0, 1 << 5);
        auto outputs = runAndRecordChannel(index, 5, 3, {1, 0, 0});
        // The first cycle only creates the one-entry buffer from the current signal.
        std::vector<float> expected = {1, 1 - weight, (1 - weight) * (1 - weight)};
        for (size_t cycle = 0; cycle < expected.size(); ++cycle) {
            EXPECT_NEAR(outputs[cycle], expected[cycle], 1e-6f) << "weight " << weight << ", cycle " << cycle;
        }
    }
}
