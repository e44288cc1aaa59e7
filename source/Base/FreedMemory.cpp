/*
 * Asks glibc's malloc_trim to keep no spare room on top.
 */
#include "FreedMemory.h"

#include <malloc.h>

void FreedMemory::handBack()
{
    ::malloc_trim(0);
}
