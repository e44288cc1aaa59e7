/*
 * Builds the creature benchmark's world as plain descriptions and supplies its parameters. The
 * creation function lays a square block of fluid into the middle of the world, builds one genome
 * and then adds a grid of single-cell creatures that all get this same genome. Each seed cell
 * carries a constructor, so the bodies described in the genome come into being during the
 * simulation and not here.
 */
#include "CreaturesWorld.h"

#include "Base/NumberGenerator.h"
#include "Data/DescriptionServices/DescCreationService.h"

namespace
{
    constexpr int NumBodyNodes = 5;
    constexpr float SeedSpacing = 28.0f;
    constexpr int FluidSide = 200;  // 40,000 fluid particles spread under the seeds
    constexpr float FluidSpacing = 4.0f;

    // One gene: a constructor that rebuilds the whole creature as a detached offspring, then a short body.
    GenomeDesc createGenome(bool withMutations)
    {
        GeneDesc gene;
        gene._shape = GeneShape_Segment;

        NodeDesc constructorNode;
        constructorNode._constructor = ConstructorGenomeDesc{};
        // Index 0 is the gene this node itself belongs to, the genome's sole one, so what it
        // builds contains such a constructor again.
        constructorNode._constructor->_geneIndex = 0;
        constructorNode._constructor->_separation = true;
        gene._nodes.emplace_back(constructorNode);
        for (int index = 0; index < NumBodyNodes; ++index) {
            NodeDesc node;
            // The five body nodes get the colours 1, 2, 3, 1, 2.
            node._color = 1 + index % 3;
            gene._nodes.emplace_back(node);
        }

        GenomeDesc result;
        result._id = NumberGenerator::get().createObjectId();
        result._name = "Benchmark crawler";
        result._genes.emplace_back(gene);
        // Without mutations the rates keep the defaults of GenomeDesc.
        if (withMutations) {
            auto& rates = result._mutationRates;
            rates._neuronMutation1._nodeProbability = 0.05f;
            rates._connectionMutation1._nodeProbability = 0.05f;
            rates._cellTypePropertiesMutation1._nodeProbability = 0.05f;
            rates._geometryMutation1._geneProbability = 0.05f;
        }
        return result;
    }

    void addSeed(ContentDesc& content, GenomeDesc const& genome, RealVector2D const& position, int32_t lineageId)
    {
        CreatureDesc creature;
        creature._id = NumberGenerator::get().createObjectId();
        creature._lineageId = lineageId;
        creature._mutationState = MutationState_NotMutated;

        CellDesc cell;
        cell._usableEnergy = 700.0f;
        cell._headCell = true;
        cell._constructor = ConstructorDesc{};
        // Points into the genome that is handed to addCreature below, where gene 0 must exist.
        cell._constructor->_geneIndex = 0;
        cell._constructor->_autoTriggerInterval = 20;

        ObjectDesc seed;
        seed._id = NumberGenerator::get().createObjectId();
        seed._pos = position;
        seed._type = cell;
        content.addCreature({seed}, creature, genome);
    }
}

ContentDesc CreaturesWorld::create(bool withMutations)
{
    auto const center = static_cast<float>(WorldSize) / 2;
    ContentDesc result = DescCreationService::get().createRectangle(
        {._material = CreationMaterial_Fluid, ._color = 2}, {center, center}, {FluidSide, FluidSide}, FluidSpacing);

    auto const genome = createGenome(withMutations);
    // The grid is centred: 500 - 28 * 31 / 2 = 66, so with the 1.3 offset the seeds lie from 67.3
    // to 935.3 on both axes.
    auto const origin = center - SeedSpacing * static_cast<float>(SeedsPerRow - 1) / 2;
    for (int index = 0; index < SeedsPerRow * SeedsPerRow; ++index) {
        RealVector2D position{
            origin + SeedSpacing * static_cast<float>(index % SeedsPerRow) + 1.3f, origin + SeedSpacing * static_cast<float>(index / SeedsPerRow) + 1.3f};
        // Lineage ids run from 1 to 1,024, one per seed, so that the seeds start as separate
        // lineages.
        addSeed(result, genome, position, index + 1);
    }
    return result;
}

SimulationParameters CreaturesWorld::createParameters()
{
    SimulationParameters result;
    result.rigidityOfSolids.baseValue = 0;
    result.externalEnergyAmount.baseValue = 1.0e8f;
    return result;
}
