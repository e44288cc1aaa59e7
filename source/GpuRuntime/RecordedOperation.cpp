/*
 * Builds the operations that the runtime runs at once or keeps for a graph; each factory fills in
 * what its kind needs.
 */
#include "RecordedOperation.h"

RecordedOperation RecordedOperation::launch(LaunchDesc const& launch)
{
    RecordedOperation result;
    result._kind = Kind::Launch;
    result._launch = launch;
    // Owns a copy of the arguments, since the caller's call object ends with the launch. The type
    // is erased, so the kernel's own destroy has to free it.
    result._ownedCall = std::shared_ptr<void>(launch._ops->clone(launch._call), launch._ops->destroy);
    // Until here the description still points at the caller's arguments.
    result._launch._call = result._ownedCall.get();
    return result;
}

RecordedOperation RecordedOperation::copy(void* destination, void const* source, size_t sizeBytes)
{
    RecordedOperation result;
    result._kind = Kind::Copy;
    result._destination = destination;
    result._source = source;
    result._sizeBytes = sizeBytes;
    return result;
}

RecordedOperation RecordedOperation::set(void* destination, int value, size_t sizeBytes)
{
    RecordedOperation result;
    result._kind = Kind::Set;
    result._destination = destination;
    result._value = value;
    result._sizeBytes = sizeBytes;
    return result;
}

RecordedOperation RecordedOperation::set2D(void* destination, size_t pitchBytes, int value, size_t widthBytes, size_t height)
{
    RecordedOperation result;
    result._kind = Kind::Set2D;
    result._destination = destination;
    result._pitchBytes = pitchBytes;
    result._value = value;
    // Holds the bytes of one row, not of the whole area.
    result._sizeBytes = widthBytes;
    result._height = height;
    return result;
}
