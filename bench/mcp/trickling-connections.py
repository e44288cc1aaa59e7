#!/usr/bin/env python3
"""How quickly kivo-cli's MCP server answers state reads behind 1,100 trickling connections under a limit of 1,024
open files.

Starts the server on the world under `prlimit --nofile=1024` (soft and hard, so that the server cannot raise it),
opens 1,100 connections at once, each of which sends the header of a request a byte every half second, and
meanwhile sends state reads (ping, get_time_info, tools/list in turn) on new connections, one after another.
Printed for each round of reads: how long the first read and the longest one took to their status line, how they
were answered (200, or 503 refused as busy), and how many got nothing within 3 s; then how the trickling
connections ended.

Seen on a machine of 24 GB with 15 workers under a load of about 40, three rounds each. Before the change the first
read got nothing within 3 s in every round: the refusals of the connections beyond the limit held the last open
files, and the server could accept no connection until they ended. After: the first read is refused as busy in 20 to
50 ms, the longest takes 0.28 s, and the reads are answered with 200 once the trickling connections have reached the
deadline of their header (919 of them answered 400, 181 refused 503, none closed without an answer).

Arguments: kivo-cli, world file, port, and optionally the number of trickling connections (default 1,100) and of
rounds (default 3). scripts/bench-mcp.sh starts it with the demo world.
"""

import collections
import json
import resource
import selectors
import socket
import sys
import tempfile
import time

from mcp_bench import request_bytes, start_server

OPEN_FILES = 1024
READ_TIMEOUT_SECONDS = 3.0
READS_PER_ROUND = 20
TRICKLE_INTERVAL_SECONDS = 0.5
HEADER = b"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n"
STATE_READS = [
    {"jsonrpc": "2.0", "id": 1, "method": "ping"},
    {"jsonrpc": "2.0", "id": 2, "method": "tools/call", "params": {"name": "get_time_info", "arguments": {}}},
    {"jsonrpc": "2.0", "id": 3, "method": "tools/list"},
]


def read_state(port, message):
    """Seconds to the status line and the status (or 'nothing' / the error) of one state read."""
    started = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=READ_TIMEOUT_SECONDS) as connection:
            connection.settimeout(READ_TIMEOUT_SECONDS)
            connection.sendall(request_bytes(json.dumps(message).encode()))
            start = connection.recv(12)
            status = start[9:12].decode() if start.startswith(b"HTTP/1.1 ") else "no status line"
    except socket.timeout:
        status = "nothing within 3 s"
    except OSError as error:
        status = f"failed: {error.__class__.__name__}"
    return time.monotonic() - started, status


class Tricklers:
    """Connections opened at once that each send the first byte of a request header at once, then the next ones a
    byte at a time."""

    def __init__(self, port, count):
        self.selector = selectors.DefaultSelector()
        self.sent = {}
        self.ends = collections.Counter()
        for _ in range(count):
            connection = socket.create_connection(("127.0.0.1", port), timeout=READ_TIMEOUT_SECONDS)
            connection.setblocking(False)
            self.sent[connection] = connection.send(HEADER[:1])
            self.selector.register(connection, selectors.EVENT_READ)
        self.next_byte = time.monotonic() + TRICKLE_INTERVAL_SECONDS

    def turn(self, seconds):
        """Sends the next byte when it is due and notes the connections the server ended."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.sent:
            if time.monotonic() >= self.next_byte:
                for connection, sent in list(self.sent.items()):
                    if sent < len(HEADER):
                        try:
                            self.sent[connection] += connection.send(HEADER[sent : sent + 1])
                        except OSError:
                            pass
                self.next_byte += TRICKLE_INTERVAL_SECONDS
            for key, _ in self.selector.select(min(0.05, max(0.0, deadline - time.monotonic()))):
                connection = key.fileobj
                try:
                    answer = connection.recv(65536)
                    self.ends[answer[:12].decode(errors="replace") if answer else "closed without an answer"] += 1
                except OSError as error:
                    self.ends[f"failed: {error.__class__.__name__}"] += 1
                self.selector.unregister(connection)
                connection.close()
                del self.sent[connection]

    def close(self):
        for connection in self.sent:
            connection.close()


def main():
    program, world, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 1100
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < count + 64:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 256), hard))
    print(f"state reads behind {count} trickling connections, server under a limit of {OPEN_FILES} open files")
    for round_index in range(rounds):
        with tempfile.TemporaryDirectory() as folder:
            server = start_server(program, world, port, folder, open_files=OPEN_FILES)
            try:
                for _ in range(600):
                    if read_state(port, STATE_READS[0])[1] == "200":
                        break
                    time.sleep(0.1)
                time.sleep(4)
                tricklers = Tricklers(port, count)
                reads = []
                for index in range(READS_PER_ROUND):
                    reads.append(read_state(port, STATE_READS[index % len(STATE_READS)]))
                    tricklers.turn(0.3)
                tricklers.turn(8)
                tricklers.close()
                statuses = collections.Counter(status for _, status in reads)
                print(
                    json.dumps(
                        {
                            "round": round_index + 1,
                            "first read s": round(reads[0][0], 2),
                            "longest read s": round(max(seconds for seconds, _ in reads), 2),
                            "reads": dict(statuses),
                            "trickling connections ended": dict(tricklers.ends),
                            "server alive": server.poll() is None,
                        }
                    )
                )
            finally:
                server.terminate()
                server.wait(timeout=60)


if __name__ == "__main__":
    main()
