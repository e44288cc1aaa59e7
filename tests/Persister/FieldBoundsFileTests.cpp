/*
 * Damages one number of a sound simulation at a time and checks that the load refuses it with a
 * message naming the record and the field. One visitor walks a record's field bounds and collects
 * values beyond them, and a second walks a fresh copy and writes one of these values at its path.
 * Further tests damage references between records, and show which indices of living cells must
 * still load although their genome has no such entry.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/Fields/FieldBoundsWalk.h"
#include "Data/Description/ValueBoundsCheck.h"
#include "Persister/Interface/SerializerService.h"

#include "RichDescriptions.h"
#include "SerializerTestSupport.h"

namespace
{
    // The condition selects a trait first and reads its type afterwards, because asking for the
    // underlying type of something that is not an enum would not compile.
    template <typename Number>
    using ArithmeticOf = typename std::conditional_t<std::is_enum_v<Number>, std::underlying_type<Number>, std::type_identity<Number>>::type;

    // A value a field must not hold: not a number, infinite, or just beyond its bound.
    struct BadValue
    {
        std::string path;
        // A double carries the bad values of all field types, including not-a-number and the
        // infinities.
        double value = 0;
    };

    // Every number of a record with the values beyond its bound that its type can hold.
    class BadValueCollector
    {
    public:
        template <typename Number>
        void visit(std::string const& path, Number&, FieldBound const& bound)
        {
            using Arithmetic = ArithmeticOf<Number>;
            // Integers and enums have no representation for these three values, so only floating
            // point fields get them.
            if constexpr (std::is_floating_point_v<Arithmetic>) {
                _values.push_back({path, std::numeric_limits<double>::quiet_NaN()});
                _values.push_back({path, std::numeric_limits<double>::infinity()});
                _values.push_back({path, -std::numeric_limits<double>::infinity()});
            }
            // A bound that equals the limit of the type yields no value, since nothing beyond it
            // could be stored: a maximum of 255 in an unsigned 8 bit field is skipped, while a
            // maximum of 99 yields 100.
            if (bound.max < static_cast<double>(std::numeric_limits<Arithmetic>::max())) {
                // Floats are doubled because adding 1 to a large bound can vanish in rounding, and
                // the extra 1 moves a bound of 0 as well: 361 gives 723 and 0 gives 1.
                _values.push_back({path, std::is_floating_point_v<Arithmetic> ? bound.max * 2 + 1 : bound.max + 1});
            }
            if (bound.min > static_cast<double>(std::numeric_limits<Arithmetic>::lowest())) {
                // The same steps downwards: a float minimum of -1 gives -3 and a minimum of 0
                // gives -1.
                _values.push_back({path, std::is_floating_point_v<Arithmetic> ? bound.min * 2 - 1 : bound.min - 1});
            }
        }

        std::vector<BadValue> const& getValues() const { return _values; }

    private:
        std::vector<BadValue> _values;
    };

    // Sets the first number at a path (the x component of a vector).
    class ValueSetter
    {
    public:
        explicit ValueSetter(BadValue const& badValue)
            : _badValue(badValue)
        {}

        template <typename Number>
        void visit(std::string const& path, Number& value, FieldBound const&)
        {
            // The components of a vector are visited under the same path, so without the flag both
            // would be overwritten.
            if (!_done && path == _badValue.path) {
                // For an enum the number passes through its underlying type and may end up as a
                // value that no enumerator has.
                value = static_cast<Number>(static_cast<ArithmeticOf<Number>>(_badValue.value));
                _done = true;
            }
        }

    private:
        BadValue _badValue;
        bool _done = false;
    };

    // Runs the whole check for one record. The record is passed as a function that finds it in a
    // given simulation, because the same record is needed in every damaged copy. The description
    // type has to be named by the caller, as it can't be deduced from a lambda.
    template <typename Desc>
    void checkEveryField(
        SimulationDesc const& sound,
        std::string const& what,
        std::function<Desc&(SimulationDesc&)> const& record,
        std::set<std::string>& checkedFields)
    {
        // The walk hands out mutable references, so even the collecting pass needs a copy of the
        // constant original.
        auto copy = sound;
        BadValueCollector collector;
        walkFieldBounds(collector, record(copy), {});
        // A walk that visits nothing would otherwise let the loop below pass without checking
        // anything.
        ASSERT_FALSE(collector.getValues().empty());
        for (auto const& badValue : collector.getValues()) {
            // The set is shared by all calls, so a field at another list position is tried just
            // once per value: genes[0].nodes[1] and genes[0].nodes[2] count as the same field.
            // Later records thus add only fields the earlier ones lacked, which spares many loads.
            if (!checkedFields.insert(typeid(Desc).name() + withoutListIndices(badValue.path) + std::to_string(badValue.value)).second) {
                continue;
            }
            SCOPED_TRACE(what + " '" + badValue.path + "' = " + std::to_string(badValue.value));
            // Each value starts from the sound simulation again, so a refusal can't be due to
            // damage from an earlier round.
            auto damaged = sound;
            ValueSetter setter(badValue);
            walkFieldBounds(setter, record(damaged), {});
            auto const file = createSimulationFileAsHeld(damaged);
            SimulationDesc loaded;
            EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(loaded, file));
            auto const message = SerializerService::getLastErrorMessage();
            EXPECT_NE(std::string::npos, message.find(what)) << message;
            // The quotes belong to the search, so a longer path that merely contains this one
            // doesn't match.
            EXPECT_NE(std::string::npos, message.find("'" + badValue.path + "'")) << message;
        }
    }
}

// The bounds come from the field lists the writer writes by, so a field added to them is covered here too.
TEST(FieldBoundsFileTests, everyWrittenNumberOutsideItsBoundIsRefusedNamingTheRecordAndTheField)
{
    auto const sound = createRichSimulation();
    {
        // The undamaged simulation must load first, or the refusals below would prove nothing
        // about the damaged field.
        std::string file;
        ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, sound));
        SimulationDesc loaded;
        ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file)) << SerializerService::getLastErrorMessage();
    }
    auto const& content = sound._content;
    std::set<std::string> checkedFields;
    // The expected name is built from the id in the sound simulation, while the lambda uses the
    // index to reach the same record in each copy.
    for (size_t index = 0; index < content._objects.size(); ++index) {
        checkEveryField<ObjectDesc>(
            sound, "Object " + std::to_string(content._objects[index]._id), [index](auto& s) -> auto& { return s._content._objects[index]; }, checkedFields);
    }
    for (size_t index = 0; index < content._energies.size(); ++index) {
        checkEveryField<EnergyDesc>(
            sound,
            "Energy particle " + std::to_string(content._energies[index]._id),
            [index](auto& s) -> auto& { return s._content._energies[index]; },
            checkedFields);
    }
    for (size_t index = 0; index < content._creatures.size(); ++index) {
        checkEveryField<CreatureDesc>(
            sound,
            "Creature " + std::to_string(content._creatures[index]._id),
            [index](auto& s) -> auto& { return s._content._creatures[index]; },
            checkedFields);
    }
    for (size_t index = 0; index < content._genomes.size(); ++index) {
        checkEveryField<GenomeDesc>(
            sound, "Genome " + std::to_string(content._genomes[index]._id), [index](auto& s) -> auto& { return s._content._genomes[index]; }, checkedFields);
    }
    for (size_t index = 0; index < content._spawningPoints.size(); ++index) {
        checkEveryField<SpawningPointDesc>(
            sound,
            "Spawning point " + std::to_string(content._spawningPoints[index]._id),
            [index](auto& s) -> auto& { return s._content._spawningPoints[index]; },
            checkedFields);
    }
}

namespace
{
    struct IndexCase
    {
        std::string name;
        std::function<void(SimulationDesc&)> damage;
        // Searched for as a part of the error message, which may hold more text.
        std::string expectedMessage;
    };

    // Returns a reference into the given simulation, so that a caller can change the cell in
    // place. Without any cell it throws, which ends the test as failed.
    CellDesc& firstCellOf(SimulationDesc& simulation)
    {
        for (auto& object : simulation._content._objects) {
            if (auto* cell = std::get_if<CellDesc>(&object._type)) {
                return *cell;
            }
        }
        throw std::logic_error("no cell");
    }
}

// Indices within the own range of their field but beyond the genome they count in, and records that the
// engine would drop because nothing holds them.
TEST(FieldBoundsFileTests, indicesBeyondTheGenomeTheyCountInAndRecordsNothingHoldsAreRefused)
{
    auto const sound = createRichSimulation();
    // The expected text takes id and gene count from the sound genome, which works because the
    // index case alters neither of them.
    auto const& genome = sound._content._genomes.front();
    std::vector<IndexCase> const cases = {
        {"creature whose cells were moved to another creature",
         [](auto& simulation) {
             for (auto& object : simulation._content._objects) {
                 if (auto* cell = std::get_if<CellDesc>(&object._type)) {
                     // Every cell now names creature 1000, so creature 1001 is left without any.
                     cell->_creatureId = 1000;
                 }
             }
         },
         "Creature 1001 has no cell in the file."},
        {"genome of no creature",
         [](auto& simulation) {
             // The genome is only appended and no creature is pointed to it, so nothing refers to
             // 77.
             GenomeDesc unused;
             unused._id = 77;
             simulation._content._genomes.emplace_back(unused);
         },
         "Genome 77 belongs to no creature in the file."},
        {"gene index of a node's constructor",
         [](auto& simulation) { simulation._content._genomes.front()._genes[0]._nodes[0]._constructor->_geneIndex = 99; },
         "Genome " + std::to_string(genome._id) + " has 99 in 'genes[0].nodes[0].constructor.geneIndex', but genome " + std::to_string(genome._id) + " has "
             + std::to_string(genome._genes.size()) + " genes."},
    };
    for (auto const& [name, damage, expectedMessage] : cases) {
        SCOPED_TRACE(name);
        auto damaged = sound;
        damage(damaged);
        auto const file = createSimulationFileAsHeld(damaged);
        SimulationDesc loaded;
        EXPECT_FALSE(SerializerService::get().deserializeSimulationFromString(loaded, file));
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(expectedMessage)) << SerializerService::getLastErrorMessage();
    }
}

// Indices that grown worlds hold: mutations shrink the genome of living cells, and an injection gives a cell
// the genome of another creature while it keeps the indices of the genome it was built from.
TEST(FieldBoundsFileTests, cellIndicesBeyondTheirGenomeLoad)
{
    struct LoadCase
    {
        std::string name;
        std::function<void(CellDesc&)> change;
    };
    std::vector<LoadCase> const cases = {
        {"gene index", [](CellDesc& cell) { cell._geneIndex = 1000; }},
        {"node index", [](CellDesc& cell) { cell._nodeIndex = 60000; }},
        {"gene index of the constructor",
         [](CellDesc& cell) {
             // A new constructor replaces whatever the cell had, so the next line can rely on one
             // being present. The index 99 is refused in a genome's node above but accepted here
             // in a cell.
             cell._constructor = ConstructorDesc();
             cell._constructor->_geneIndex = 99;
         }},
    };
    auto const sound = createRichSimulation();
    for (auto const& [name, change] : cases) {
        SCOPED_TRACE(name);
        auto simulation = sound;
        change(firstCellOf(simulation));
        std::string file;
        // These worlds go through the regular save, so the writer has to accept the indices as
        // well as the reader.
        ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, simulation));
        SimulationDesc loaded;
        ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file)) << SerializerService::getLastErrorMessage();
        // Comparing the whole cell shows that the index was kept as it was and not clamped to the
        // genome.
        EXPECT_EQ(firstCellOf(simulation), firstCellOf(loaded));
    }
}
