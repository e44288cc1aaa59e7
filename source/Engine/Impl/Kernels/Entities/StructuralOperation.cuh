#pragma once

#include <cstdint>

struct Object;

enum StructuralOperationType_ : uint8_t
{
    StructuralOperationType_AddConnectionPair = 0,
    StructuralOperationType_DelConnectionPair = 1,
    StructuralOperationType_DelObject = 2,
};

struct ConnectionPairOperation
{
    Object* object1;
    Object* object2;
};

// A connection change or deletion collected during a time step and carried out at its end.
struct StructuralOperation
{
    uint8_t type;
    union
    {
        ConnectionPairOperation connectionPair;  // AddConnectionPair, DelConnectionPair
        uint64_t objectIndex;                    // DelObject: index in the object array
    } data;
};
