/*
 * Names the JSON fields from a gene down to the parts of its nodes, and those of the neural and
 * constructor data of cells. A gene adds its own settings and then its nodes. Each node adds its
 * settings and then hands its network, cell type and constructor to addDesc, so handling one gene
 * walks the whole tree below it. The field lists share no state and only talk to the scope they
 * are given.
 */
#include "JsonFieldLists.h"

#include "Persister/Interface/SerializationKeys.h"

// Genes, nodes, neural networks, neural activity and constructors. The cell and node networks have the same
// form; the node constructor leaves out the running state of a constructor cell and writes geneIndex first.
namespace cereal
{
    namespace
    {
        // Both networks take their keys from the NeuralNet group, so a renamed key changes the
        // JSON of cells and of genome nodes at once.
        template <typename NeuralNet>
        void serializeNeuralNet(JsonSerializationScope& scope, NeuralNet& desc)
        {
            namespace Key = SerializationKeys::NeuralNet;
            NeuralNet defaults;
            // Each of the four fields is passed whole, next to its default counterpart. No single
            // weight or bias is handled here, so this list makes no assumption about their number.
            scope.add(Key::Weights, desc._weights, defaults._weights);
            scope.add(Key::Biases, desc._biases, defaults._biases);
            scope.add(Key::ActivationFunctions, desc._activationFunctions, defaults._activationFunctions);
            scope.add(Key::ConnectionWeights, desc._connectionWeights, defaults._connectionWeights);
        }
    }

    void serializeDescJson(JsonSerializationScope& scope, NeuralNetDesc& desc)
    {
        serializeNeuralNet(scope, desc);
    }

    void serializeDescJson(JsonSerializationScope& scope, NeuralNetGenomeDesc& desc)
    {
        serializeNeuralNet(scope, desc);
    }

    // Exists for the world only. The signals and the memory change while a cell runs, whereas the
    // weights and biases are kept apart in NeuralNetDesc.
    void serializeDescJson(JsonSerializationScope& scope, NeuralActivityDesc& desc)
    {
        NeuralActivityDesc defaults;
        scope.add(SerializationKeys::NeuralActivity::Signals, desc._signals, defaults._signals);
        scope.add(SerializationKeys::NeuralActivity::Memory, desc._memory, defaults._memory);
    }

    // Four of these eleven fields are missing from the genome list: the last constructed cell id,
    // the current offspring, the reserved energy and the spawning point id. They stand between the
    // settings, so the genome list is not simply the beginning of this one.
    void serializeDescJson(JsonSerializationScope& scope, ConstructorDesc& desc)
    {
        namespace Key = SerializationKeys::Constructor;
        ConstructorDesc defaults;
        scope.add(Key::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval);
        scope.add(Key::ConstructionAngle, desc._constructionAngle, defaults._constructionAngle);
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex);
        // The id is passed on as a plain value; nothing here looks up the cell it refers to.
        scope.add(Key::LastConstructedCellId, desc._lastConstructedCellId, defaults._lastConstructedCellId);
        scope.add(Key::CurrentOffspring, desc._currentOffspring, defaults._currentOffspring);
        scope.add(Key::ProvideEnergy, desc._provideEnergy, defaults._provideEnergy);
        scope.add(Key::ReservedEnergy, desc._reservedEnergy, defaults._reservedEnergy);
        scope.add(Key::Separation, desc._separation, defaults._separation);
        scope.add(Key::NumBranches, desc._numBranches, defaults._numBranches);
        scope.add(Key::NumConcatenations, desc._numConcatenations, defaults._numConcatenations);
        scope.add(Key::SpawningPointId, desc._spawningPointId, defaults._spawningPointId);
    }

    // Has the seven fields that remain of the world's eleven. Since geneIndex and
    // constructionAngle are also swapped, a template shared with the world constructor would
    // change the output order of one of them.
    void serializeDescJson(JsonSerializationScope& scope, ConstructorGenomeDesc& desc)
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

    void serializeDescJson(JsonSerializationScope& scope, GeneDesc& desc)
    {
        namespace Key = SerializationKeys::Gene;
        GeneDesc defaults;
        scope.add(Key::Name, desc._name, defaults._name);
        scope.add(Key::Shape, desc._shape, defaults._shape);
        scope.add(Key::Stiffness, desc._stiffness, defaults._stiffness);
        scope.add(Key::ConnectionDistance, desc._connectionDistance, defaults._connectionDistance);
        scope.add(Key::HomogeneousCellType, desc._homogeneousCellType, defaults._homogeneousCellType);
        // Leads on to the field list of NodeDesc for the nodes of this gene. No default is given,
        // unlike for the settings above.
        scope.addDesc(Key::Nodes, desc._nodes);
    }

    void serializeDescJson(JsonSerializationScope& scope, NodeDesc& desc)
    {
        namespace Key = SerializationKeys::Node;
        NodeDesc defaults;
        scope.add(Key::ReferenceAngle, desc._referenceAngle, defaults._referenceAngle);
        scope.add(Key::Color, desc._color, defaults._color);
        scope.add(Key::RestartConstruction, desc._restartConstruction, defaults._restartConstruction);
        // These three parts have field lists of their own and follow the plain settings. A field
        // added to one of them belongs in its own list and needs no change here.
        scope.addDesc(Key::NeuralNetwork, desc._neuralNetwork);
        scope.addDesc(Key::CellType, desc._cellType);
        scope.addDesc(Key::Constructor, desc._constructor);
    }
}
