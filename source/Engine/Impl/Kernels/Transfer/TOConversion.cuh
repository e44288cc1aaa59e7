#pragma once

#include <cstring>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "TOs.cuh"

// The two directions in which the field lists of TOFields.cuh and CellTypeTOFields.cuh run. A list names
// each field once, as the pair of a device member and its transfer-object member: ToTO copies the device
// member into the record, FromTO copies the record's member back. Both run over non-const references;
// ToTO never writes a device record and FromTO never writes a transfer object, so a caller that holds a
// const record passes it through const_cast. What differs between the directions (clamps, pointers and
// indices, heap data, initial values) is written out for its direction where it happens.
struct ToTO
{
    static constexpr bool intoDevice = false;

    template <typename DeviceField, typename TOField>
    __device__ __inline__ void field(DeviceField& device, TOField& to) const
    {
        to = static_cast<TOField>(device);
    }

    __device__ __inline__ void field(float2& device, Float2TO& to) const { to = {device.x, device.y}; }

    // Arrays of the same size and layout, copied byte by byte.
    template <typename DeviceField, typename TOField>
    __device__ __inline__ void bytes(DeviceField& device, TOField& to) const
    {
        static_assert(sizeof(DeviceField) == sizeof(TOField));
        memcpy(&to, &device, sizeof(TOField));
    }

    // Zeroes a record before some of its fields are written, so that no byte of it is left undefined.
    template <typename Record>
    __device__ __inline__ void clear(Record& to) const
    {
        memset(&to, 0, sizeof(Record));
    }
};

struct FromTO
{
    static constexpr bool intoDevice = true;

    template <typename DeviceField, typename TOField>
    __device__ __inline__ void field(DeviceField& device, TOField& to) const
    {
        device = static_cast<DeviceField>(to);
    }

    __device__ __inline__ void field(float2& device, Float2TO& to) const { device = {to.x, to.y}; }

    template <typename DeviceField, typename TOField>
    __device__ __inline__ void bytes(DeviceField& device, TOField& to) const
    {
        static_assert(sizeof(DeviceField) == sizeof(TOField));
        memcpy(&device, &to, sizeof(DeviceField));
    }

    template <typename Record>
    __device__ __inline__ void clear(Record&) const
    {}
};
