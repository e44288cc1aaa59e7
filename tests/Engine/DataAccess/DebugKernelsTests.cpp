/*
 * Tests the two debug kernels that check a world for consistency: one for objects, creatures and
 * particles, the other for connection angles. A test writes a valid world, damages or alters
 * single records directly in device memory, launches a check and looks at whether the launch threw
 * and what was printed. The fixture provides the helpers that find and change device records. The
 * parameterized suites keep each change as a function that runs on the fixture after the world is
 * written, so the change must not happen before write().
 */
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "DataAccessTestWorld.h"
#include "Engine/Impl/Kernels/Core/DebugKernels.cuh"
#include "ObjectEnergy.h"
#include "RichWorld.h"
#include "TestCaseName.h"

using ::testing::HasSubstr;

namespace
{
    // Handed to the cell and particle check, which repeats it in its messages; the expected texts
    // contain it as "at 17".
    constexpr int Location = 17;
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

    // Ids of the debug world.
    constexpr uint64_t DepotCellId = 1;
    constexpr uint64_t PartnerCellId = 2;
    constexpr uint64_t FreeCellId = 3;
    constexpr uint64_t SolidId = 4;
    constexpr uint64_t FluidId = 5;
    constexpr uint64_t ParticleId = 6;

    ObjectDesc createObject(uint64_t id, RealVector2D pos, ObjectTypeDesc type)
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = pos;
        result._type = type;
        return result;
    }

    // The creature id must match the creature that createDebugWorld() adds.
    CellDesc createCell(float usableEnergy)
    {
        CellDesc result;
        result._usableEnergy = usableEnergy;
        result._creatureId = 20;
        return result;
    }

    // A creature of two connected cells, one of them a depot with a constructor, beside a free cell, a solid,
    // a fluid particle and an energy particle: every kind of energy that the check adds up, 178 in total.
    ContentDesc createDebugWorld()
    {
        GenomeDesc genome;
        genome._id = 10;
        genome._genes.resize(2);
        for (auto& gene : genome._genes) {
            gene._nodes.resize(1);
        }
        CreatureDesc creature;
        creature._id = 20;
        creature._genomeId = 10;

        // This cell alone carries 100 usable, 1 raw, 3 reserved and 4 stored energy, 108 together.
        // The 200 of the depot is not energy held by the cell and does not count.
        auto depotCell = createCell(100);
        depotCell._rawEnergy = 1;
        depotCell._cellType = DepotDesc{200, 4};
        ConstructorDesc constructor;
        constructor._reservedEnergy = 3;
        depotCell._constructor = constructor;

        ContentDesc result;
        result.addCreature({createObject(DepotCellId, {10, 10}, depotCell), createObject(PartnerCellId, {11, 10}, createCell(50))}, creature, genome);
        // Enters the connection on both sides, which the check demands; both cells must have been
        // added before.
        result.addConnection(DepotCellId, PartnerCellId);
        // The rest of the sum: 108 from the depot cell, 50 from its partner, then 6, 5, 7 and 2
        // from here on make 178. Changing an energy means changing the expected total too.
        result._objects.push_back(createObject(FreeCellId, {30, 30}, FreeCellDesc{6}));
        result._objects.push_back(createObject(SolidId, {40, 40}, SolidDesc{5}));
        result._objects.push_back(createObject(FluidId, {50, 50}, FluidDesc{7}));
        auto particle = EnergyDesc().id(ParticleId);
        particle._pos = {60, 60};
        particle._energy = 2;
        result._energies.push_back(particle);
        return result;
    }

    // All energy of an object: for a cell also its raw, reserved and stored energy.
    double totalEnergyOf(ObjectDesc const& object)
    {
        // Other object types hold a single energy value, so energyOf() already gives their whole
        // amount.
        if (object.getObjectType() != ObjectType_Cell) {
            return energyOf(object);
        }
        auto const& cell = object.getCellRef();
        double result = cell._usableEnergy + cell._rawEnergy;
        if (cell._constructor) {
            result += cell._constructor->_reservedEnergy;
        }
        // get_if() yields null for every other cell type, so only depots add stored energy.
        if (auto depot = std::get_if<DepotDesc>(&cell._cellType)) {
            result += depot->_storedUsableEnergy;
        }
        return result;
    }

    // Sums in double on the host, as an independent reference for the float total of the kernel.
    double totalEnergyOf(ContentDesc const& content)
    {
        double result = 0;
        for (auto const& object : content._objects) {
            result += totalEnergyOf(object);
        }
        for (auto const& particle : content._energies) {
            result += particle._energy;
        }
        return result;
    }
}

// Launches the checks on the debug world and manipulates its records. The helpers and WorldWidth
// are public because the test cases are lambdas outside the class that receive the fixture by
// reference.
class DebugKernelsTests : public DataAccessTestWorld
{
public:
    using DataAccessTestWorld::WorldWidth;

    struct Outcome
    {
        bool failed;
        std::string output;  // what the kernel printed
    };

    // An odd grid smaller than the worlds, so that threads visit several entries.
    static constexpr int GridSize = 3;
    // 3 blocks of 5 threads make 15 threads, fewer than the 34 objects of the rich world.
    static constexpr int BlockSize = 5;

    // A null energyTotal runs the checks without asking for the sum.
    Outcome checkCellsAndParticles(float* energyTotal = nullptr)
    {
        return run([&] { launchAndWait(DEBUG_checkCellsAndParticles, GridSize, BlockSize, _data, energyTotal, Location); });
    }

    Outcome checkAngles()
    {
        return run([&] { launchAndWait(DEBUG_checkAngles, GridSize, BlockSize, _data); });
    }

    // Copies the record out of the device, lets change alter it and writes it back.
    void changeObject(uint64_t id, std::function<void(Object&)> const& change) { changeRecord(findObject(id), change); }
    void changeParticle(uint64_t id, std::function<void(Energy&)> const& change) { changeRecord(findParticle(id), change); }
    // Reaches the creature through the pointer stored in the cell, so the id must belong to a
    // cell. Both cells of the debug world share one creature, and a change made through one is
    // seen by the other.
    void changeCreatureOf(uint64_t cellId, std::function<void(Creature&)> const& change)
    {
        changeRecord(readDeviceValue(findObject(cellId)).typeData.cell.creature, change);
    }

    // Points the array entry at a copy of the record in device memory outside the heap.
    void moveObjectOutOfHeap(uint64_t id) { moveOutOfHeap(_data.entities.objects, findObject(id), _objectOutsideHeap); }
    // The copy is kept in a member, since the array entry points at it until the test ends.
    void moveParticleOutOfHeap(uint64_t id) { moveOutOfHeap(_data.entities.energies, findParticle(id), _particleOutsideHeap); }

protected:
    // The copies are device memory too and must go before the base class shuts the device side
    // down.
    void TearDown() override
    {
        _objectOutsideHeap.reset();
        _particleOutsideHeap.reset();
        DataAccessTestWorld::TearDown();
    }

private:
    // Turns a launch into an Outcome. A check that stops the launch surfaces as a KivoException;
    // catching it here lets the captured text be collected on both paths, so a failing check can
    // still be examined.
    template <typename Launch>
    Outcome run(Launch const& launch)
    {
        testing::internal::CaptureStdout();
        auto failed = false;
        try {
            launch();
        } catch (KivoException const&) {
            failed = true;
        }
        return {failed, testing::internal::GetCapturedStdout()};
    }

    // Copies the pointer list to the host in two steps: the address of the list is itself stored
    // on the device and is read first, then that many pointers are copied. The results are still
    // device addresses.
    template <typename T>
    static std::vector<T*> readEntries(Array<T*> const& array)
    {
        std::vector<T*> result(array.getNumEntries_host());
        copyDeviceToHost(result.data(), readDeviceValue(array.data), result.size() * sizeof(T*));
        return result;
    }

    // Searches linearly and copies one record from the device per entry, which is acceptable for
    // worlds this small. Null entries are skipped.
    template <typename T>
    static T* findRecord(Array<T*> const& array, uint64_t id)
    {
        for (auto entry : readEntries(array)) {
            if (entry && readDeviceValue(entry).id == id) {
                return entry;
            }
        }
        // A function with a return value cannot use a fatal assertion, so the failure is recorded
        // and null is returned.
        ADD_FAILURE() << "no record with id " << id;
        return nullptr;
    }

    Object* findObject(uint64_t id) const { return findRecord(_data.entities.objects, id); }
    Energy* findParticle(uint64_t id) const { return findRecord(_data.entities.energies, id); }

    // Reads the whole record, lets the callback edit the host copy and writes all of it back.
    // Pointers inside the copy are device addresses: the callback may replace them but should not
    // follow them.
    template <typename T>
    static void changeRecord(T* record, std::function<void(T&)> const& change)
    {
        auto value = readDeviceValue(record);
        change(value);
        writeDeviceValue(record, value);
    }

    // Leaves the original record in the heap and redirects only the array entry. The contents stay
    // valid, so the check can object to nothing but the address. The caller owns the copy through
    // the last argument.
    template <typename T>
    static void moveOutOfHeap(Array<T*> const& array, T* record, std::unique_ptr<DeviceValue<T>>& copy)
    {
        copy = std::make_unique<DeviceValue<T>>(readDeviceValue(record));
        auto entries = readEntries(array);
        for (size_t index = 0; index < entries.size(); ++index) {
            if (entries[index] == record) {
                // The list address plus the index is the device address of the entry itself, so
                // this overwrites the pointer and not the record.
                writeDeviceValue(readDeviceValue(array.data) + index, copy->get());
            }
        }
    }

    std::unique_ptr<DeviceValue<Object>> _objectOutsideHeap;
    std::unique_ptr<DeviceValue<Energy>> _particleOutsideHeap;
};

TEST_F(DebugKernelsTests, richWorldPassesAndItsEnergyTotalIsWhatTheDataAccessReads)
{
    write(createRichWorld());
    // Starts at zero, so what is read back later comes from the check alone.
    DeviceValue<float> energyTotal(0.0f);

    auto cellsAndParticles = checkCellsAndParticles(energyTotal.get());
    auto angles = checkAngles();

    EXPECT_FALSE(cellsAndParticles.failed) << cellsAndParticles.output;
    EXPECT_FALSE(angles.failed) << angles.output;
    auto expected = totalEnergyOf(readAll());
    // With an expected total of zero the relative tolerance below would be zero too and the
    // comparison would prove little.
    EXPECT_GT(expected, 0);
    // For a total of 1000 this allows a deviation of 0.001, room for the rounding of a float total
    // against a sum in double.
    EXPECT_NEAR(expected, energyTotal.read(), expected * 1e-6);
}

TEST_F(DebugKernelsTests, energyTotalAddsEveryKindOfEnergy)
{
    write(createDebugWorld());
    DeviceValue<float> energyTotal(0.0f);

    auto outcome = checkCellsAndParticles(energyTotal.get());

    EXPECT_FALSE(outcome.failed) << outcome.output;
    EXPECT_FLOAT_EQ(178.0f, energyTotal.read());
}

// A world that both checks must accept. The change is applied after the debug world is written,
// and expectedOutput is the complete text of both checks, empty when nothing is to be reported.
struct PassingWorldCase
{
    char const* name;
    std::function<void(DebugKernelsTests&)> change;
    std::string expectedOutput;
};

// GoogleTest finds this overload through the namespace of the type and uses it to print a
// parameter; it has to stay beside the type.
void PrintTo(PassingWorldCase const& passingWorld, std::ostream* stream)
{
    *stream << passingWorld.name;
}

class DebugKernelsPassingTests
    : public DebugKernelsTests
    , public ::testing::WithParamInterface<PassingWorldCase>
{};

TEST_P(DebugKernelsPassingTests, bothChecksPass)
{
    write(createDebugWorld());
    GetParam().change(*this);

    auto cellsAndParticles = checkCellsAndParticles();
    auto angles = checkAngles();

    EXPECT_FALSE(cellsAndParticles.failed) << cellsAndParticles.output;
    EXPECT_FALSE(angles.failed) << angles.output;
    // Compares the full text, cell check first, so any additional message fails the case even
    // though the launch succeeded.
    EXPECT_EQ(GetParam().expectedOutput, cellsAndParticles.output + angles.output);
}

// These cases sit close to the limits of the checks: an angle sum of 359.95 still counts as a full
// turn, a zero angle is printed without stopping the launch, and an infinite particle energy
// passes although an infinite cell energy does not.
INSTANTIATE_TEST_SUITE_P(
    Worlds,
    DebugKernelsPassingTests,
    ::testing::Values(
        PassingWorldCase{"unchanged", [](DebugKernelsTests&) {}, ""},
        PassingWorldCase{
            "connectedFiveApartAcrossTheWorldEdge",
            [](DebugKernelsTests& world) {
                world.changeObject(DepotCellId, [](Object& object) { object.pos = {0.5f, 10}; });
                // With a width of 100 this is x = 95.5. The direct distance to x = 0.5 is 95, but
                // across the edge it is 4.5 + 0.5 = 5, so the case passes only if distances wrap.
                world.changeObject(PartnerCellId, [](Object& object) { object.pos = {DebugKernelsTests::WorldWidth - 4.5f, 10}; });
            },
            ""},
        PassingWorldCase{
            "singleConnectionJustShortOfAFullTurn",
            [](DebugKernelsTests& world) { world.changeObject(DepotCellId, [](Object& object) { object.connections[0].angleFromPrevious = 359.95f; }); },
            ""},
        PassingWorldCase{
            "zeroAngleIsOnlyReported",
            [](DebugKernelsTests& world) {
                world.changeObject(DepotCellId, [](Object& object) {
                    object.numConnections = 2;
                    // Copied before the first angle is cleared: the second slot keeps the full
                    // turn and the sum stays valid, leaving the zero angle as the only thing to
                    // report.
                    object.connections[1] = object.connections[0];
                    object.connections[0].angleFromPrevious = 0;
                });
            },
            "zero angle\n"},
        PassingWorldCase{
            "infiniteParticleEnergy",
            [](DebugKernelsTests& world) { world.changeParticle(ParticleId, [](Energy& particle) { particle.energy = Infinity; }); },
            ""}),
    TestCaseName::ByName());

TEST_F(DebugKernelsTests, infiniteParticleEnergyMakesTheTotalInfinite)
{
    write(createDebugWorld());
    changeParticle(ParticleId, [](Energy& particle) { particle.energy = Infinity; });
    DeviceValue<float> energyTotal(0.0f);

    auto outcome = checkCellsAndParticles(energyTotal.get());

    EXPECT_FALSE(outcome.failed) << outcome.output;
    // Exact comparison works for infinity, whereas a tolerance would have to subtract infinity
    // from infinity and get NaN.
    EXPECT_EQ(Infinity, energyTotal.read());
}

// Names the one check that a broken world is sent to; the other is not run, so a case says nothing
// about it.
enum class DebugCheck
{
    CellsAndParticles,
    Angles,
};

// A world with a single defect and the message it must provoke. The message is matched together
// with the error text that follows it, so whether it ends in a line break matters.
struct BrokenWorldCase
{
    char const* name;
    DebugCheck check;
    std::function<void(DebugKernelsTests&)> breakWorld;
    std::string expectedMessage;
};

void PrintTo(BrokenWorldCase const& brokenWorld, std::ostream* stream)
{
    *stream << brokenWorld.name;
}

class DebugKernelsBrokenWorldTests
    : public DebugKernelsTests
    , public ::testing::WithParamInterface<BrokenWorldCase>
{};

TEST_P(DebugKernelsBrokenWorldTests, checkStopsTheLaunchWithItsMessage)
{
    auto const& brokenWorld = GetParam();
    write(createDebugWorld());
    brokenWorld.breakWorld(*this);

    auto outcome = brokenWorld.check == DebugCheck::CellsAndParticles ? checkCellsAndParticles() : checkAngles();

    EXPECT_TRUE(outcome.failed);
    // Joining both texts demands that the message comes directly before the abort text, so the
    // launch must have stopped because of this defect. Output printed earlier is tolerated.
    EXPECT_THAT(outcome.output, HasSubstr(brokenWorld.expectedMessage + "Not implemented error. File: "));
    // Matched separately and without a number, so that moving code within the kernel source does
    // not break the test.
    EXPECT_THAT(outcome.output, HasSubstr("DebugKernels.cpp, Line: "));
}

namespace
{
    // Wraps a change to one object as a case for the cell and particle check. The lambda captures
    // by value because the case outlives this call.
    BrokenWorldCase brokenObject(char const* name, uint64_t id, std::function<void(Object&)> change, std::string expectedMessage)
    {
        return {name, DebugCheck::CellsAndParticles, [=](DebugKernelsTests& world) { world.changeObject(id, change); }, expectedMessage};
    }

    // Alters the only connection of the depot cell, so its angle is also the whole sum: 200 is
    // acceptable as an angle but fails as a sum, while -5 and NaN are already rejected as single
    // angles.
    BrokenWorldCase brokenAngle(char const* name, float angle, std::string expectedMessage)
    {
        return {
            name,
            DebugCheck::Angles,
            [=](DebugKernelsTests& world) { world.changeObject(DepotCellId, [=](Object& object) { object.connections[0].angleFromPrevious = angle; }); },
            expectedMessage};
    }

    // Not null, so it cannot pass for an absent pointer, yet outside the heap. It serves only as a
    // value to be rejected and must not be dereferenced.
    Object* const DanglingObject = reinterpret_cast<Object*>(uintptr_t{64});
}

// Each case damages one property and relies on the order of the checks. The solid with seven
// connections has no real neighbours, so the count must be rejected before the slots are followed.
// A NaN position gives a NaN distance, for which every ordered comparison is false, yet it must be
// reported as too large. A free cell with invalid energy gets the same message as a cell with
// invalid raw energy.
INSTANTIATE_TEST_SUITE_P(
    Worlds,
    DebugKernelsBrokenWorldTests,
    ::testing::Values(
        brokenObject(
            "danglingConnectionPointer",
            DepotCellId,
            [](Object& object) { object.connections[0].object = DanglingObject; },
            "wrong connectedObject pointer (cell: 1, numConnections: 1) at 17\n"),
        brokenObject(
            "connectionOnOneSideOnly",
            PartnerCellId,
            [](Object& object) { object.numConnections = 0; },
            "connection not found on other side, id=1, otherId=2,  17\n"),
        brokenObject(
            "sevenConnections",
            SolidId,
            [](Object& object) { object.numConnections = 7; },
            "too much cell connections at 17\n"),
        brokenObject(
            "connectedFifteenApartAcrossTheWorldEdge",
            PartnerCellId,
            [](Object& object) {
                // Gives x = 95, while the partner's neighbour stays at x = 10: 85 apart directly
                // and 15 across the edge. Even the shorter way is too long, unlike the distance of
                // 5 in the passing case.
                object.pos = {DebugKernelsTests::WorldWidth - 5.0f, 10};
            },
            "distance too large at 17\n"),
        brokenObject(
            "nanPositionOfAPartner",
            PartnerCellId,
            [](Object& object) { object.pos.x = NaN; },
            "distance too large at 17\n"),
        brokenObject(
            "negativeUsableEnergy",
            DepotCellId,
            [](Object& object) { object.getCell().usableEnergy = -1; },
            "usable cell energy invalid at 17"),
        brokenObject(
            "nanRawEnergy",
            PartnerCellId,
            [](Object& object) { object.getCell().rawEnergy = NaN; },
            "raw cell energy invalid at 17"),
        brokenObject(
            "infiniteRawEnergy",
            PartnerCellId,
            [](Object& object) { object.getCell().rawEnergy = Infinity; },
            "raw cell energy invalid at 17"),
        brokenObject(
            "negativeReservedEnergy",
            DepotCellId,
            [](Object& object) { object.getCell().constructor.reservedEnergy = -0.5f; },
            "reserved cell energy invalid at 17"),
        brokenObject(
            "infiniteStoredEnergy",
            DepotCellId,
            [](Object& object) { object.getCell().cellTypeData.depot.storedUsableEnergy = Infinity; },
            "stored cell energy invalid at 17"),
        brokenObject(
            "negativeFreeCellEnergy",
            FreeCellId,
            [](Object& object) { object.typeData.freeCell.energy = -Infinity; },
            "raw cell energy invalid at 17"),
        brokenObject(
            "creaturePointerOutsideTheHeap",
            PartnerCellId,
            [](Object& object) { object.getCell().creature = reinterpret_cast<Creature*>(DanglingObject); },
            "wrong creature pointer at 17\n"),
        BrokenWorldCase{
            "genomePointerOutsideTheHeap",
            DebugCheck::CellsAndParticles,
            [](DebugKernelsTests& world) {
                // The creature pointer stays valid, so the check gets past it and must stop at the
                // genome. Both cells lead to this creature, but the message names no cell, so it
                // does not matter which is visited first.
                world.changeCreatureOf(DepotCellId, [](Creature& creature) { creature.genome = reinterpret_cast<Genome*>(DanglingObject); });
            },
            "wrong genome pointer at 17\n"},
        BrokenWorldCase{
            "objectPointerOutsideTheHeap",
            DebugCheck::CellsAndParticles,
            [](DebugKernelsTests& world) { world.moveObjectOutOfHeap(SolidId); },
            "wrong cell pointer at 17\n"},
        BrokenWorldCase{
            "particlePointerOutsideTheHeap",
            DebugCheck::CellsAndParticles,
            [](DebugKernelsTests& world) { world.moveParticleOutOfHeap(ParticleId); },
            "wrong particle pointer at 17\n"},
        BrokenWorldCase{
            "negativeParticleEnergy",
            DebugCheck::CellsAndParticles,
            [](DebugKernelsTests& world) { world.changeParticle(ParticleId, [](Energy& particle) { particle.energy = -2; }); },
            "particle energy invalid at 17"},
        BrokenWorldCase{
            "nanParticleEnergy",
            DebugCheck::CellsAndParticles,
            [](DebugKernelsTests& world) { world.changeParticle(ParticleId, [](Energy& particle) { particle.energy = NaN; }); },
            "particle energy invalid at 17"},
        brokenAngle("anglesShortOfAFullTurn", 200, "invalid angle sum: 200.000000\n"),
        brokenAngle("negativeAngle", -5, "invalid angle: -5.000000\n"),
        brokenAngle("nanAngle", NaN, "invalid angle: nan\n")),
    TestCaseName::ByName());
