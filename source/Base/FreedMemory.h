#pragma once

// The allocator keeps what is freed in many small blocks (large answers, the records of a load) in its arenas;
// a long-running process would hold it for good.
namespace FreedMemory
{
    // Hands the free pages of every arena back to the system.
    void handBack();
}
