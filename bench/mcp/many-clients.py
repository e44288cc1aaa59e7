#!/usr/bin/env python3
"""How kivo-cli's MCP server lives through many clients of the TypeScript MCP SDK under a limit of its address space.

Starts the server on the world under `prlimit --as` (6,000,000,000 bytes by default, as a shared machine may set it)
and runs many-clients.mjs against it: 100 and then 1,000 clients with 20 cheap calls each one after another, 100
clients that send their 20 calls at once, 129 calls waiting behind a step_forward of 20,000 steps, 300 tool calls of
16 MiB at once, and a 1,024 x 1,024 take_screenshot after the bursts, with pauses in which the threads of a burst are
given back. Printed for each: the server's threads and address space (VmSize) before, at their peak and after, how
the calls were answered, and how state reads sent meanwhile were answered and the longest of them.

Seen on a machine of 24 GB with 15 workers under a load of about 40, for "together 100 idle 4 bodies 300" (answered,
refused as busy, lost without a status line; the longest state read). Before the change, under a limit of 6 GB:
the 2,000 calls sent together 0 answered, 1,025 refused, 975 lost ("other side closed"), longest state read 16 ms;
the 300 bodies 3 answered, 115 refused, 182 lost (EPIPE), 35 ms. Under 2 GB: 0 / 233 / 1,767 and 61 ms; bodies 3 /
252 / 45 and 32 ms. After: under 6 GB 1,015 / 985 / 0 and 71 ms, bodies 3 / 297 / 0 and 41 ms; under 2 GB 1,658 /
342 / 0 and 52 ms, bodies 4 / 296 / 0 and 44 ms. A connection that the server had taken but on which the SDK, busy
with its other connections, had not yet written its request was closed after a second of silence.

Arguments: kivo-cli, world file, port, the folder of the MCP SDK (holding node_modules), and optionally the limit
of the address space in bytes ("none" for no limit) and the scenarios (in one argument, as the default below).
scripts/bench-mcp.sh installs the SDK and starts it with the demo world.
"""

import os
import subprocess
import sys
import tempfile
import time

from mcp_bench import request_bytes, start_server

SCENARIOS = "cheap 100 idle 4 together 100 idle 4 cheap 1000 idle 4 behind 129 idle 4 bodies 300 idle 4 screenshot"
DEFAULT_ADDRESS_SPACE_BYTES = 6_000_000_000
# The world is loaded a moment after the server answers.
SETTLE_SECONDS = 4


def is_answering(port):
    import socket

    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1.0) as connection:
            connection.sendall(request_bytes(b'{"jsonrpc":"2.0","id":1,"method":"ping"}'))
            return connection.recv(12).startswith(b"HTTP/1.1 200")
    except OSError:
        return False


def main():
    program, world, port, sdk_folder = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    limit = sys.argv[5] if len(sys.argv) > 5 else str(DEFAULT_ADDRESS_SPACE_BYTES)
    address_space_bytes = None if limit == "none" else int(limit)
    scenarios = (sys.argv[6] if len(sys.argv) > 6 else SCENARIOS).split()
    print(f"MCP server under a limit of its address space of {limit} bytes; threads and VmSize: before -> peak -> after")
    with tempfile.TemporaryDirectory() as folder:
        server = start_server(program, world, port, folder, address_space_bytes)
        try:
            for _ in range(600):
                if is_answering(port):
                    break
                time.sleep(0.1)
            time.sleep(SETTLE_SECONDS)
            clients = os.path.join(os.path.dirname(os.path.abspath(__file__)), "many-clients.mjs")
            subprocess.run(["node", clients, sdk_folder, str(port), str(server.pid)] + scenarios, check=False)
            print("server alive at the end:", server.poll() is None)
        finally:
            server.terminate()
            server.wait(timeout=60)


if __name__ == "__main__":
    main()
