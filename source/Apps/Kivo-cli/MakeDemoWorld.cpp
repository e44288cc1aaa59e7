// kivo-make-demo: writes the demo world that scripts/run-demo.sh runs: a closed basin of solid walls with a block of
// solids and a pool of fluid, lit by one radiation source, and a few seeds of a small digesting creature that
// copies itself with mutations.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "Base/NumberGenerator.h"
#include "ConsoleUi/ConsoleStream.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Data/Parameters/RadiationStrengthsService.h"
#include "Persister/Interface/SerializerService.h"

#include "ExitCodes.h"

namespace
{
    auto constexpr Usage = "Usage: kivo-make-demo <output .sim file>\n"
                           "Writes the demo world of KIVO into the file; a name that begins with '-' is given as ./-name.\n"
                           "\n"
                           "  -h, --help  prints this text and exits\n";

    IntVector2D const WorldSize{320, 200};
    float const WallMargin = 20.0f;
    int const NumSeeds = 6;
    int const NumBodyNodes = 5;

    // Colour 0 is the creatures' colour; the source feeds only it, so the energy particles are food for them.
    int const CreatureColor = 0;

    // The pool feeds the source for 3,000 time steps and bounds the population to a few thousand cells; after
    // that, dying cells give their energy back as particles, so the world keeps turning over.
    float const ExternalEnergyAmount = 300000.0f;
    float const InflowForSourcePerTimestep = 100.0f;
    float const MaxRawEnergyConversion = 1.0f;
    // Several generations long, so that old creatures make room for their offspring within a demo run.
    int const MaxCellAge = 3000;
    // Often enough that the offspring of a well-fed creature follow each other quickly.
    int const ConstructorTriggerInterval = 12;
    // Digestors pass on part of their raw energy and convert the rest; at 0 they would take none from neighbours.
    float const RawEnergyConductivity = 0.3f;

    // Small rates on the property, geometry, constructor and colour mutations and smaller ones on cell types and
    // on the structure (nodes, genes), so that offspring differ a little and lineages split.
    MutationRatesDesc createMutationRates()
    {
        MutationRatesDesc result;
        result._neuronMutation1._nodeProbability = 0.05f;
        result._connectionMutation1._nodeProbability = 0.05f;
        result._cellTypePropertiesMutation1._nodeProbability = 0.05f;
        result._geometryMutation1._geneProbability = 0.02f;
        result._constructorMutation1._nodeProbability = 0.02f;
        result._customizationMutation._nodeProbability = 0.01f;
        result._cellTypeMutation._nodeProbability = 0.005f;
        result._addNodeMutation._nodeProbability = 0.005f;
        result._deleteNodeMutation._nodeProbability = 0.005f;
        result._duplicateGeneMutation._geneProbability = 0.002f;
        return result;
    }

    // One gene: a digestor that rebuilds the whole creature as a detached offspring, then a body of digestors
    // and base cells. Every cell absorbs energy particles as raw energy; the digestors turn it into usable
    // energy, which flows to the constructor.
    GenomeDesc createGenome()
    {
        GeneDesc gene;
        gene._shape = GeneShape_Segment;

        NodeDesc constructorNode;
        constructorNode._color = CreatureColor;
        constructorNode._cellType = DigestorGenomeDesc{._rawEnergyConductivity = RawEnergyConductivity};
        constructorNode._constructor = ConstructorGenomeDesc{
            ._autoTriggerInterval = ConstructorTriggerInterval,
            ._geneIndex = 0,
            ._separation = true,
        };
        gene._nodes.emplace_back(constructorNode);
        for (int index = 0; index < NumBodyNodes; ++index) {
            NodeDesc node;
            node._color = CreatureColor;
            if (index % 2 == 0) {
                node._cellType = DigestorGenomeDesc{._rawEnergyConductivity = RawEnergyConductivity};
            }
            gene._nodes.emplace_back(node);
        }

        GenomeDesc result;
        result._id = NumberGenerator::get().createObjectId();
        result._name = "Demo digester";
        result._genes.emplace_back(gene);
        result._mutationRates = createMutationRates();
        return result;
    }

    // A seed builds its first creature without paying for it, at the pace at which creatures build offspring.
    ContentDesc createSeed(GenomeDesc const& genome, RealVector2D const& position)
    {
        auto result = GenomeDescEditService::get().createSeed(genome, position, CreatureColor, true);
        result._objects.front().getCellRef()._constructor->_autoTriggerInterval = ConstructorTriggerInterval;
        return result;
    }

    void addWalls(ContentDesc& content)
    {
        DescCreationService::CreationParameters wall{._material = CreationMaterial_Solid, ._color = 6, ._isStatic = true};
        auto const width = static_cast<float>(WorldSize.x);
        auto const height = static_cast<float>(WorldSize.y);
        auto& creation = DescCreationService::get();
        content.add(
            creation.createLine(
                wall,
                {{WallMargin, WallMargin},
                 {WallMargin, height - WallMargin},
                 {width - WallMargin, height - WallMargin},
                 {width - WallMargin, WallMargin},
                 {WallMargin, WallMargin}},
                1.0f),
            true);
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

        auto genome = createGenome();
        for (int index = 0; index < NumSeeds; ++index) {
            auto angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(index) / static_cast<float>(NumSeeds);
            RealVector2D position{width / 2 + 60.0f * std::cos(angle), height / 2 + 20.0f + 35.0f * std::sin(angle)};
            result.add(createSeed(genome, position), true);
        }
        return result;
    }

    // The source covers the basin, so particles appear everywhere the creatures may be.
    void addRadiationSource(SimulationParameters& parameters)
    {
        auto reference = parameters;
        ParametersEditService::get().insertDefaultSource(parameters, reference, 0, WorldSize);
        auto const index = parameters.numSources - 1;
        auto const width = static_cast<float>(WorldSize.x);
        auto const height = static_cast<float>(WorldSize.y);
        parameters.sourceShape.sourceValues[index] = 1;
        parameters.sourcePosition.sourceValues[index] = {width / 2, height / 2};
        parameters.sourceSize.sourceValues[index] = {width - 2 * WallMargin - 4, height - 2 * WallMargin - 4};
        // Dim, so that the light of a source this large does not wash out the creatures in pictures.
        parameters.sourceLightBrightness.sourceValues[index] = 0.05f;
        RadiationStrengthsService::get().setStrength(1.0f, parameters, 1);
    }

    SimulationParameters createParameters()
    {
        SimulationParameters result;
        std::snprintf(result.projectName.baseValue, sizeof(result.projectName.baseValue), "%s", "Demo world");
        result.externalEnergyAmount.baseValue = ExternalEnergyAmount;
        for (int color = 0; color < MAX_COLORS; ++color) {
            result.externalEnergyInflowForSources.baseValue.values[color] = color == CreatureColor ? InflowForSourcePerTimestep : 0.0f;
            result.externalEnergyInflowForConstructors.baseValue.values[color] = 0.0f;
            result.digestorMaxRawEnergyConversion.baseValue.values[color] = MaxRawEnergyConversion;
            result.maxCellAge.baseValue.values[color] = MaxCellAge;
        }
        addRadiationSource(result);
        return result;
    }

    struct Arguments
    {
        bool help = false;
        std::string file;
        std::string error;  // not empty when the command line is not one output file
    };

    // Each argument that begins with '-' is an option, so that "--help" never becomes the name of a file.
    Arguments parseArguments(int argc, char** argv)
    {
        Arguments result;
        int numFiles = 0;
        for (int index = 1; index < argc; ++index) {
            std::string argument = argv[index];
            if (argument == "-h" || argument == "--help") {
                result.help = true;
            } else if (argument.starts_with("-")) {
                if (result.error.empty()) {
                    result.error = "unknown option '" + argument + "'";
                }
            } else {
                result.file = argument;
                ++numFiles;
            }
        }
        if (result.error.empty() && !result.help && numFiles != 1) {
            result.error = numFiles == 0 ? "no output file given" : "more than one output file given";
        }
        return result;
    }
}

int main(int argc, char** argv)
{
    ConsoleStream::takeOverStandardStreams();
    auto arguments = parseArguments(argc, argv);
    if (!arguments.error.empty()) {
        ConsoleStream::error().print("kivo-make-demo: " + arguments.error + ".\n\n");
        ConsoleStream::error().draw(Usage);
        return ExitCodes::Failure;
    }
    if (arguments.help) {
        ConsoleStream::out().draw(Usage);
        return ExitCodes::Success;
    }
    auto const& file = arguments.file;

    SimulationDesc desc;
    desc._worldSize = WorldSize;
    desc._center = {static_cast<float>(WorldSize.x) / 2, static_cast<float>(WorldSize.y) / 2};
    desc._parameters = createParameters();
    desc._content = createContent();

    if (!SerializerService::get().serializeSimulationToFile(file, desc)) {
        ConsoleStream::error().print("Could not write the demo world to '" + file + "': " + SerializerService::get().getLastErrorMessage() + "\n");
        return ExitCodes::Failure;
    }
    ConsoleStream::out().print(
        "Demo world written to " + file + " (" + std::to_string(desc._content._objects.size()) + " objects, " + std::to_string(desc._content._creatures.size())
        + " seeds)\n");
    return ExitCodes::Success;
}
