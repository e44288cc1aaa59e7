/*
 * Gives objects their ids and answers questions about their type and connections.
 */
#include "ObjectDesc.h"

#include <algorithm>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"

ObjectDesc::ObjectDesc()
    : ObjectDesc(true)
{}

ObjectDesc::ObjectDesc(bool createId)
{
    if (createId) {
        _id = NumberGenerator::get().createObjectId();
    }
}

ObjectDesc ObjectDesc::id(uint64_t value)
{
    // Tells the generator about the chosen id, so that ids drawn later do not collide with it.
    NumberGenerator::get().adaptMaxObjectId(value);
    _id = value;
    return *this;
}

ObjectType ObjectDesc::getObjectType() const
{
    // A variant left without a value has no valid index to convert.
    if (_type.valueless_by_exception()) {
        CHECK(false);
    }
    // Relies on the alternatives of ObjectTypeDesc standing in the order of the ObjectType values.
    return static_cast<ObjectType>(_type.index());
}

bool ObjectDesc::isConnectedTo(uint64_t id) const
{
    return std::ranges::any_of(_connections, [&](ConnectionDesc const& connection) { return connection._objectId == id; });
}
