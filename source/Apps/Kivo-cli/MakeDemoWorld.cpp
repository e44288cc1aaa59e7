// kivo-make-demo: writes the small demo world that scripts/run-demo.sh runs: a basin of solid walls with a pool of
// fluid, a cloud of energy particles and a few seeds of one simple self-replicating creature.
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>

#include "Base/NumberGenerator.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    IntVector2D const WorldSize{320, 200};
    int const NumCreatures = 6;
    int const NumBodyNodes = 5;

    // One gene: a constructor that rebuilds the whole creature as a detached offspring, then a short body.
    GenomeDesc createGenome()
    {
        GeneDesc gene;
        gene._shape = GeneShape_Segment;

        NodeDesc constructorNode;
        constructorNode._constructor = ConstructorGenomeDesc{};
        constructorNode._constructor->_geneIndex = 0;
        constructorNode._constructor->_separation = true;
        gene._nodes.emplace_back(constructorNode);
        for (int index = 0; index < NumBodyNodes; ++index) {
            NodeDesc node;
            node._color = 1 + index % 3;
            gene._nodes.emplace_back(node);
        }

        GenomeDesc result;
        result._id = NumberGenerator::get().createObjectId();
        result._name = "Demo crawler";
        result._genes.emplace_back(gene);
        return result;
    }

    void addSeed(ContentDesc& content, GenomeDesc const& genome, RealVector2D const& position, int32_t lineageId)
    {
        CreatureDesc creature;
        creature._id = NumberGenerator::get().createObjectId();
        creature._lineageId = lineageId;
        creature._mutationState = MutationState_NotMutated;

        CellDesc cell;
        cell._usableEnergy = 400.0f;
        cell._headCell = true;
        cell._constructor = ConstructorDesc{};
        cell._constructor->_geneIndex = 0;
        cell._constructor->_autoTriggerInterval = 20;

        ObjectDesc seed;
        seed._id = NumberGenerator::get().createObjectId();
        seed._pos = position;
        seed._type = cell;
        content.addCreature({seed}, creature, genome);
    }

    void addWalls(ContentDesc& content)
    {
        DescCreationService::CreationParameters wall{._material = CreationMaterial_Solid, ._color = 6, ._isStatic = true};
        auto const width = static_cast<float>(WorldSize.x);
        auto const height = static_cast<float>(WorldSize.y);
        auto& creation = DescCreationService::get();
        content.add(creation.createLine(wall, {{20, 20}, {20, height - 20}, {width - 20, height - 20}, {width - 20, 20}}, 1.0f), true);
        content.add(creation.createRectangle({._material = CreationMaterial_Solid, ._color = 5}, {width / 2, 60}, {12, 6}, 1.0f), true);
    }

    ContentDesc createContent()
    {
        ContentDesc result;
        addWalls(result);

        auto& creation = DescCreationService::get();
        auto const width = static_cast<float>(WorldSize.x);
        auto const height = static_cast<float>(WorldSize.y);
        result.add(creation.createDisc({._material = CreationMaterial_Fluid, ._color = 2, ._glow = 0.3f}, {width / 4, height - 45}, 20.0f, 0.0f, 1.0f), true);
        result.add(creation.createDisc({._material = CreationMaterial_EnergyParticle, ._energy = 50.0f}, {3 * width / 4, height / 2}, 25.0f, 0.0f, 2.0f), true);

        auto genome = createGenome();
        for (int index = 0; index < NumCreatures; ++index) {
            auto angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(index) / static_cast<float>(NumCreatures);
            RealVector2D position{width / 2 + 50.0f * std::cos(angle), height / 2 + 30.0f + 25.0f * std::sin(angle)};
            addSeed(result, genome, position, index + 1);
        }
        return result;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: kivo-make-demo <output .sim file>" << std::endl;
        return 1;
    }
    SimulationDesc desc;
    desc._worldSize = WorldSize;
    desc._center = {static_cast<float>(WorldSize.x) / 2, static_cast<float>(WorldSize.y) / 2};
    desc._content = createContent();

    if (!SerializerService::get().serializeSimulationToFile(argv[1], desc)) {
        std::cerr << "Could not write the demo world to '" << argv[1] << "': " << SerializerService::get().getLastErrorMessage() << std::endl;
        return 1;
    }
    std::cout << "Demo world written to " << argv[1] << " (" << desc._content._objects.size() << " objects, "
              << desc._content._energies.size() << " energy particles)" << std::endl;
    return 0;
}
