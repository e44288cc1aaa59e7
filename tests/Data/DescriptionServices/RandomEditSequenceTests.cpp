/*
 * Runs long pseudo-random sequences of content edits and asserts after each one that the content
 * is still consistent. The editor owns the content, the current world size and the random
 * generator, and draws its next step from a table of named edits. Most edits hand the content to a
 * service, which changes it in place or returns a replacement. Edits that add entities first check
 * a size limit, while removals make room again. The name of the executed edit travels back to the
 * test, which prints it with seed and step on failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <unordered_set>

#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/DescriptionServices/DescMultiplierService.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Data/DescriptionServices/MassOperationService.h"

#include "ContentInvariants.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    constexpr int NumEdits = 300;
    // A soft limit, tested before an edit and not after it: an edit that starts with 399 entities
    // may end well above 400, and growing edits then do nothing until removals bring the count
    // down.
    constexpr size_t MaxEntitiesBeforeGrowing = 400;

    // The references form a ring: gene 0 constructs gene 1, gene 1 constructs gene 2 with
    // separation, and gene 2 injects gene 0. Each gene is thus the target of one reference, so
    // adding, removing or swapping genes has indices to adjust.
    GenomeDesc createReferencingGenome()
    {
        auto result = createGenome({2, 2, 2});
        result._genes[0]._nodes[0] = createConstructorNode(1);
        result._genes[1]._nodes[0] = createConstructorNode(2, true);
        result._genes[2]._nodes[1] = createInjectorNode(0);
        return result;
    }

    // Random edits of a small world through every service that changes references; the edits are chosen by
    // a fixed seed so that a failure can be replayed.
    class RandomEditor
    {
    public:
        explicit RandomEditor(uint32_t seed)
            : _random(seed)
        {
            _content.add(createCreatureChain({{10, 10}, {11, 10}, {12, 10}}), false);
            _content.add(createSolidChain({{30, 30}, {31, 30}, {31, 31}}), false);
            _content.add(GenomeDescEditService::get().createSeed(createReferencingGenome(), {50, 50}, 2, false), false);
            _content.add(DescCreationService::get().createRectangle({}, {70, 70}, {3, 3}, 1), false);
        }

        // Picks among twelve entries with equal chance; "edit genome" is listed twice and so comes
        // up in two of twelve draws.
        std::string editOnce()
        {
            auto const& edit = _edits[draw(_edits.size())];
            edit.second();
            return edit.first;
        }

        ContentDesc const& getContent() const { return _content; }

    private:
        // Yields 0 to count - 1. The count must be at least 1, because 0 - 1 wraps around to the
        // largest size_t.
        size_t draw(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(_random); }
        float drawFloat(float min, float max) { return std::uniform_real_distribution<float>(min, max)(_random); }
        // Genomes are limited separately because they outlive removed creatures and can pile up
        // while the number of objects stays low.
        bool mayGrow() const
        {
            return _content._objects.size() + _content._energies.size() < MaxEntitiesBeforeGrowing && _content._genomes.size() < MaxEntitiesBeforeGrowing;
        }

        // The pointer leads into the genome vector and holds only until that vector is changed or
        // the content is replaced.
        GenomeDesc* drawGenome() { return _content._genomes.empty() ? nullptr : &_content._genomes[draw(_content._genomes.size())]; }

        void removeRandomObjects()
        {
            // The predicate draws a new number on each call, so about one object in ten is hit,
            // and asking twice for the same object could give two answers.
            DescEditService::get().removeObjects(_content, [&](ObjectDesc const&) { return draw(10) == 0; });
        }

        // Removing objects keeps the genomes of removed creatures; the simulation drops them, and so does the test
        // so that the world keeps growing.
        void dropUnusedGenomes()
        {
            std::unordered_set<uint64_t> usedGenomeIds;
            for (auto const& creature : _content._creatures) {
                usedGenomeIds.insert(creature._genomeId);
            }
            std::erase_if(_content._genomes, [&](GenomeDesc const& genome) { return !usedGenomeIds.contains(genome._id); });
        }

        void resize()
        {
            // Each side becomes 60, 100 or 140, independently of the other, so one side may grow
            // while the other shrinks.
            IntVector2D const newSize{static_cast<int32_t>(60 + 40 * draw(3)), static_cast<int32_t>(60 + 40 * draw(3))};
            // Enlarging duplicates content, so growth in either direction counts as a growing
            // edit; pure shrinking is allowed at any size.
            if ((newSize.x > _worldSize.x || newSize.y > _worldSize.y) && !mayGrow()) {
                return;
            }
            DescEditService::get().resizeWorld(_content, _worldSize, newSize);
            // Updated after the call, which needs the old size; later edits read the new one.
            _worldSize = newSize;
        }

        void multiplyInGrid()
        {
            if (!mayGrow()) {
                return;
            }
            DescMultiplierService::GridMultiplyParameters parameters;
            parameters._horizontalNumber = 2;
            parameters._horizontalDistance = 5;
            parameters._horizontalAngleInc = 30;
            parameters._verticalNumber = 1;
            _content = DescMultiplierService::get().createGridCopies(_content, parameters);
        }

        void multiplyAtRandom()
        {
            if (!mayGrow()) {
                return;
            }
            DescMultiplierService::RandomMultiplyParameters parameters;
            parameters._number = 1;
            parameters._maxAngle = 360;
            parameters._overlappingCheck = true;
            parameters._worldSize = _worldSize;
            _content = DescMultiplierService::get().createRandomCopies(_content, parameters)._content;
        }

        void addShape()
        {
            if (!mayGrow()) {
                return;
            }
            DescCreationService::CreationParameters parameters;
            parameters._material = static_cast<CreationMaterial>(draw(4));
            // 60 is the smallest side that resize can choose, so the centre lies inside the world
            // whatever its current size.
            RealVector2D const center{drawFloat(0, 60), drawFloat(0, 60)};
            auto& creation = DescCreationService::get();
            // Building the list creates nothing yet; just the drawn function runs. The functions
            // capture locals by reference and must not outlive this call.
            std::vector<std::function<ContentDesc()>> const shapes{
                [&] { return creation.createHexagon(parameters, center, 2, 1); },
                [&] { return creation.createDisc(parameters, center, 2, 0, 1); },
                [&] {
                    return creation.createFreehand(parameters, {center, center + RealVector2D{4, 3}}, 2, _worldSize);
                },
                [&] { return GenomeDescEditService::get().createSeed(createReferencingGenome(), center, 0, true); },
            };
            _content.add(shapes[draw(shapes.size())](), true);
        }

        void editGenome()
        {
            auto* genome = drawGenome();
            if (genome == nullptr) {
                return;
            }
            auto& service = GenomeDescEditService::get();
            auto const numGenes = static_cast<int32_t>(genome->_genes.size());
            switch (draw(5)) {
            case 0: {
                GeneDesc gene;
                // The index may equal numGenes, which is the last valid index once the new gene
                // has been added.
                gene._nodes = {createConstructorNode(static_cast<int32_t>(draw(numGenes + 1)))};
                // The position runs from -1 to numGenes - 1; with three genes, draw(4) - 1 gives
                // -1 to 2.
                service.addGene(*genome, static_cast<int32_t>(draw(numGenes + 1)) - 1, gene);
            } break;
            case 1:
                // Keeps at least one gene in the genome, which the draws in the other cases build
                // on.
                if (numGenes > 1) {
                    service.removeGene(*genome, static_cast<int32_t>(draw(numGenes)));
                }
                break;
            case 2:
                if (numGenes > 1) {
                    // Drawing from numGenes - 1 values leaves out the last gene, so the chosen one
                    // has a successor: with three genes the index is 0 or 1.
                    service.swapGenes(*genome, static_cast<int32_t>(draw(numGenes - 1)));
                }
                break;
            case 3:
                if (numGenes > 1) {
                    service.removeGenes(*genome, {static_cast<int32_t>(draw(numGenes))});
                }
                break;
            default:
                DescValidationService::get().fixGenomeIssues(*genome);
                break;
            }
        }

        // The engine yields the same numbers everywhere, but the standard leaves the distributions
        // to the library, so a seed replays a sequence only with the same standard library.
        std::mt19937 _random;
        ContentDesc _content;
        IntVector2D _worldSize{100, 100};
        // The entries capture this, so a copied editor would still change the content of the
        // original.
        std::vector<std::pair<std::string, std::function<void()>>> const _edits{
            {"remove objects", [this] { removeRandomObjects(); }},
            {"drop unused genomes", [this] { dropUnusedGenomes(); }},
            {"connect objects", [this] { DescEditService::get().connectObjects(_content, 1.5f); }},
            {"resize world", [this] { resize(); }},
            {"make contiguous", [this] { DescEditService::get().makeConnectedObjectsContiguous(_content, _worldSize); }},
            {"rotate", [this] { DescEditService::get().rotate(_content, drawFloat(-180, 180)); }},
            {"multiply in grid", [this] { multiplyInGrid(); }},
            {"multiply at random", [this] { multiplyAtRandom(); }},
            {"add shape", [this] { addShape(); }},
            {"randomize energies", [this] { MassOperationService::get().randomizeEnergies(_content, 10, 100); }},
            {"edit genome", [this] { editGenome(); }},
            {"edit genome", [this] { editGenome(); }},
        };
    };
}

TEST(RandomEditSequenceTests, editsNeverLeaveABrokenReference)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        RandomEditor editor(seed);
        for (int step = 0; step < NumEdits; ++step) {
            auto const edit = editor.editOnce();
            // Stops at the first broken state, since further edits on it would hide which one
            // caused the damage.
            ASSERT_TRUE(isConsistent(editor.getContent())) << "seed " << seed << ", step " << step << ": " << edit;
        }
    }
}
