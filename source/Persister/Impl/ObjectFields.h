/*
 * Maps the fields of each type to their serialization keys, with one overload of describe per
 * type. Plain values go to scope.add together with their value in a default-constructed object,
 * while nested parts go to scope.addDesc without a default. The functions themselves fix neither
 * direction nor format: that is up to the scope type passed in, and the non-const reference lets a
 * scope write into the object as well as read from it. Nothing is kept between calls.
 */
#pragma once

#include "Data/Description/CreatureDesc.h"
#include "Data/Description/EnergyDesc.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/ObjectDesc.h"
#include "Persister/Impl/SerializationKeys.h"

#include "Describe.h"

// Objects with their connections and kinds, energy particles, creatures and the top level of genomes.
namespace cereal
{
    // Connections and type are passed without a default, so how an empty or absent one is treated
    // is settled in addDesc and not here. A member that has no line in this function never reaches
    // the scope.
    template <class Scope>
    void describe(Scope& scope, ObjectDesc& desc)
    {
        namespace Key = SerializationKeys::Object;
        // Supplies the default for each add call below, so that the values stay in the type's own
        // initializers and are not repeated here. Changing an initializer there also changes the
        // default handed to the scope.
        ObjectDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id);
        scope.add(Key::Pos, desc._pos, defaults._pos);
        scope.add(Key::Vel, desc._vel, defaults._vel);
        scope.add(Key::Stiffness, desc._stiffness, defaults._stiffness);
        scope.add(Key::Color, desc._color, defaults._color);
        scope.add(Key::IsStatic, desc._isStatic, defaults._isStatic);
        scope.add(Key::Sticky, desc._sticky, defaults._sticky);
        scope.addDesc(Key::Connections, desc._connections);
        scope.addDesc(Key::Type, desc._type);
    }

    // The other end is given only by its object id and is not described from here, so a ring of
    // connected objects leads to no recursion.
    template <class Scope>
    void describe(Scope& scope, ConnectionDesc& desc)
    {
        namespace Key = SerializationKeys::Connection;
        ConnectionDesc defaults;
        scope.add(Key::ObjectId, desc._objectId, defaults._objectId);
        scope.add(Key::Distance, desc._distance, defaults._distance);
        scope.add(Key::AngleFromPrevious, desc._angleFromPrevious, defaults._angleFromPrevious);
    }

    // Solid, Fluid and FreeCell each have an Energy key in a namespace of their own, so a key can
    // be changed for one kind without touching the other two.
    template <class Scope>
    void describe(Scope& scope, SolidDesc& desc)
    {
        SolidDesc defaults;
        scope.add(SerializationKeys::Solid::Energy, desc._energy, defaults._energy);
    }

    template <class Scope>
    void describe(Scope& scope, FluidDesc& desc)
    {
        FluidDesc defaults;
        scope.add(SerializationKeys::Fluid::Energy, desc._energy, defaults._energy);
        scope.add(SerializationKeys::Fluid::Glow, desc._glow, defaults._glow);
    }

    template <class Scope>
    void describe(Scope& scope, FreeCellDesc& desc)
    {
        FreeCellDesc defaults;
        scope.add(SerializationKeys::FreeCell::Energy, desc._energy, defaults._energy);
        scope.add(SerializationKeys::FreeCell::Age, desc._age, defaults._age);
    }

    // The creature and the gene appear as an id and an index, not as embedded data. The nested
    // parts follow after all plain values.
    template <class Scope>
    void describe(Scope& scope, CellDesc& desc)
    {
        namespace Key = SerializationKeys::Cell;
        CellDesc defaults;
        scope.add(Key::UsableEnergy, desc._usableEnergy, defaults._usableEnergy);
        scope.add(Key::RawEnergy, desc._rawEnergy, defaults._rawEnergy);
        scope.add(Key::FrontAngle, desc._frontAngle, defaults._frontAngle);
        scope.add(Key::Age, desc._age, defaults._age);
        scope.add(Key::CellState, desc._cellState, defaults._cellState);
        scope.add(Key::ActivationTime, desc._activationTime, defaults._activationTime);
        scope.add(Key::NodeIndex, desc._nodeIndex, defaults._nodeIndex);
        scope.add(Key::ConcatenationIndex, desc._concatenationIndex, defaults._concatenationIndex);
        scope.add(Key::BranchIndex, desc._branchIndex, defaults._branchIndex);
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex);
        scope.add(Key::ConstructionId, desc._constructionId, defaults._constructionId);
        scope.add(Key::HeadUpdateId, desc._headUpdateId, defaults._headUpdateId);
        scope.add(Key::HeadCell, desc._headCell, defaults._headCell);
        scope.add(Key::CreatureId, desc._creatureId, defaults._creatureId);
        scope.add(Key::Event, desc._event, defaults._event);
        scope.add(Key::EventCounter, desc._eventCounter, defaults._eventCounter);
        scope.add(Key::HighlightIntensity, desc._highlightIntensity, defaults._highlightIntensity);
        scope.add(Key::EventPos, desc._eventPos, defaults._eventPos);
        scope.add(Key::LastUpdate, desc._lastUpdate, defaults._lastUpdate);
        // These four take nothing from defaults, so a new initializer for one of them does not
        // alter what this function passes on.
        scope.addDesc(Key::CellType, desc._cellType);
        scope.addDesc(Key::Constructor, desc._constructor);
        scope.addDesc(Key::NeuralActivity, desc._neuralActivity);
        scope.addDesc(Key::NeuralNetwork, desc._neuralNetwork);
    }

    // Inside this function Key is the Energy namespace, so Key::Energy means the key of the energy
    // field within it.
    template <class Scope>
    void describe(Scope& scope, EnergyDesc& desc)
    {
        namespace Key = SerializationKeys::Energy;
        EnergyDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id);
        scope.add(Key::Pos, desc._pos, defaults._pos);
        scope.add(Key::Vel, desc._vel, defaults._vel);
        scope.add(Key::Energy, desc._energy, defaults._energy);
        scope.add(Key::Color, desc._color, defaults._color);
    }

    // Holds plain values only: the genome is present as an id and the cells as a number. The alias
    // Key means another namespace in each overload, so a line copied from CellDesc, such as the
    // one for HeadUpdateId, compiles here too but then uses the creature's key.
    template <class Scope>
    void describe(Scope& scope, CreatureDesc& desc)
    {
        namespace Key = SerializationKeys::Creature;
        CreatureDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id);
        scope.add(Key::AncestorId, desc._ancestorId, defaults._ancestorId);
        scope.add(Key::Generation, desc._generation, defaults._generation);
        scope.add(Key::NumCells, desc._numCells, defaults._numCells);
        scope.add(Key::HeadUpdateId, desc._headUpdateId, defaults._headUpdateId);
        scope.add(Key::NextConstructionId, desc._nextConstructionId, defaults._nextConstructionId);
        scope.add(Key::GenomeId, desc._genomeId, defaults._genomeId);
        scope.add(Key::MutationState, desc._mutationState, defaults._mutationState);
        scope.add(Key::LineageId, desc._lineageId, defaults._lineageId);
        scope.add(Key::AccumulatedMutations, desc._accumulatedMutations, defaults._accumulatedMutations);
        scope.add(Key::AccumulatedMutationsInLineage, desc._accumulatedMutationsInLineage, defaults._accumulatedMutationsInLineage);
    }

    template <class Scope>
    void describe(Scope& scope, GenomeDesc& desc)
    {
        namespace Key = SerializationKeys::Genome;
        GenomeDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id);
        scope.add(Key::Name, desc._name, defaults._name);
        scope.add(Key::FrontAngle, desc._frontAngle, defaults._frontAngle);
        scope.add(Key::ResistanceToInjection, desc._resistanceToInjection, defaults._resistanceToInjection);
        scope.add(Key::ApplyMetaMutations, desc._applyMetaMutations, defaults._applyMetaMutations);
        // Genes and mutation rates are handed on whole; their own fields are not listed at this
        // level.
        scope.addDesc(Key::Genes, desc._genes);
        scope.addDesc(Key::MutationRates, desc._mutationRates);
    }
}
