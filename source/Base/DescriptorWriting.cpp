/*
 * Repeats write() until the bytes are out.
 */
#include "DescriptorWriting.h"

#include <cerrno>

#include <unistd.h>

void writeAllToDescriptor(int descriptor, char const* data, size_t length)
{
    while (length > 0) {
        auto const written = write(descriptor, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        // A write may take only part, so the rest follows from there.
        data += written;
        length -= static_cast<size_t>(written);
    }
}
