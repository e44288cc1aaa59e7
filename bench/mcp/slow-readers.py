#!/usr/bin/env python3
"""Measures how the MCP server of kivo-cli answers while many clients read large answers slowly.

Each slow reader posts a batch of tools/list calls (about 1.6 MB of answer with 20 calls) and then reads one
byte a second. Meanwhile a normal client calls get_time_info; the script prints its answer times, and the
server's resident memory before, during and after the attack.

Run it alone: flock /tmp/kivo-bench.lock setsid -w scripts/bench-mcp-slow-readers.py build/source/Apps/Kivo-cli/kivo-cli 18310
"""

import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

READERS = 100
CALLS_PER_BATCH = 20
ATTACK_SECONDS = 20


def resident_megabytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def post(port, body, timeout=30.0):
    data = json.dumps(body).encode()
    request = (
        f"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        f"Accept: application/json, text/event-stream\r\nContent-Length: {len(data)}\r\n\r\n"
    ).encode() + data
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
        connection.sendall(request)
        answer = b""
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            answer += chunk
    return answer


def timed_call(port):
    start = time.monotonic()
    answer = post(port, {"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": "get_time_info", "arguments": {}}})
    elapsed = time.monotonic() - start
    return elapsed, answer.startswith(b"HTTP/1.1 200")


def slow_reader(port, stop, received):
    batch = [{"jsonrpc": "2.0", "id": i, "method": "tools/list"} for i in range(CALLS_PER_BATCH)]
    data = json.dumps(batch).encode()
    connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    connection.connect(("127.0.0.1", port))
    connection.sendall(
        (f"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: {len(data)}\r\n\r\n").encode() + data
    )
    connection.settimeout(1.0)
    while not stop.is_set():
        try:
            chunk = connection.recv(1)
        except socket.timeout:
            continue
        except OSError:
            break
        if not chunk:
            break
        received[0] += 1
        stop.wait(1.0)
    connection.close()


def main():
    program, port = sys.argv[1], int(sys.argv[2])
    with tempfile.TemporaryDirectory() as folder:
        server = subprocess.Popen(
            [os.path.abspath(program), "--mcp", "--mcp-port", str(port), "--plain", "--no-count-as-active"],
            cwd=folder,
            stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            env=dict(os.environ, KIVO_SETTINGS_DIR=folder),
        )
        try:
            for _ in range(200):
                try:
                    timed_call(port)
                    break
                except OSError:
                    time.sleep(0.1)
            batch_size = len(post(port, [{"jsonrpc": "2.0", "id": i, "method": "tools/list"} for i in range(CALLS_PER_BATCH)]))
            print(f"answer of one batch: {batch_size / 1e6:.2f} MB")
            print(f"resident before: {resident_megabytes(server.pid):.0f} MB")
            quiet = [timed_call(port)[0] for _ in range(5)]
            print(f"get_time_info without attack: max {max(quiet) * 1000:.1f} ms")

            stop = threading.Event()
            received = [0]
            readers = [threading.Thread(target=slow_reader, args=(port, stop, received)) for _ in range(READERS)]
            for reader in readers:
                reader.start()
            time.sleep(1.0)
            times = []
            peak = 0.0
            start = time.monotonic()
            while time.monotonic() - start < ATTACK_SECONDS:
                elapsed, ok = timed_call(port)
                times.append(elapsed)
                if not ok:
                    print("a call failed")
                peak = max(peak, resident_megabytes(server.pid))
                time.sleep(0.2)
            print(
                f"get_time_info under {READERS} slow readers: {len(times)} calls, max {max(times) * 1000:.1f} ms, "
                f"median {sorted(times)[len(times) // 2] * 1000:.1f} ms"
            )
            print(f"resident during the attack: up to {peak:.0f} MB; the slow readers received {received[0]} bytes")
            stop.set()
            for reader in readers:
                reader.join()
            time.sleep(3.0)
            timed_call(port)
            time.sleep(2.0)
            print(f"resident 5 s after the attack: {resident_megabytes(server.pid):.0f} MB")
        finally:
            server.stdin.write(b"q")
            server.stdin.close()
            try:
                server.wait(timeout=20)
            except subprocess.TimeoutExpired:
                server.kill()


if __name__ == "__main__":
    main()
