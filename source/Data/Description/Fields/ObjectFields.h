/*
 * Describes the records of the world and the outer level of a genome field by field, so that a
 * scope can process them without knowing their layout. Plain values go to scope.add with key,
 * member, default and, for many of them, a bound; nested records and lists go to scope.addDesc.
 * Records point at each other by id: connections name objects, cells name creatures and creatures
 * name genomes. The bound of such a reference states the kind of target, while a record's own id
 * is unrestricted.
 */
#pragma once

#include "Data/Description/CreatureDesc.h"
#include "Data/Description/EnergyDesc.h"
#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/ObjectDesc.h"

#include "Describe.h"

// Objects with their connections and kinds, energy particles, creatures and the top level of genomes.
namespace cereal
{
    template <class Scope>
    void describe(Scope& scope, ObjectDesc& desc)
    {
        namespace Key = SerializationKeys::Object;
        // The defaults come from a newly built object, so they follow the initializers of the
        // description type.
        ObjectDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id, FieldBounds::Unrestricted);
        scope.add(Key::Pos, desc._pos, defaults._pos, FieldBounds::Finite);
        scope.add(Key::Vel, desc._vel, defaults._vel, ValueBounds::VelocityComponent);
        scope.add(Key::Stiffness, desc._stiffness, defaults._stiffness, ValueBounds::Stiffness);
        scope.add(Key::Color, desc._color, defaults._color, FieldBounds::Color);
        // Flags are passed without a bound, as is the genome's name further down.
        scope.add(Key::IsStatic, desc._isStatic, defaults._isStatic);
        scope.add(Key::Sticky, desc._sticky, defaults._sticky);
        // Connections and the kind are nested descriptions, so neither a default nor a bound is
        // given here. The kinds are covered by the solid, fluid, free cell and cell overloads
        // below.
        scope.addDesc(Key::Connections, desc._connections);
        scope.addDesc(Key::Type, desc._type);
    }

    template <class Scope>
    void describe(Scope& scope, ConnectionDesc& desc)
    {
        namespace Key = SerializationKeys::Connection;
        ConnectionDesc defaults;
        // This refers to another object, so the bound names the target kind. The connection holds
        // an id and no pointer, which means it depends on the ids stored with the objects.
        scope.add(Key::ObjectId, desc._objectId, defaults._objectId, FieldBounds::id(RefersTo::Object));
        scope.add(Key::Distance, desc._distance, defaults._distance, ValueBounds::ConnectionDistance);
        scope.add(Key::AngleFromPrevious, desc._angleFromPrevious, defaults._angleFromPrevious, ValueBounds::ConnectionAngle);
    }

    template <class Scope>
    void describe(Scope& scope, SolidDesc& desc)
    {
        SolidDesc defaults;
        // Solid, fluid and free cell each use id 0 for their energy. That is unambiguous because
        // ids count only within one record type.
        scope.add(SerializationKeys::Solid::Energy, desc._energy, defaults._energy, ValueBounds::Energy);
    }

    template <class Scope>
    void describe(Scope& scope, FluidDesc& desc)
    {
        FluidDesc defaults;
        scope.add(SerializationKeys::Fluid::Energy, desc._energy, defaults._energy, ValueBounds::Energy);
        scope.add(SerializationKeys::Fluid::Glow, desc._glow, defaults._glow, ValueBounds::Glow);
    }

    template <class Scope>
    void describe(Scope& scope, FreeCellDesc& desc)
    {
        FreeCellDesc defaults;
        scope.add(SerializationKeys::FreeCell::Energy, desc._energy, defaults._energy, ValueBounds::Energy);
        scope.add(SerializationKeys::FreeCell::Age, desc._age, defaults._age, FieldBounds::NonNegativeInteger);
    }

    template <class Scope>
    void describe(Scope& scope, CellDesc& desc)
    {
        namespace Key = SerializationKeys::Cell;
        CellDesc defaults;
        scope.add(Key::UsableEnergy, desc._usableEnergy, defaults._usableEnergy, ValueBounds::Energy);
        scope.add(Key::RawEnergy, desc._rawEnergy, defaults._rawEnergy, ValueBounds::Energy);
        scope.add(Key::FrontAngle, desc._frontAngle, defaults._frontAngle, ValueBounds::Angle);
        scope.add(Key::Age, desc._age, defaults._age, FieldBounds::NonNegativeInteger);
        // The argument 5 is written by hand and nothing here ties it to the type of the field, so
        // it has to be kept in step when values are added. The same goes for the event below and
        // for the mutation state of a creature.
        scope.add(Key::CellState, desc._cellState, defaults._cellState, FieldBounds::enumeration(5));
        scope.add(Key::ActivationTime, desc._activationTime, defaults._activationTime, FieldBounds::NonNegativeInteger);
        scope.add(Key::NodeIndex, desc._nodeIndex, defaults._nodeIndex, FieldBounds::NodeIndex);
        scope.add(Key::ConcatenationIndex, desc._concatenationIndex, defaults._concatenationIndex, FieldBounds::ConcatenationIndex);
        scope.add(Key::BranchIndex, desc._branchIndex, defaults._branchIndex, FieldBounds::BranchIndex);
        scope.add(Key::GeneIndex, desc._geneIndex, defaults._geneIndex, FieldBounds::CellGeneIndex);
        // The limits derive from uint16_t, which holds 0 to 65535, so a larger number doesn't fit
        // the stored type. LastUpdate below does the same with uint8_t, which holds 0 to 255.
        scope.add(Key::ConstructionId, desc._constructionId, defaults._constructionId, FieldBounds::storedAs<uint16_t>());
        scope.add(Key::HeadUpdateId, desc._headUpdateId, defaults._headUpdateId, FieldBounds::NonNegativeInteger);
        scope.add(Key::HeadCell, desc._headCell, defaults._headCell);
        scope.add(Key::CreatureId, desc._creatureId, defaults._creatureId, FieldBounds::id(RefersTo::Creature));
        scope.add(Key::Event, desc._event, defaults._event, FieldBounds::enumeration(4));
        scope.add(Key::EventCounter, desc._eventCounter, defaults._eventCounter, FieldBound{0, 255});
        scope.add(Key::HighlightIntensity, desc._highlightIntensity, defaults._highlightIntensity, FieldBounds::Unrestricted);
        scope.add(Key::EventPos, desc._eventPos, defaults._eventPos, FieldBounds::Finite);
        scope.add(Key::LastUpdate, desc._lastUpdate, defaults._lastUpdate, FieldBounds::storedAs<uint8_t>());
        // These four parts are nested descriptions with the ids 21 to 24. Limits on their contents
        // belong to their own descriptions and not to this list.
        scope.addDesc(Key::CellType, desc._cellType);
        scope.addDesc(Key::Constructor, desc._constructor);
        scope.addDesc(Key::NeuralActivity, desc._neuralActivity);
        scope.addDesc(Key::NeuralNetwork, desc._neuralNetwork);
    }

    template <class Scope>
    void describe(Scope& scope, EnergyDesc& desc)
    {
        namespace Key = SerializationKeys::Energy;
        EnergyDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id, FieldBounds::Unrestricted);
        scope.add(Key::Pos, desc._pos, defaults._pos, FieldBounds::Finite);
        scope.add(Key::Vel, desc._vel, defaults._vel, ValueBounds::VelocityComponent);
        // The group and the field are both called Energy. Through the alias, Key::Energy is the
        // field key with id 3.
        scope.add(Key::Energy, desc._energy, defaults._energy, ValueBounds::Energy);
        scope.add(Key::Color, desc._color, defaults._color, FieldBounds::Color);
    }

    template <class Scope>
    void describe(Scope& scope, CreatureDesc& desc)
    {
        namespace Key = SerializationKeys::Creature;
        CreatureDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id, FieldBounds::Unrestricted);
        // The ancestor id takes the Unrestricted bound and isn't declared as a reference to a
        // creature, unlike the creature id of a cell.
        scope.add(Key::AncestorId, desc._ancestorId, defaults._ancestorId, FieldBounds::Unrestricted);
        scope.add(Key::Generation, desc._generation, defaults._generation, FieldBounds::NonNegativeInteger);
        scope.add(Key::NumCells, desc._numCells, defaults._numCells, FieldBounds::NonNegativeInteger);
        scope.add(Key::HeadUpdateId, desc._headUpdateId, defaults._headUpdateId, FieldBounds::NonNegativeInteger);
        scope.add(Key::NextConstructionId, desc._nextConstructionId, defaults._nextConstructionId, FieldBounds::Unrestricted);
        // A creature carries only the id of its genome. The genome itself is described by the
        // overload below.
        scope.add(Key::GenomeId, desc._genomeId, defaults._genomeId, FieldBounds::id(RefersTo::Genome));
        scope.add(Key::MutationState, desc._mutationState, defaults._mutationState, FieldBounds::enumeration(3));
        scope.add(Key::LineageId, desc._lineageId, defaults._lineageId, FieldBounds::NonNegativeInteger);
        scope.add(Key::AccumulatedMutations, desc._accumulatedMutations, defaults._accumulatedMutations, ValueBounds::MutationCount);
        scope.add(Key::AccumulatedMutationsInLineage, desc._accumulatedMutationsInLineage, defaults._accumulatedMutationsInLineage, ValueBounds::MutationCount);
    }

    template <class Scope>
    void describe(Scope& scope, GenomeDesc& desc)
    {
        namespace Key = SerializationKeys::Genome;
        GenomeDesc defaults;
        scope.add(Key::Id, desc._id, defaults._id, FieldBounds::Unrestricted);
        scope.add(Key::Name, desc._name, defaults._name);
        scope.add(Key::FrontAngle, desc._frontAngle, defaults._frontAngle, ValueBounds::Angle);
        scope.add(Key::ResistanceToInjection, desc._resistanceToInjection, defaults._resistanceToInjection);
        scope.add(Key::ApplyMetaMutations, desc._applyMetaMutations, defaults._applyMetaMutations);
        // Genes and mutation rates have the ids 6 and 7, just like the two values added before
        // them. They don't collide because scalar and data keys are separate key spaces.
        scope.addDesc(Key::Genes, desc._genes);
        scope.addDesc(Key::MutationRates, desc._mutationRates);
    }
}
