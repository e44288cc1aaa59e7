/*
 * Lists the stored fields of a genome's building blocks and of their counterparts in a living
 * cell, for whichever scope runs the list. Description descends from a gene through addDesc to its
 * nodes, and from a node to its neural network, cell type and constructor, each of which is
 * resolved to its own describe overload. Plain values go through add with a default from a freshly
 * constructed record. The lists hold no state, and the order of the adds is the order in which a
 * scope meets the fields.
 */
#pragma once

#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/ObjectDesc.h"

#include "Describe.h"

// Genes, nodes, neural networks, neural activity and constructors. The cell and node networks have the same
// form; the node constructor leaves out the running state of a constructor cell and writes geneIndex first.
namespace cereal
{
    template <class Scope, class Desc>
        requires OneOf<Desc, NeuralNetDesc, NeuralNetGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        namespace Key = SerializationKeys::NeuralNet;
        Desc defaults;
        // Passed without a bound, so the call takes the overload for types that are not a
        // BoundedField, and the bounds walk does not visit the weights.
        scope.add(Key::Weights, desc._weights, defaults._weights);
        scope.add(Key::Biases, desc._biases, defaults._biases, FieldBounds::Finite);
        // Each entry must lie in 0 to 5. A seventh activation function needs the count raised
        // here, or its value 6 is out of bounds.
        scope.add(Key::ActivationFunctions, desc._activationFunctions, defaults._activationFunctions, FieldBounds::enumeration(6));
        scope.add(Key::ConnectionWeights, desc._connectionWeights, defaults._connectionWeights, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, NeuralActivityDesc& desc)
    {
        NeuralActivityDesc defaults;
        scope.add(SerializationKeys::NeuralActivity::Signals, desc._signals, defaults._signals, FieldBounds::Finite);
        scope.add(SerializationKeys::NeuralActivity::Memory, desc._memory, defaults._memory, FieldBounds::Finite);
    }

    template <class Scope>
    void describe(Scope& scope, ConstructorDesc& desc)
    {
        namespace Key = SerializationKeys::Constructor;
        ConstructorDesc defaults;
        scope.add(Key::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval, FieldBounds::PositiveInteger);
        scope.add(Key::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle, ValueBounds::Angle);
        // Has the same 0 to 65535 as the node's gene index but is marked GeneOfCreatureGenome, so
        // an index beyond the genome is treated differently for a living cell than for a node.
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex, FieldBounds::CellGeneIndex);
        // Carries no RefersTo target, unlike the spawning point id at the end of the list, so a
        // visitor does not see it as a reference.
        scope.add(Key::LastConstructedCellId, desc._lastConstructedCellId, defaults._lastConstructedCellId, FieldBounds::Unrestricted);
        scope.add(Key::CurrentOffspring, desc._currentOffspring, defaults._currentOffspring, FieldBounds::storedAs<uint16_t>());
        // A cell accepts 0, 1 and 2, while the node's constructor accepts only 0 and 1. The counts
        // differ, so do not align them without checking both enumerations.
        scope.add(Key::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy, FieldBounds::enumeration(3));
        scope.add(Key::ReservedEnergy, desc._reservedEnergy, defaults._reservedEnergy, ValueBounds::Energy);
        scope.add(Key::Separation, desc._separation, defaults._separation);
        scope.add(Key::NumBranches, desc._numBranches, defaults._numBranches, FieldBounds::NumBranches);
        // At least one concatenation is required, and 2^31 - 1, which stands for endless, is still
        // in range.
        scope.add(Key::NumConcatenations, desc._numConcatenations, defaults._numConcatenations, FieldBounds::PositiveInteger);
        scope.add(Key::SpawningPointId, desc._spawningPointId, defaults._spawningPointId, FieldBounds::id(RefersTo::SpawningPoint));
    }

    template <class Scope>
    void describe(Scope& scope, ConstructorGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::ConstructorGenome;
        ConstructorGenomeDesc defaults;
        scope.add(Key::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval, FieldBounds::PositiveInteger);
        // Stands before the construction angle, the reverse of the cell's list. GeneIndex marks it
        // as a gene of the genome holding the node, which the reader checks beyond the numeric
        // range.
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex, FieldBounds::GeneIndex);
        scope.add(Key::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle, ValueBounds::Angle);
        scope.add(Key::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy, FieldBounds::enumeration(2));
        scope.add(Key::Separation, desc._separation, defaults._separation);
        scope.add(Key::NumBranches, desc._numBranches, defaults._numBranches, FieldBounds::NumBranches);
        scope.add(Key::NumConcatenations, desc._numConcatenations, defaults._numConcatenations, FieldBounds::PositiveInteger);
    }

    template <class Scope>
    void describe(Scope& scope, GeneDesc& desc)
    {
        namespace Key = SerializationKeys::Gene;
        GeneDesc defaults;
        scope.add(Key::Name, desc._name, defaults._name);
        scope.add(Key::Shape, desc._shape, defaults._shape, FieldBounds::enumeration(8));
        // The stiffness and connection distance of every cell and connection built from the gene.
        scope.add(Key::Stiffness, desc._stiffness, defaults._stiffness, ValueBounds::Stiffness);
        scope.add(Key::ConnectionDistance, desc._connectionDistance, defaults._connectionDistance, ValueBounds::ConnectionDistance);
        scope.add(Key::HomogeneousCellType, desc._homogeneousCellType, defaults._homogeneousCellType);
        // addDesc takes neither default nor bound: the walk enters each node in turn, and the
        // bounds come from the node's own list.
        scope.addDesc(Key::Nodes, desc._nodes);
    }

    template <class Scope>
    void describe(Scope& scope, NodeDesc& desc)
    {
        namespace Key = SerializationKeys::Node;
        NodeDesc defaults;
        scope.add(Key::ReferenceAngle, desc._referenceAngle, defaults._referenceAngle, ValueBounds::Angle);
        // A single colour index from 0 to MAX_COLORS - 1, not a bit mask like the ColorSet fields.
        scope.add(Key::Color, desc._color, defaults._color, FieldBounds::Color);
        scope.add(Key::RestartConstruction, desc._restartConstruction, defaults._restartConstruction);
        // The walk unwraps what these three members hold: an empty optional is skipped, and a
        // variant is followed into its current alternative only.
        scope.addDesc(Key::NeuralNetwork, desc._neuralNetwork);
        scope.addDesc(Key::CellType, desc._cellType);
        scope.addDesc(Key::Constructor, desc._constructor);
    }
}
