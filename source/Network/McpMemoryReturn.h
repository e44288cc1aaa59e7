#pragma once

// The MCP endpoint builds and frees large answers and requests on many threads, in bursts that a hostile
// client chooses. The allocator would keep what they freed: each thread's arena up to a threshold that grows
// with the largest block it has seen (up to 64 MB per arena). This keeps that memory short.
namespace McpMemoryReturn
{
    // Fixes the thresholds for the whole process, so that they no longer grow; from any thread, once is enough.
    void keepFreedMemoryShort();
}
