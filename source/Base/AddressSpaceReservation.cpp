/*
 * Reserves inaccessible pages with mmap and unmaps them on destruction.
 */
#include "AddressSpaceReservation.h"

#include <sys/mman.h>

AddressSpaceReservation::AddressSpaceReservation(uint64_t bytes)
{
    if (bytes == 0) {
        return;
    }
    auto const address = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // On failure the address stays null, and the destructor then has nothing to unmap.
    if (address != MAP_FAILED) {
        _address = address;
        _bytes = bytes;
    }
}

AddressSpaceReservation::~AddressSpaceReservation()
{
    if (_address) {
        munmap(_address, _bytes);
    }
}
