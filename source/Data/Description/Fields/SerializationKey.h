#pragma once

#include <cstdint>

// The key of one field of one record type. The binary scope uses only the id (unique within its
// record type, repeated across types); the JSON serializer names the field by jsonName. Keys
// without a JSON name exist only in the binary files.
struct SerializationKey
{
    int32_t id = 0;
    char const* jsonName = nullptr;
};
