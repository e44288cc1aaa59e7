/*
 * Table-driven tests that push values outside their limits into a genome or an object entity, let
 * DescValidationService correct it in place and compare the outcome. A row holds a name, a setUp
 * that damages a fresh description and a check that reads it afterwards, so rows cannot influence
 * one another. The last two tests cover fixGenomeIssues, which changes structure instead of ranges
 * and returns a map from old to new gene indices. Genomes and objects differ in some limits for
 * fields of the same name, so a changed limit may concern only one of the two tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Data/DescriptionServices/DescValidationService.h"

#include "TestContents.h"

using namespace TestContents;

namespace
{
    // setUp receives the genome before correction and may change it; check sees the same genome
    // afterwards as const. The rows use generic lambdas, which std::function instantiates with
    // these parameter types.
    struct GenomeCase
    {
        char const* name;
        std::function<void(GenomeDesc&)> setUp;
        std::function<void(GenomeDesc const&)> check;
    };

    // Uses at(), so a genome without a gene or node throws std::out_of_range instead of reading
    // past the end.
    NodeDesc& firstNode(GenomeDesc& genome)
    {
        return genome._genes.at(0)._nodes.at(0);
    }

    // The checks get a const genome, so they need this overload; setUp lambdas resolve to the one
    // above.
    NodeDesc const& firstNode(GenomeDesc const& genome)
    {
        return genome._genes.at(0)._nodes.at(0);
    }

    // std::get throws std::bad_variant_access if the node holds another type, so a correction that
    // replaced the cell type fails the row. The reference points into the genome and must not
    // outlive it.
    template <typename CellType>
    CellType const& cellTypeOf(GenomeDesc const& genome)
    {
        return std::get<CellType>(firstNode(genome)._cellType);
    }

    struct ObjectCase
    {
        char const* name;
        std::function<void(ObjectEntityDesc&)> setUp;
        std::function<void(ObjectEntityDesc const&)> check;
    };

    // Only for entities whose object is a cell; the solid row reads getSolidRef() instead.
    CellDesc const& cellOf(ObjectEntityDesc const& entity)
    {
        return entity._object.getCellRef();
    }
}

class DescValidationServiceTests : public ::testing::Test
{
protected:
    // A reference to the instance returned by get(), so the tests share one service and must not
    // rely on it being fresh.
    DescValidationService& _service = DescValidationService::get();
};

TEST_F(DescValidationServiceTests, correctGenomeClampsIntoValidRanges)
{
    // The front angle is wrapped, not cut: 190 - 360 = -170. 180 becomes -180 while -180 stays, so
    // the range includes its lower end and excludes its upper one.
    std::vector<GenomeCase> const cases{
        {"front angle 190", [](auto& g) { g._frontAngle = 190; }, [](auto const& g) { EXPECT_FLOAT_EQ(-170, g._frontAngle); }},
        {"front angle 180", [](auto& g) { g._frontAngle = 180; }, [](auto const& g) { EXPECT_FLOAT_EQ(-180, g._frontAngle); }},
        {"front angle -180", [](auto& g) { g._frontAngle = -180; }, [](auto const& g) { EXPECT_FLOAT_EQ(-180, g._frontAngle); }},
        {"probabilities and sigmas",
         [](auto& g) {
             g._mutationRates._neuronMutation1._nodeProbability = 1.5f;
             // Sigmas do not share one upper limit. The weight sigma keeps 3 and an infinite bias
             // sigma drops to the largest finite float, whereas the geometry sigma below is cut
             // from 3 to 1. The negative connection sigma rises to 0.
             g._mutationRates._neuronMutation2._weightChangeSigma = 3;
             g._mutationRates._neuronMutation2._biasChangeSigma = std::numeric_limits<float>::infinity();
             g._mutationRates._connectionMutation1._valueChangeSigma = -1;
             g._mutationRates._geometryMutation2._valueChangeSigma = 3;
             g._mutationRates._constructorMutation1._constructorToggleProbability = -0.5f;
             g._mutationRates._swapGeneMutation._geneProbability = 2;
         },
         [](auto const& g) {
             EXPECT_EQ(1, g._mutationRates._neuronMutation1._nodeProbability);
             EXPECT_EQ(3, g._mutationRates._neuronMutation2._weightChangeSigma);
             EXPECT_EQ(std::numeric_limits<float>::max(), g._mutationRates._neuronMutation2._biasChangeSigma);
             EXPECT_EQ(0, g._mutationRates._connectionMutation1._valueChangeSigma);
             EXPECT_EQ(1, g._mutationRates._geometryMutation2._valueChangeSigma);
             EXPECT_EQ(0, g._mutationRates._constructorMutation1._constructorToggleProbability);
             EXPECT_EQ(1, g._mutationRates._swapGeneMutation._geneProbability);
         }},
        {"gene stiffness 0, distance 2, shape 9",
         [](auto& g) {
             // These values each miss a different end: stiffness 0 rises to 0.05, distance 2 falls
             // to 1.5 and shape 9 falls to 7.
             g._genes[0]._stiffness = 0;
             g._genes[0]._connectionDistance = 2;
             g._genes[0]._shape = 9;
         },
         [](auto const& g) {
             EXPECT_FLOAT_EQ(0.05f, g._genes[0]._stiffness);
             EXPECT_FLOAT_EQ(1.5f, g._genes[0]._connectionDistance);
             EXPECT_EQ(7, g._genes[0]._shape);
         }},
        {"gene stiffness 7, shape -3",
         [](auto& g) {
             g._genes[0]._stiffness = 7;
             g._genes[0]._shape = -3;
         },
         [](auto const& g) {
             // A gene's stiffness of 7 is kept, so 1 is no upper limit here, although it is one
             // for the stiffness of an object.
             EXPECT_FLOAT_EQ(7, g._genes[0]._stiffness);
             EXPECT_EQ(0, g._genes[0]._shape);
         }},
        {"colours and neural network",
         [](auto& g) {
             firstNode(g)._color = -1;
             g._genes[0]._nodes[1]._color = 12;
             // The limits differ by array: activation function 200 becomes 5, bias 3 becomes 2 and
             // connection weight -5 becomes -1. The colours -1 and 12 end at 0 and 9.
             firstNode(g)._neuralNetwork._activationFunctions[3] = 200;
             firstNode(g)._neuralNetwork._biases[0] = 3;
             firstNode(g)._neuralNetwork._connectionWeights[2] = -5;
             firstNode(g)._neuralNetwork._weights[0] = NeuralNetWeight::fromFloat(3.5f);
         },
         [](auto const& g) {
             EXPECT_EQ(0, firstNode(g)._color);
             EXPECT_EQ(9, g._genes[0]._nodes[1]._color);
             EXPECT_EQ(5, firstNode(g)._neuralNetwork._activationFunctions[3]);
             EXPECT_EQ(2, firstNode(g)._neuralNetwork._biases[0]);
             EXPECT_EQ(-1, firstNode(g)._neuralNetwork._connectionWeights[2]);
             // Both sides go through fromFloat, so the test compares encoded weights and does not
             // depend on how exactly 3.5 can be represented.
             EXPECT_EQ(NeuralNetWeight::fromFloat(3.5f), firstNode(g)._neuralNetwork._weights[0]);
         }},
        {"sensor ranges",
         [](auto& g) { firstNode(g)._cellType = SensorGenomeDesc{._minRange = 700, ._maxRange = 600}; },
         [](auto const& g) {
             // 600 and 700 both lie above 512 and both end there, which leaves the minimum equal
             // to the maximum.
             EXPECT_EQ(512, cellTypeOf<SensorGenomeDesc>(g)._maxRange);
             EXPECT_EQ(512, cellTypeOf<SensorGenomeDesc>(g)._minRange);
         }},
        {"generator levels exchanged",
         [](auto& g) { firstNode(g)._cellType = GeneratorGenomeDesc{._minValue = 1.5f, ._maxValue = -3, ._mode = SawtoothSignalGenomeDesc{._period = 0}}; },
         [](auto const& g) {
             // The level -3 is raised to -2. The given minimum 1.5 then lies above the maximum, so
             // the two change places: -2 and 1.5. The period 0 rises to 1.
             EXPECT_FLOAT_EQ(-2, cellTypeOf<GeneratorGenomeDesc>(g)._minValue);
             EXPECT_FLOAT_EQ(1.5f, cellTypeOf<GeneratorGenomeDesc>(g)._maxValue);
             EXPECT_EQ(1, std::get<SawtoothSignalGenomeDesc>(cellTypeOf<GeneratorGenomeDesc>(g)._mode)._period);
         }},
        {"colour sets clamp in genomes",
         [](auto& g) {
             firstNode(g)._cellType = AttackerGenomeDesc{._mode = AttackFreeCellGenomeDesc{._restrictToColors = -1}};
             g._genes[0]._nodes[1]._cellType = CommunicatorGenomeDesc{._mode = ReceiverGenomeDesc{._restrictToColors = 2047, ._restrictToLineage = 3}};
         },
         [](auto const& g) {
             // A genome treats the colour set as a number with limits: -1 becomes 0 and 2047
             // becomes 1023, whose ten set bits match the number of colours 0 to 9. Objects turn
             // the same -1 into 1023.
             EXPECT_EQ(0, std::get<AttackFreeCellGenomeDesc>(cellTypeOf<AttackerGenomeDesc>(g)._mode)._restrictToColors);
             auto const& receiver = std::get<ReceiverGenomeDesc>(std::get<CommunicatorGenomeDesc>(g._genes[0]._nodes[1]._cellType)._mode);
             EXPECT_EQ(1023, receiver._restrictToColors);
             EXPECT_EQ(2, receiver._restrictToLineage);
         }},
        {"reconnector cell counts bounded by 100",
         [](auto& g) { firstNode(g)._cellType = ReconnectorGenomeDesc{._mode = ReconnectCreatureGenomeDesc{._minNumCells = 150, ._maxNumCells = -4}}; },
         [](auto const& g) {
             auto const& mode = std::get<ReconnectCreatureGenomeDesc>(cellTypeOf<ReconnectorGenomeDesc>(g)._mode);
             // Each count is limited on its own, 150 to 100 and -4 to 0. Unlike the generator
             // levels they are not exchanged, so the minimum stays above the maximum.
             EXPECT_EQ(100, mode._minNumCells);
             EXPECT_EQ(0, mode._maxNumCells);
         }},
        {"memory entries cut after the recorder count",
         [](auto& g) {
             MemoryGenomeDesc memory;
             memory._mode = SignalRecorderGenomeDesc{._numWrittenSignalEntries = 40};
             memory._signalEntries.resize(40);
             firstNode(g)._cellType = memory;
         },
         [](auto const& g) {
             auto const& memory = cellTypeOf<MemoryGenomeDesc>(g);
             // The list is shortened from 40 to 32 entries, yet the recorder's count is expected
             // to keep 40. Limiting the count by the already shortened list would break this row.
             EXPECT_EQ(32, memory._signalEntries.size());
             EXPECT_EQ(40, std::get<SignalRecorderGenomeDesc>(memory._mode)._numWrittenSignalEntries);
         }},
        {"defender, detonator, depot, digestor",
         [](auto& g) {
             // One node per cell type, which is why the genome must have at least four nodes. The
             // results are mode 1, countdown 1, limit 1000 and conductivity 1.
             firstNode(g)._cellType = DefenderGenomeDesc{._mode = 5};
             g._genes[0]._nodes[1]._cellType = DetonatorGenomeDesc{._countdown = 0};
             g._genes[0]._nodes[2]._cellType = DepotGenomeDesc{._storageLimit = 5000};
             g._genes[0]._nodes[3]._cellType = DigestorGenomeDesc{._rawEnergyConductivity = 2};
         },
         [](auto const& g) {
             EXPECT_EQ(1, cellTypeOf<DefenderGenomeDesc>(g)._mode);
             EXPECT_EQ(1, std::get<DetonatorGenomeDesc>(g._genes[0]._nodes[1]._cellType)._countdown);
             EXPECT_EQ(1000, std::get<DepotGenomeDesc>(g._genes[0]._nodes[2]._cellType)._storageLimit);
             EXPECT_EQ(1, std::get<DigestorGenomeDesc>(g._genes[0]._nodes[3]._cellType)._rawEnergyConductivity);
         }},
        {"constructor",
         [](auto& g) {
             firstNode(g)._constructor = ConstructorGenomeDesc{
                 ._autoTriggerInterval = 0,
                 ._geneIndex = -2,
                 ._constructionAngle = 200,
                 ._provideEnergy = 5,
                 ._separation = false,
                 ._numBranches = 9,
                 ._numConcatenations = 0};
         },
         [](auto const& g) {
             // Comparing the whole struct also requires the fields not named here to keep their
             // defaults, and an empty optional would not be equal. The angle 200 is cut to 180,
             // not wrapped to -160 as a front angle would be. The energy mode 5 ends at
             // ProvideEnergy_TransitiveCells, lower than the limit for objects.
             EXPECT_EQ(
                 (ConstructorGenomeDesc{
                     ._autoTriggerInterval = 1,
                     ._geneIndex = 0,
                     ._constructionAngle = 180,
                     ._provideEnergy = ProvideEnergy_TransitiveCells,
                     ._separation = false,
                     ._numBranches = 6,
                     ._numConcatenations = 1}),
                 firstNode(g)._constructor);
         }},
        {"void node loses its constructor",
         [](auto& g) {
             // In a gene that is not homogeneous, a void node may not carry a constructor, so even
             // a default one is removed.
             firstNode(g)._cellType = VoidGenomeDesc();
             firstNode(g)._constructor = ConstructorGenomeDesc{};
         },
         [](auto const& g) { EXPECT_FALSE(firstNode(g)._constructor.has_value()); }},
        {"void node of a homogeneous gene keeps it, clamped",
         [](auto& g) {
             // The homogeneous flag is the only difference in kind from the previous row: the
             // constructor survives and goes through the usual limits, so 9 branches become 6.
             g._genes[0]._homogeneousCellType = true;
             firstNode(g)._cellType = VoidGenomeDesc();
             firstNode(g)._constructor = ConstructorGenomeDesc{};
             firstNode(g)._constructor->_numBranches = 9;
         },
         [](auto const& g) { EXPECT_EQ(6, firstNode(g)._constructor.value()._numBranches); }},
    };
    for (auto const& [name, setUp, check] : cases) {
        // Adds the row name to failure messages until the end of this iteration, including those
        // raised inside the check lambda.
        SCOPED_TRACE(name);
        auto genome = createGenome({4});
        setUp(genome);
        _service.correctGenome(genome);
        check(genome);
    }
}

TEST_F(DescValidationServiceTests, correctObjectClampsTheObjectItsCellAndItsCreature)
{
    // Limits may depend on other corrected fields. In the depot row the storage limit is first
    // reduced from 2000 to 1000, and the stored 1500 must then fit the new limit, giving 1000;
    // measured against the old limit it would have stayed 1500.
    std::vector<ObjectCase> const cases{
        {"object and creature",
         [](auto& e) {
             e._object._stiffness = 2;
             e._object._color = 10;
             e._creature = CreatureDesc();
             e._creature->_lineageId = -3;
             e._creature->_accumulatedMutations = -1;
             e._object.getCellRef()._usableEnergy = -5;
             e._object.getCellRef()._age = -1;
         },
         [](auto const& e) {
             EXPECT_EQ(1, e._object._stiffness);
             EXPECT_EQ(9, e._object._color);
             EXPECT_EQ(0, e._creature->_lineageId);
             EXPECT_EQ(0, e._creature->_accumulatedMutations);
             EXPECT_EQ(0, cellOf(e)._usableEnergy);
             EXPECT_EQ(0, cellOf(e)._age);
         }},
        {"colour sets are masked in objects",
         [](auto& e) {
             SensorDesc sensor;
             sensor._mode = DetectFreeCellDesc{._minDensity = 3, ._restrictToColors = -1};
             e._object.getCellRef()._cellType = sensor;
         },
         [](auto const& e) {
             // Here the colour set is masked instead of clamped: -1 has every bit set, so keeping
             // the ten lowest gives 1023. The row with 2047 gives 1023 under either method; only
             // the negative value tells them apart.
             auto const& mode = std::get<DetectFreeCellDesc>(std::get<SensorDesc>(cellOf(e)._cellType)._mode);
             EXPECT_EQ(1023, mode._restrictToColors);
             EXPECT_EQ(1, mode._minDensity);
         }},
        {"colour set 2047",
         [](auto& e) { e._object.getCellRef()._cellType = AttackerDesc{._mode = AttackFreeCellDesc{._restrictToColors = 2047}}; },
         [](auto const& e) { EXPECT_EQ(1023, std::get<AttackFreeCellDesc>(std::get<AttackerDesc>(cellOf(e)._cellType)._mode)._restrictToColors); }},
        {"reconnector cell counts unbounded in objects",
         [](auto& e) {
             ReconnectCreatureDesc mode;
             // 150 would be cut to 100 in a genome but must stay in an object.
             mode._minNumCells = 150;
             e._object.getCellRef()._cellType = ReconnectorDesc{._mode = mode};
         },
         [](auto const& e) { EXPECT_EQ(150, std::get<ReconnectCreatureDesc>(std::get<ReconnectorDesc>(cellOf(e)._cellType)._mode)._minNumCells); }},
        {"depot stores at most its limit",
         [](auto& e) { e._object.getCellRef()._cellType = DepotDesc{._storageLimit = 2000, ._storedUsableEnergy = 1500}; },
         [](auto const& e) { EXPECT_EQ((DepotDesc{._storageLimit = 1000, ._storedUsableEnergy = 1000}), std::get<DepotDesc>(cellOf(e)._cellType)); }},
        {"constructor allows free energy",
         [](auto& e) {
             e._object.getCellRef()._constructor = ConstructorDesc{};
             e._object.getCellRef()._constructor->_provideEnergy = 5;
             e._object.getCellRef()._constructor->_reservedEnergy = -1;
         },
         [](auto const& e) {
             // The energy mode 5 ends at ProvideEnergy_Free, which an object may use while a
             // genome's constructor may not.
             EXPECT_EQ(ProvideEnergy_Free, cellOf(e)._constructor->_provideEnergy);
             EXPECT_EQ(0, cellOf(e)._constructor->_reservedEnergy);
         }},
        {"void cell loses its constructor",
         [](auto& e) {
             e._object.getCellRef()._cellType = VoidDesc();
             e._object.getCellRef()._constructor = ConstructorDesc{};
         },
         [](auto const& e) { EXPECT_FALSE(cellOf(e)._constructor.has_value()); }},
        {"solid is clamped without cell rules",
         [](auto& e) {
             // The colour belongs to the object and is clamped for solids too, while the negative
             // energy must stay as it is.
             e._object._type = SolidDesc{._energy = -10};
             e._object._color = -4;
         },
         [](auto const& e) {
             EXPECT_EQ(0, e._object._color);
             EXPECT_EQ(-10, e._object.getSolidRef()._energy);
         }},
    };
    for (auto const& [name, setUp, check] : cases) {
        SCOPED_TRACE(name);
        ObjectEntityDesc entity;
        entity._genome = createGenome({1});
        // A marker below the gene minimum of 0.05. correctGenome would raise it, so finding -1
        // after the call shows that correctObject leaves the attached genome alone.
        entity._genome->_genes[0]._stiffness = -1;
        setUp(entity);
        _service.correctObject(entity);
        check(entity);
        EXPECT_EQ(-1, entity._genome->_genes[0]._stiffness);
    }
}

TEST_F(DescValidationServiceTests, fixGenomeIssuesRemovesEveryIssue)
{
    auto genome = createGenome({2, 0, 0, 1});
    genome._mutationRates._addNodeMutation._nodeProbability = 0.1f;
    // Gene 0 builds gene 1, gene 1 builds gene 2 and gene 2 builds gene 1 again, which closes a
    // cycle. Gene 3 is referenced by no gene, and the void node sits in a gene not marked
    // homogeneous.
    genome._genes[0]._nodes[0] = createConstructorNode(1);
    genome._genes[0]._nodes[1]._cellType = VoidGenomeDesc();
    genome._genes[1]._nodes = {createConstructorNode(2)};
    genome._genes[2]._nodes = {createConstructorNode(1)};
    // Without this precondition the final check for an empty issue list could pass on a genome
    // that had no issues to begin with.
    ASSERT_FALSE(_service.getGenomeIssues(genome).empty());

    auto const oldToNew = _service.fixGenomeIssues(genome);

    // The map lists surviving genes only, so the missing key 3 means that gene was removed. The
    // others keep their indices because it was the last one.
    EXPECT_EQ((std::map<int32_t, int32_t>{{0, 0}, {1, 1}, {2, 2}}), oldToNew);
    ASSERT_EQ(3, genome._genes.size());
    EXPECT_EQ(CellType_Base, genome._genes[0]._nodes[1].getCellType());
    // The cycle is opened at its closing link: gene 2 loses its constructor, while gene 1 stays
    // reachable from gene 0.
    EXPECT_FALSE(genome._genes[2]._nodes[0]._constructor.has_value());
    EXPECT_TRUE(_service.getGenomeIssues(genome).empty());
}

TEST_F(DescValidationServiceTests, fixGenomeIssuesOfAGenomeWithoutIssuesChangesNothing)
{
    auto genome = createGenome({2, 3});
    genome._genes[0]._nodes[0] = createConstructorNode(1);
    // The service works in place, so the copy has to be taken before the call. Gene 1 is
    // referenced by gene 0, and the returned map is then the identity, not an empty map.
    auto const original = genome;

    EXPECT_EQ((std::map<int32_t, int32_t>{{0, 0}, {1, 1}}), _service.fixGenomeIssues(genome));
    EXPECT_EQ(original, genome);
}
