/*
 * Pins down what calcGenomeHash makes of a genome. One test recomputes the hash of a genome
 * without genes through its own FNV-1a and combine helpers, which fixes the order and byte form of
 * the inputs. The others compare genomes that differ in chosen members and so show what counts for
 * the hash and what is left to operator==. The last two use the hash in an unordered_map and give
 * it a variant without a value.
 */
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/GenomeDescHash.h"

namespace
{
    uint64_t fnv1a(std::vector<uint8_t> const& bytes)
    {
        uint64_t result = 0xcbf29ce484222325ull;
        for (auto byte : bytes) {
            result = (result ^ byte) * 0x100000001b3ull;
        }
        return result;
    }

    // The bits are split by shifts, so the low byte comes first on any host: 1.0f is 0x3f800000
    // and is hashed as 00, 00, 80, 3f.
    uint64_t hashFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return fnv1a({static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
    }

    // The seed enters shifted as well as plain, so the order of the calls matters. From seed 0 the
    // result is simply hash + 0x9e3779b9.
    uint64_t combine(uint64_t seed, uint64_t hash)
    {
        return seed ^ (hash + 0x9e3779b9ull + (seed << 6) + (seed >> 2));
    }

    NodeDesc createNode(CellTypeGenomeDesc const& cellType)
    {
        NodeDesc result;
        result._cellType = cellType;
        return result;
    }

    GenomeDesc createGenome(std::vector<NodeDesc> const& nodes)
    {
        GenomeDesc result;
        GeneDesc gene;
        gene._nodes = nodes;
        result._genes = {gene};
        return result;
    }
}

TEST(GenomeDescHashTests, genomeWithoutGenesHashesFromItsTopLevelValuesAlone)
{
    GenomeDesc genome;
    genome._frontAngle = 30.0f;
    genome._mutationRates._voidMutation._nodeProbability = 0.25f;

    uint64_t expected = 0;
    expected = combine(expected, hashFloat(30.0f));
    // A bool counts as one byte. The 0 and the 1 agree with the defaults of _resistanceToInjection
    // and _applyMetaMutations.
    expected = combine(expected, fnv1a({0}));
    expected = combine(expected, fnv1a({1}));
    auto const& rates = genome._mutationRates;
    // The floats are folded in one by one, so this list must keep the order in which
    // calcGenomeHash takes the rates. It holds 49 values: 32 from the ten numbered mutations, five
    // single ones and twelve zeros.
    std::vector<float> values;
    auto append = [&](std::vector<float> const& more) { values.insert(values.end(), more.begin(), more.end()); };
    append({rates._neuronMutation1._nodeProbability, 0.05f, 0.05f, 0.05f});
    append({0, 0.05f});
    append({0, 0.05f, 0.05f});
    append({0, 0.2f, 0.2f});
    append({0, 0.05f, 0.05f, 0.05f});
    append({0, 0.5f, 0.5f, 0.5f});
    append({0, 0.5f});
    append({0, 0.5f, 0.5f});
    append({0, 1.0f, 0.5f});
    append({0, 0, 0.5f, 0.5f});
    append({0, 0, 0, 0, 0.25f});  // cell type mode, cell type, customization (2), void
    append(std::vector<float>(12, 0.0f));
    for (auto value : values) {
        expected = combine(expected, hashFloat(value));
    }
    EXPECT_EQ(expected, calcGenomeHash(genome));
}

TEST(GenomeDescHashTests, equalContentGivesEqualHashes)
{
    auto nodes = std::vector<NodeDesc>{createNode(SensorGenomeDesc()), createNode(DigestorGenomeDesc()), createNode(MemoryGenomeDesc())};
    nodes[1]._constructor = ConstructorGenomeDesc();
    auto genome = createGenome(nodes);
    auto hash = calcGenomeHash(genome);

    auto renamed = genome;
    renamed._id += 5;
    renamed._name = "other";
    renamed._genes[0]._name = "gene";
    EXPECT_EQ(hash, calcGenomeHash(renamed));

    // Weights, construction angle and energy conductivity don't enter the hash, although
    // operator== sees them. Unequal genomes may share a hash, while equal ones must not differ in
    // it.
    auto ignoredValues = genome;
    ignoredValues._genes[0]._nodes[0]._neuralNetwork._weights[3] = NeuralNetWeight::fromFloat(2.0f);
    ignoredValues._genes[0]._nodes[1]._constructor->_constructionAngle = 45.0f;
    std::get<DigestorGenomeDesc>(ignoredValues._genes[0]._nodes[1]._cellType)._rawEnergyConductivity = 0.9f;
    EXPECT_EQ(hash, calcGenomeHash(ignoredValues));
    EXPECT_NE(genome, ignoredValues);

    // -0.0f == 0.0f holds although the sign bits differ, so hashing the raw bits would give two
    // equal genomes different hashes.
    auto negativeZero = genome;
    negativeZero._genes[0]._nodes[2]._referenceAngle = -0.0f;
    EXPECT_EQ(hash, calcGenomeHash(negativeZero));
}

TEST(GenomeDescHashTests, contributingValuesChangeTheHash)
{
    auto base = createGenome({createNode(BaseGenomeDesc()), createNode(MemoryGenomeDesc())});
    auto hash = calcGenomeHash(base);

    // Every variation is a copy of base with one change, so the index printed on failure points at
    // one member. Number 7 appends a gene without nodes, which has to count as well.
    std::vector<GenomeDesc> variations(8, base);
    variations[0]._genes[0]._nodes[0]._color = 3;
    variations[1]._genes[0]._shape = GeneShape_Hexagon;
    variations[2]._genes[0]._nodes[0]._constructor = ConstructorGenomeDesc();
    variations[3]._genes[0]._nodes[0]._neuralNetwork._biases[2] = 0.5f;
    std::get<MemoryGenomeDesc>(variations[4]._genes[0]._nodes[1]._cellType)._signalEntries = {SignalEntryGenomeDesc()};
    std::get<MemoryGenomeDesc>(variations[5]._genes[0]._nodes[1]._cellType)._channelBitMask = 3;
    variations[6]._mutationRates._compactGeneMutation._geneProbability = 0.1f;
    variations[7]._genes.push_back(GeneDesc());
    for (size_t i = 0; i < variations.size(); ++i) {
        EXPECT_NE(hash, calcGenomeHash(variations[i])) << i;
    }
}

TEST(GenomeDescHashTests, modesAreToldApartByTheirMembers)
{
    SensorGenomeDesc detectSolid;
    detectSolid._mode = DetectSolidGenomeDesc();
    SensorGenomeDesc detectEnergy;
    detectEnergy._mode = DetectEnergyGenomeDesc();
    EXPECT_NE(calcGenomeHash(createGenome({createNode(detectSolid)})), calcGenomeHash(createGenome({createNode(detectEnergy)})));

    // The index of the mode alternative isn't hashed, so two bending modes with the same 0.3 and
    // 0.6 collide.
    MuscleGenomeDesc autoBending;
    autoBending._mode = AutoBendingGenomeDesc{0.3f, 0.6f};
    MuscleGenomeDesc manualBending;
    manualBending._mode = ManualBendingGenomeDesc{0.3f, 0.6f};
    EXPECT_EQ(calcGenomeHash(createGenome({createNode(autoBending)})), calcGenomeHash(createGenome({createNode(manualBending)})));
}

TEST(GenomeDescHashTests, genomesServeAsHashMapKeys)
{
    std::unordered_map<GenomeDesc, int> cache;
    auto genome = createGenome({createNode(DepotGenomeDesc())});
    auto sameContent = genome;
    auto differentWeights = genome;
    differentWeights._genes[0]._nodes[0]._neuralNetwork._weights[0] = NeuralNetWeight::fromFloat(-1.0f);

    cache[genome] = 1;
    cache[differentWeights] = 2;
    // Both keys have the same hash, so it is operator== that keeps them apart as two entries.
    EXPECT_EQ(2, cache.size());
    EXPECT_EQ(1, cache.at(sameContent));
    EXPECT_EQ(2, cache.at(differentWeights));
    EXPECT_EQ(std::hash<GenomeDesc>()(genome), std::hash<GenomeDesc>()(differentWeights));
}

// emplace destroys the held value before it constructs the new one, so a throwing conversion can
// leave the variant empty. ASSERT_TRUE confirms that state before the hash is tried.
TEST(GenomeDescHashTests, cellTypeWithoutAlternativeCannotBeHashed)
{
    struct ThrowingConversion
    {
        operator MemoryGenomeDesc() const { throw std::runtime_error("conversion failed"); }
    };
    auto genome = createGenome({createNode(BaseGenomeDesc())});
    auto& cellType = genome._genes[0]._nodes[0]._cellType;
    EXPECT_THROW(cellType.emplace<MemoryGenomeDesc>(ThrowingConversion()), std::runtime_error);
    ASSERT_TRUE(cellType.valueless_by_exception());
    EXPECT_THROW(calcGenomeHash(genome), std::bad_variant_access);
}
