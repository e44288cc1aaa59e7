/*
 * Lists the fields of genome and constructor records as describe templates that work with any
 * scope offering add and addDesc. The templates decide only which key belongs to which member and
 * in what order; what happens to a field is up to the scope. Plain fields go through add together
 * with their default, nested records through addDesc without one.
 */
#pragma once

#include "Data/Description/GenomeDesc.h"
#include "Data/Description/ObjectDesc.h"
#include "Persister/Impl/SerializationKeys.h"

#include "Describe.h"

// Genes, nodes, neural networks, neural activity and constructors. The cell and node networks have the same
// form; the node constructor leaves out the running state of a constructor cell and writes geneIndex first.
namespace cereal
{
    // Serves both network types because their members have the same names. The constraint keeps
    // this generic overload from accepting other records, which would then fail on the missing
    // members.
    template <class Scope, class Desc>
        requires OneOf<Desc, NeuralNetDesc, NeuralNetGenomeDesc>
    void describe(Scope& scope, Desc& desc)
    {
        namespace Key = SerializationKeys::NeuralNet;
        // A default-constructed record supplies the third argument of each add, so changing a
        // member's initialiser in the record type also changes the default that scopes receive.
        Desc defaults;
        scope.add(Key::Weights, desc._weights, defaults._weights);
        scope.add(Key::Biases, desc._biases, defaults._biases);
        scope.add(Key::ActivationFunctions, desc._activationFunctions, defaults._activationFunctions);
        scope.add(Key::ConnectionWeights, desc._connectionWeights, defaults._connectionWeights);
    }

    template <class Scope>
    void describe(Scope& scope, NeuralActivityDesc& desc)
    {
        NeuralActivityDesc defaults;
        scope.add(SerializationKeys::NeuralActivity::Signals, desc._signals, defaults._signals);
        scope.add(SerializationKeys::NeuralActivity::Memory, desc._memory, defaults._memory);
    }

    // A constructor inside a cell: its settings are mixed with state that ConstructorGenomeDesc
    // lacks, namely LastConstructedCellId, CurrentOffspring, ReservedEnergy and SpawningPointId.
    template <class Scope>
    void describe(Scope& scope, ConstructorDesc& desc)
    {
        namespace Key = SerializationKeys::Constructor;
        ConstructorDesc defaults;
        scope.add(Key::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval);
        scope.add(Key::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle);
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex);
        scope.add(Key::LastConstructedCellId, desc._lastConstructedCellId, defaults._lastConstructedCellId);
        scope.add(Key::CurrentOffspring, desc._currentOffspring, defaults._currentOffspring);
        scope.add(Key::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy);
        scope.add(Key::ReservedEnergy, desc._reservedEnergy, defaults._reservedEnergy);
        scope.add(Key::Separation, desc._separation, defaults._separation);
        scope.add(Key::NumBranches, desc._numBranches, defaults._numBranches);
        scope.add(Key::NumConcatenations, desc._numConcatenations, defaults._numConcatenations);
        scope.add(Key::SpawningPointId, desc._spawningPointId, defaults._spawningPointId);
    }

    // The seven settings that a constructor in a node shares with one in a cell. They have their
    // own key namespace, and GeneIndex comes before ConstructionAngle here but after it in
    // ConstructorDesc, so the two lists can't simply be merged without changing the order in which
    // a scope sees the fields.
    template <class Scope>
    void describe(Scope& scope, ConstructorGenomeDesc& desc)
    {
        namespace Key = SerializationKeys::ConstructorGenome;
        ConstructorGenomeDesc defaults;
        scope.add(Key::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval);
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex);
        scope.add(Key::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle);
        scope.add(Key::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy);
        scope.add(Key::Separation, desc._separation, defaults._separation);
        scope.add(Key::NumBranches, desc._numBranches, defaults._numBranches);
        scope.add(Key::NumConcatenations, desc._numConcatenations, defaults._numConcatenations);
    }

    template <class Scope>
    void describe(Scope& scope, GeneDesc& desc)
    {
        namespace Key = SerializationKeys::Gene;
        GeneDesc defaults;
        scope.add(Key::Name, desc._name, defaults._name);
        scope.add(Key::Shape, desc._shape, defaults._shape);
        scope.add(Key::Stiffness, desc._stiffness, defaults._stiffness);
        scope.add(Key::ConnectionDistance, desc._connectionDistance, defaults._connectionDistance);
        scope.add(Key::HomogeneousCellType, desc._homogeneousCellType, defaults._homogeneousCellType);
        // The nodes are records themselves, so they bring their own defaults and none is passed
        // here.
        scope.addDesc(Key::Nodes, desc._nodes);
    }

    // The node's own values come first, then its three nested parts, which go through addDesc. A
    // constructor reached from here uses the genome list, not that of ConstructorDesc.
    template <class Scope>
    void describe(Scope& scope, NodeDesc& desc)
    {
        namespace Key = SerializationKeys::Node;
        NodeDesc defaults;
        scope.add(Key::ReferenceAngle, desc._referenceAngle, defaults._referenceAngle);
        scope.add(Key::Color, desc._color, defaults._color);
        scope.add(Key::RestartConstruction, desc._restartConstruction, defaults._restartConstruction);
        scope.addDesc(Key::NeuralNetwork, desc._neuralNetwork);
        scope.addDesc(Key::CellType, desc._cellType);
        scope.addDesc(Key::Constructor, desc._constructor);
    }
}
