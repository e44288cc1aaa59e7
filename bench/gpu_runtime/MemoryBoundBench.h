#pragma once

// Scaling of a memory-bound grid-stride kernel (a = b + s * c over arrays larger than the caches) from one
// worker to all hardware threads, against the same grid-stride loop as plain C++ on as many std::threads,
// and against the contiguous loop a CPU programmer would write. The grid of 1024 x 32 threads makes every
// GPU thread visit its entries 128 KiB apart, so the grid-stride order itself costs most of the memory
// speed on a CPU; the first comparison shows what the runtime adds, the second what the order costs.
namespace MemoryBoundBench
{
    void run();
}
