#pragma once

#include <fstream>
#include <string>

#include <sys/resource.h>

// A cap on the process's address space makes large allocations fail at once, without the machine having to give
// them (lavapipe's device memory is host memory too), so a test bounds what the code under it may take. The cap
// lies the given headroom above what the process maps now and is lifted when the object goes. Under
// AddressSanitizer only a malloc that finds no memory fails softly (allocator_may_return_null); an operator new
// that finds none ends the process, so a test whose cap may fail one cannot run there.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(rlim_t headroomBytes)
    {
        getrlimit(RLIMIT_AS, &_previous);
        auto capped = _previous;
        capped.rlim_cur = currentAddressSpace() + headroomBytes;
        setrlimit(RLIMIT_AS, &capped);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &_previous); }

    AddressSpaceCap(AddressSpaceCap const&) = delete;
    AddressSpaceCap& operator=(AddressSpaceCap const&) = delete;

private:
    static rlim_t currentAddressSpace()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmSize:")) {
                return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
            }
        }
        return 0;
    }

    rlimit _previous{};
};
