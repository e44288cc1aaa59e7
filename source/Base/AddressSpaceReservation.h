#pragma once

#include <cstdint>

// Address space held with no memory behind it. Under a limit of the process's address space no other allocation can
// take it until it is given back, so that what gave it up finds it again. Holds nothing where the system gives no room
// for it.
class AddressSpaceReservation
{
public:
    explicit AddressSpaceReservation(uint64_t bytes);
    ~AddressSpaceReservation();
    AddressSpaceReservation(AddressSpaceReservation const&) = delete;
    AddressSpaceReservation& operator=(AddressSpaceReservation const&) = delete;

private:
    void* _address = nullptr;
    uint64_t _bytes = 0;
};
