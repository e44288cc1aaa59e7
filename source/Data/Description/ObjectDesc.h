#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "Base/Vector2D.h"
#include "CellDesc.h"
#include "DescriptionEnums.h"

// One connection as seen from its owning object; the other side stores its own entry.
struct ConnectionDesc
{
    uint64_t _objectId = 0;
    float _distance = 0;           // reference distance; deviations generate restoring forces
    float _angleFromPrevious = 0;  // reference angle in degrees to the previous connection of the same object

    bool operator==(ConnectionDesc const&) const = default;
};

struct SolidDesc
{
    float _energy = 100.0f;

    bool operator==(SolidDesc const&) const = default;
};

struct FluidDesc
{
    float _energy = 100.0f;
    float _glow = 0;  // additional brightness when drawn

    bool operator==(FluidDesc const&) const = default;
};

struct FreeCellDesc
{
    float _energy = 100.0f;  // below the minimum cell energy the free cell decays
    int32_t _age = 0;

    bool operator==(FreeCellDesc const&) const = default;
};

using ObjectTypeDesc = std::variant<SolidDesc, FluidDesc, FreeCellDesc, CellDesc>;

// One object of the world: a solid, a fluid particle, a free cell or the cell of a creature.
struct ObjectDesc
{
    uint64_t _id = 0;
    std::vector<ConnectionDesc> _connections;  // at most MAX_OBJECT_CONNECTIONS, in angular order
    RealVector2D _pos;
    RealVector2D _vel;
    float _stiffness = 1.0f;
    int32_t _color = 0;
    bool _isStatic = false;  // immortal and not affected by forces; keeps its velocity
    bool _sticky = false;    // forms new connections on contact
    ObjectTypeDesc _type = CellDesc();

    // Draws a fresh id.
    ObjectDesc();
    // The description converter passes false: it takes the id from the transfer object.
    explicit ObjectDesc(bool createId);

    // Sets a chosen id and keeps the number generator from handing it out again.
    ObjectDesc id(uint64_t value);

    ObjectType getObjectType() const;

    SolidDesc& getSolidRef() { return std::get<SolidDesc>(_type); }
    SolidDesc const& getSolidRef() const { return std::get<SolidDesc>(_type); }
    FluidDesc& getFluidRef() { return std::get<FluidDesc>(_type); }
    FluidDesc const& getFluidRef() const { return std::get<FluidDesc>(_type); }
    FreeCellDesc& getFreeCellRef() { return std::get<FreeCellDesc>(_type); }
    FreeCellDesc const& getFreeCellRef() const { return std::get<FreeCellDesc>(_type); }
    CellDesc& getCellRef() { return std::get<CellDesc>(_type); }
    CellDesc const& getCellRef() const { return std::get<CellDesc>(_type); }

    bool isConnectedTo(uint64_t id) const;

    bool operator==(ObjectDesc const&) const = default;
};
