/*
 * Builds worlds that the reader accepts, many of them with fields at the edge of their bounds, and
 * checks that they can still be saved and read after the engine has run them. A shared helper
 * saves a world, reads it back, runs the loaded copy, saves the result and reads that again. The
 * first test feeds the helper a table of named changes, each applied to its own copy of one rich
 * world. The other two use a stored demo world and a small injection world, and then inspect the
 * grown world that the helper hands back.
 */
#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/Fields/FieldBoundsWalk.h"
#include "Persister/Interface/SerializerService.h"

#include "CrowdedWorlds/CrowdedWorlds.h"
#include "RichDescriptions.h"

// What the engine makes of a world the reader accepts stays within the bounds the reader applies: accepted
// files are run for 100 steps, saved and read back.
namespace
{
    constexpr uint64_t NumTimesteps = 100;

    // The ::type is taken only from the trait that was picked, so std::underlying_type is not
    // instantiated for a Number that is no enum. Enums need this detour because
    // std::numeric_limits has no useful values for them.
    template <typename Number>
    using ArithmeticOf = typename std::conditional_t<std::is_enum_v<Number>, std::underlying_type<Number>, std::type_identity<Number>>::type;

    enum class BoundEnd
    {
        Lowest,
        Highest
    };

    // Sets every number to one end of its bound, within its type; the cross-record checks have their own tests,
    // so indices, references and the record's own id keep their values.
    class BoundEndSetter
    {
    public:
        explicit BoundEndSetter(BoundEnd end)
            : _end(end)
        {}

        // Receives the number by reference from walkFieldBounds and overwrites it in place. A
        // bound of 0 to 9 on an int gives 0 or 9; a bound that reaches or passes the limits of the
        // type gives the type's own extreme.
        template <typename Number>
        void visit(std::string const& path, Number& value, FieldBound const& bound)
        {
            // The path must be exactly "id", so a deeper field whose path merely ends in id is
            // still set, unless its bound marks it as an index or a reference.
            if (bound.indexOf != IndexOf::Nothing || bound.refersTo != RefersTo::Nothing || path == "id") {
                return;
            }
            using Arithmetic = ArithmeticOf<Number>;
            using Limits = std::numeric_limits<Arithmetic>;
            auto const edge = _end == BoundEnd::Lowest ? bound.min : bound.max;
            Arithmetic result;
            // The comparison is made in double before any cast, because casting a double outside
            // the range of an integer type is undefined. The maximum of a 64-bit unsigned type
            // becomes 2^64 as a double, one more than the type holds, so equality has to take this
            // branch too.
            if (edge >= static_cast<double>(Limits::max())) {
                result = Limits::max();
            } else if (edge <= static_cast<double>(Limits::lowest())) {
                // This is lowest() and not min(), which for floating types is the smallest
                // positive value.
                result = Limits::lowest();
            } else {
                result = static_cast<Arithmetic>(edge);
            }
            value = static_cast<Number>(result);
        }

    private:
        BoundEnd _end;
    };

    // A named edit of a world: the name ends up in the trace of a failing case, and the change
    // works on the world passed to it.
    struct WorldCase
    {
        std::string name;
        std::function<void(SimulationDesc&)> change;
    };

    template <typename Desc>
    void setToBoundEnd(Desc& desc, BoundEnd end)
    {
        BoundEndSetter setter(end);
        walkFieldBounds(setter, desc, {});
    }

    // Appends two cases per record, so a count of 3 adds six. The record function must return a
    // reference into the simulation it is given, since the change has to land in that world.
    template <typename Desc>
    void addBoundEndCases(std::vector<WorldCase>& cases, std::string const& what, size_t count, std::function<Desc&(SimulationDesc&, size_t)> const& record)
    {
        for (size_t index = 0; index < count; ++index) {
            for (auto const end : {BoundEnd::Lowest, BoundEnd::Highest}) {
                auto const name = what + " " + std::to_string(index) + (end == BoundEnd::Lowest ? " at its lowest values" : " at its highest values");
                // Captures by value because the case runs after this function has returned, when
                // its parameters and loop variables are gone. The record is looked up only then,
                // in the world passed in.
                cases.push_back({name, [=](SimulationDesc& simulation) { setToBoundEnd(record(simulation, index), end); }});
            }
        }
    }

    // The reference points into the given world and lasts only as long as its object list is not
    // resized. A world without a cell throws, so a case cannot pass with nothing changed.
    CellDesc& firstCellOf(SimulationDesc& simulation)
    {
        for (auto& object : simulation._content._objects) {
            if (auto* cell = std::get_if<CellDesc>(&object._type)) {
                return *cell;
            }
        }
        throw std::logic_error("no cell");
    }

    // Only the record counts are taken from the given world. The stored changes address records by
    // index, so they must be applied to a world with at least as many records, such as a copy of
    // it.
    std::vector<WorldCase> createWorldCases(SimulationDesc const& sound)
    {
        std::vector<WorldCase> result = {
            {"the world of every record shape", [](SimulationDesc&) {}},
            {"a cell whose gene, node and constructor gene lie beyond its genome",
             [](SimulationDesc& simulation) {
                 auto& cell = firstCellOf(simulation);
                 cell._geneIndex = 1000;
                 cell._nodeIndex = 60000;
                 // Fills the optional first, since the next line dereferences it.
                 cell._constructor = ConstructorDesc();
                 cell._constructor->_geneIndex = 99;
             }},
            // Accepted with corrections: the reader moves the positions into the world and the parameter
            // into its range.
            {"entities far outside the world",
             [](SimulationDesc& simulation) {
                 for (auto& object : simulation._content._objects) {
                     object._pos += RealVector2D{1e12f, -1e12f};
                 }
                 for (auto& energy : simulation._content._energies) {
                     energy._pos += RealVector2D{-3e9f, 5e8f};
                 }
                 for (auto& point : simulation._content._spawningPoints) {
                     point._pos += RealVector2D{1e12f, 1e12f};
                 }
             }},
            {"a parameter beyond its range", [](SimulationDesc& simulation) { simulation._parameters.maxVelocity.baseValue = 99; }},
        };
        auto const& content = sound._content;
        // The record type is spelled out because a std::function parameter cannot be deduced from
        // a lambda, and the auto& return type keeps a reference where plain auto would return a
        // copy.
        addBoundEndCases<ObjectDesc>(
            result, "object", content._objects.size(), [](auto& s, auto i) -> auto& { return s._content._objects[i]; });
        addBoundEndCases<EnergyDesc>(
            result, "energy particle", content._energies.size(), [](auto& s, auto i) -> auto& { return s._content._energies[i]; });
        addBoundEndCases<CreatureDesc>(
            result, "creature", content._creatures.size(), [](auto& s, auto i) -> auto& { return s._content._creatures[i]; });
        addBoundEndCases<GenomeDesc>(
            result, "genome", content._genomes.size(), [](auto& s, auto i) -> auto& { return s._content._genomes[i]; });
        addBoundEndCases<SpawningPointDesc>(
            result, "spawning point", content._spawningPoints.size(), [](auto& s, auto i) -> auto& { return s._content._spawningPoints[i]; });
        return result;
    }

    // The result goes out through a parameter because the ASSERT macros return from the function
    // and so need it to be void. After such an early return the caller carries on, possibly with a
    // grown world that was not filled.
    void expectReadableAfterARun(SimulationDesc const& simulation, SimulationDesc& grown, uint64_t numTimesteps = NumTimesteps)
    {
        std::string file;
        ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, simulation));
        SimulationDesc loaded;
        ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file)) << SerializerService::getLastErrorMessage();
        // Runs the loaded world and not the given one, so that corrections made by the reader are
        // in place before the first step.
        grown = CrowdedWorlds::run(loaded, numTimesteps);
        ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, grown));
        // The save would correct what the reader refuses; the engine must not need it.
        auto const saveCorrections = SerializerService::getLastSaveCorrections();
        // The message, and with it front(), is evaluated only if the expectation fails, hence only
        // if there is an entry.
        EXPECT_TRUE(saveCorrections.empty()) << saveCorrections.front();
        SimulationDesc readBack;
        EXPECT_TRUE(SerializerService::get().deserializeSimulationFromString(readBack, file)) << SerializerService::getLastErrorMessage();
    }

    // Each gene gets three nodes, so the highest valid node index is 2.
    GenomeDesc createGenomeOfGenes(uint64_t id, int numGenes)
    {
        GenomeDesc result;
        result._id = id;
        for (int geneIndex = 0; geneIndex < numGenes; ++geneIndex) {
            GeneDesc gene;
            gene._nodes.resize(3);
            result._genes.push_back(gene);
        }
        return result;
    }

    CreatureDesc createCreature(uint64_t id, uint64_t genomeId)
    {
        CreatureDesc result;
        result._id = id;
        result._genomeId = genomeId;
        return result;
    }

    ObjectDesc createCell(uint64_t id, RealVector2D const& pos, uint64_t creatureId, CellTypeDesc const& cellType)
    {
        ObjectDesc result;
        result._id = id;
        result._pos = pos;
        CellDesc cell;
        cell._usableEnergy = 200;
        cell._creatureId = creatureId;
        cell._cellType = cellType;
        result._type = cell;
        return result;
    }

    // An injector of a creature whose genome has one gene, triggered in every step, beside a cell built from
    // the last of three genes of another genome.
    SimulationDesc createInjectionWorld()
    {
        SimulationDesc result;
        result._worldSize = {200, 200};
        auto& content = result._content;
        content._genomes = {createGenomeOfGenes(1, 1), createGenomeOfGenes(2, 3)};
        // Records are linked by id: creature 10 uses genome 1 and creature 20 uses genome 2, and
        // the cells below refer to these creatures.
        content._creatures = {createCreature(10, 1), createCreature(20, 2)};

        auto injector = createCell(100, {100, 100}, 10, InjectorDesc{0});
        auto& injectorCell = std::get<CellDesc>(injector._type);
        injectorCell._usableEnergy = 1000;  // above the cost of an injection
        injectorCell._neuralNetwork._biases[0] = 1;
        injectorCell._neuralActivity._signals[0] = 1;

        auto victim = createCell(200, {101, 100}, 20, BaseDesc());
        auto& victimCell = std::get<CellDesc>(victim._type);
        // Gene 2 and node 2 are the last valid ones in genome 2. Genome 1 has only gene 0, so the
        // same gene index points past its end once the cell belongs to a creature of genome 1.
        victimCell._geneIndex = 2;
        victimCell._nodeIndex = 2;
        victimCell._constructor = ConstructorDesc();
        victimCell._constructor->_geneIndex = 2;
        content._objects = {injector, victim};
        return result;
    }
}

TEST(GrownWorldFileTests, everyAcceptedWorldIsReadableAfterARun)
{
    auto const sound = createRichSimulation();
    for (auto const& [name, change] : createWorldCases(sound)) {
        SCOPED_TRACE(name);
        // A new copy for each case keeps one change from leaking into the next.
        auto simulation = sound;
        change(simulation);
        SimulationDesc grown;
        expectReadableAfterARun(simulation, grown);
    }
}

// The demo world as a user runs it: its creatures build, mutate and multiply.
TEST(GrownWorldFileTests, theDemoWorldIsReadableAfterSomeHundredSteps)
{
    SimulationDesc demo;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(demo, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();
    SimulationDesc grown;
    expectReadableAfterARun(demo, grown, 400);
    // Shows that the engine really advanced by 400 steps and that the checks did not just pass an
    // unchanged world around.
    EXPECT_EQ(demo._timestep + 400, grown._timestep);
}

// The injected cell keeps the gene and node indices of the genome it was built from, beyond its new genome.
TEST(GrownWorldFileTests, aWorldHoldingAnInjectedCellIsReadable)
{
    SimulationDesc grown;
    expectReadableAfterARun(createInjectionWorld(), grown);
    auto const& content = grown._content;
    auto const victim = std::ranges::find_if(content._objects, [](ObjectDesc const& object) { return object._id == 200; });
    ASSERT_NE(content._objects.end(), victim);
    auto const& victimCell = std::get<CellDesc>(victim->_type);
    // Finds the creature through the cell's present reference, since an injection may leave the
    // cell in a creature other than number 20.
    auto const creature = std::ranges::find_if(content._creatures, [&](CreatureDesc const& c) { return c._id == victimCell._creatureId; });
    ASSERT_NE(content._creatures.end(), creature);
    // Genome 1 proves that the injection took place, and gene index 2 that the cell kept its old
    // value. Without both, the world would not contain the situation under test.
    EXPECT_EQ(1u, creature->_genomeId);
    EXPECT_EQ(2, victimCell._geneIndex);
}
