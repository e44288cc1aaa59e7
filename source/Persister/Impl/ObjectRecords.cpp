/*
 * Serializes objects, connections, the kinds of object and cells by running a SerializationScope
 * over their fields. Each serializeDesc overload builds its scope from the mode and the archive,
 * passes plain fields with key and default, then hands nested parts to addDesc. The scope lives
 * only for the one call, so the overloads share no state beyond the archive. ObjectFields.h lists
 * the same six types with the same key names in the same order, and an edit to one list does not
 * reach the other.
 */
#include "Persister/Interface/SerializationKeys.h"

#include "RecordFunctions.h"

namespace cereal
{
    // The same body serves every mode and archive type: the mode is only forwarded to the scope,
    // and desc is a non-const reference so that it can be filled as well as read.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ObjectDesc& desc)
    {
        namespace Keys = SerializationKeys::Object;
        ObjectDesc defaults;
        // Declared after defaults and therefore destroyed before it, so the defaults are still
        // alive for anything the scope does up to and including its destructor. Keep this order.
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Id, desc._id, defaults._id);
        scope.add(Keys::Pos, desc._pos, defaults._pos);
        scope.add(Keys::Vel, desc._vel, defaults._vel);
        scope.add(Keys::Stiffness, desc._stiffness, defaults._stiffness);
        scope.add(Keys::Color, desc._color, defaults._color);
        scope.add(Keys::IsStatic, desc._isStatic, defaults._isStatic);
        scope.add(Keys::Sticky, desc._sticky, defaults._sticky);
        // No default is given for the nested members, in contrast to the plain fields above.
        scope.addDesc(Keys::Connections, desc._connections);
        scope.addDesc(Keys::Type, desc._type);
    }

    // Stores the partner's id, the distance and the angle only; the connected object is not
    // followed.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ConnectionDesc& desc)
    {
        namespace Keys = SerializationKeys::Connection;
        ConnectionDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::ObjectId, desc._objectId, defaults._objectId);
        scope.add(Keys::Distance, desc._distance, defaults._distance);
        scope.add(Keys::AngleFromPrevious, desc._angleFromPrevious, defaults._angleFromPrevious);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SolidDesc& desc)
    {
        SolidDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKeys::Solid::Energy, desc._energy, defaults._energy);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, FluidDesc& desc)
    {
        FluidDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKeys::Fluid::Energy, desc._energy, defaults._energy);
        scope.add(SerializationKeys::Fluid::Glow, desc._glow, defaults._glow);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, FreeCellDesc& desc)
    {
        FreeCellDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKeys::FreeCell::Energy, desc._energy, defaults._energy);
        scope.add(SerializationKeys::FreeCell::Age, desc._age, defaults._age);
    }

    // Each field needs its own line with matching key, member and default. A mix-up between
    // members of the same type, such as two indices, would still compile, so check all three names
    // when adding one.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, CellDesc& desc)
    {
        namespace Keys = SerializationKeys::Cell;
        CellDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::UsableEnergy, desc._usableEnergy, defaults._usableEnergy);
        scope.add(Keys::RawEnergy, desc._rawEnergy, defaults._rawEnergy);
        scope.add(Keys::FrontAngle, desc._frontAngle, defaults._frontAngle);
        scope.add(Keys::Age, desc._age, defaults._age);
        scope.add(Keys::CellState, desc._cellState, defaults._cellState);
        scope.add(Keys::ActivationTime, desc._activationTime, defaults._activationTime);
        scope.add(Keys::NodeIndex, desc._nodeIndex, defaults._nodeIndex);
        scope.add(Keys::ConcatenationIndex, desc._concatenationIndex, defaults._concatenationIndex);
        scope.add(Keys::BranchIndex, desc._branchIndex, defaults._branchIndex);
        scope.add(Keys::GeneIndex, desc._geneIndex, defaults._geneIndex);
        scope.add(Keys::ConstructionId, desc._constructionId, defaults._constructionId);
        scope.add(Keys::HeadUpdateId, desc._headUpdateId, defaults._headUpdateId);
        scope.add(Keys::HeadCell, desc._headCell, defaults._headCell);
        scope.add(Keys::CreatureId, desc._creatureId, defaults._creatureId);
        scope.add(Keys::Event, desc._event, defaults._event);
        scope.add(Keys::EventCounter, desc._eventCounter, defaults._eventCounter);
        scope.add(Keys::HighlightIntensity, desc._highlightIntensity, defaults._highlightIntensity);
        scope.add(Keys::EventPos, desc._eventPos, defaults._eventPos);
        scope.add(Keys::LastUpdate, desc._lastUpdate, defaults._lastUpdate);
        // The nested parts come last, after all plain fields of the cell.
        scope.addDesc(Keys::CellType, desc._cellType);
        scope.addDesc(Keys::Constructor, desc._constructor);
        scope.addDesc(Keys::NeuralActivity, desc._neuralActivity);
        scope.addDesc(Keys::NeuralNetwork, desc._neuralNetwork);
    }

    // The templates above are defined in this source file, so other translation units cannot
    // instantiate them on their own and depend on what is instantiated here. A further overload
    // needs its own line in this list.
    KIVO_INSTANTIATE_RECORD(ObjectDesc)
    KIVO_INSTANTIATE_RECORD(ConnectionDesc)
    KIVO_INSTANTIATE_RECORD(SolidDesc)
    KIVO_INSTANTIATE_RECORD(FluidDesc)
    KIVO_INSTANTIATE_RECORD(FreeCellDesc)
    KIVO_INSTANTIATE_RECORD(CellDesc)
}
