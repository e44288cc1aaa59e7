#!/usr/bin/env python3
"""The peak resident memory of kivo-cli loading a small file of millions of minimal solids, against the machine's free memory.

Makes the files with kivo-make-solids-file (3.1 million solids in about 30 KB, 10.9 million in about 90 KB, just under
the data limit of a file, and 100,000 solids that fit anywhere), then loads each:
  - as `kivo-cli -i FILE -o OUT -t 10`, without and with an address-space cap (prlimit --as), and
  - through the MCP server of `prlimit --as=CAP kivo-cli --mcp`: load_simulation, get_statistics and step_forward, as an
    agent would, after which the server must still answer and its world must be the one it had.
Printed per run: what the program said, its exit code, and its peak resident memory (VmHWM), beside MemAvailable at the
start.

Seen on a machine of 24 GB with 11 to 15 GB free (other builds running), 3.1 million solids in 27 KB: before the reader
was bounded by the free memory, kivo-cli peaked at 5,110 MB (no cap), 4,527 MB (6 GB cap) and 2,797 MB (4 GB cap)
before the engine refused the world, and the capped MCP server lost its world ("could not be brought back"); after,
the capped runs are refused while reading at 313 MB, the MCP server keeps its world (827 MB) with the sentence of a
world without memory, and without a cap the reader takes its share (the descriptions fit into a third of the free
memory) and the engine refuses the world at the same 5.1 GB. 100,000 solids load as before (965 MB).

Arguments: the build folder (default build), the MCP port (default 8791) and, to measure another build (an older
one, for a figure before a change), the kivo-cli to run (default that of the build folder).
"""

import json
import os
import socket
import subprocess
import sys
import tempfile
import time

BIG_SOLIDS = 3_100_000
# Just under the 1,024 MiB of data that a simulation file may hold.
HUGE_SOLIDS = 10_900_000
SMALL_SOLIDS = 100_000
CAP_BYTES = 6_000_000_000
TIGHT_CAP_BYTES = 4_000_000_000


def available_megabytes():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) / 1024
    return 0.0


def peak_megabytes(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def run_batch(cli, world, folder, cap):
    """kivo-cli -i world -o out -t 10, watched for its peak memory until it ends."""
    command = [cli, "--plain", "-i", world, "-o", os.path.join(folder, "out.sim"), "-t", "10"]
    if cap:
        command = ["prlimit", f"--as={cap}"] + command
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               env=dict(os.environ, KIVO_SETTINGS_DIR=folder, KIVO_DATA_DIR=folder))
    peak = 0.0
    while process.poll() is None:
        peak = max(peak, peak_megabytes(process.pid))
        time.sleep(0.02)
    output = process.stdout.read()
    said = [line.strip() for line in output.splitlines() if "memory" in line or "Could not" in line or "output" in line]
    return process.returncode, peak, time.monotonic() - start, said


def post(port, body, timeout=600.0):
    data = json.dumps(body).encode()
    request = (
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        f"Accept: application/json, text/event-stream\r\nContent-Length: {len(data)}\r\n\r\n"
    ).encode() + data
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
        connection.sendall(request)
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    return answer.decode(errors="replace")


def call_tool(port, name, arguments=None):
    answer = post(port, {"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": name, "arguments": arguments or {}}})
    body = answer[answer.find("{"):] if "{" in answer else answer
    for line in body.splitlines():
        line = line[len("data: "):] if line.startswith("data: ") else line
        try:
            message = json.loads(line)
        except ValueError:
            continue
        if "result" in message:
            texts = [part.get("text", "") for part in message["result"].get("content", [])]
            return message["result"].get("isError", False), " ".join(texts)
    return True, body[:300]


def run_mcp(cli, world, folder, cap, port):
    """An agent loads the file into a server that runs the demo-sized default world, then asks for statistics and a step."""
    command = ["prlimit", f"--as={cap}", cli, "--mcp", "--mcp-port", str(port), "--plain", "--no-count-as-active"]
    server = subprocess.Popen(command, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=dict(os.environ, KIVO_SETTINGS_DIR=folder, KIVO_DATA_DIR=folder))
    lines = []
    try:
        for _ in range(300):
            try:
                call_tool(port, "pause_simulation")
                break
            except OSError:
                time.sleep(0.1)
        _, statistics_before = call_tool(port, "get_statistics")
        peak = 0.0
        start = time.monotonic()
        is_error, answer = call_tool(port, "load_simulation", {"file_path": os.path.abspath(world)})
        peak = max(peak, peak_megabytes(server.pid))
        lines.append(f"load_simulation ({time.monotonic() - start:.1f} s): {'error' if is_error else 'ok'}: {answer[:200]}")
        _, statistics_after = call_tool(port, "get_statistics")
        if is_error:
            lines.append("statistics of the kept world " + ("unchanged" if statistics_after == statistics_before else "CHANGED"))
        step_error, step_answer = call_tool(port, "step_forward", {"count": 1})
        lines.append(f"step_forward: {'error' if step_error else 'ok'}: {step_answer[:120]}")
        lines.append(f"server alive afterwards: {server.poll() is None}")
        peak = max(peak, peak_megabytes(server.pid))
    finally:
        server.terminate()
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()
    return peak, lines


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8791
    cli = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(build, "source/Apps/Kivo-cli/kivo-cli"))
    maker = os.path.abspath(os.path.join(build, "bench/load_memory/kivo-make-solids-file"))
    with tempfile.TemporaryDirectory() as folder:
        files = {}
        for name, count in (("big", BIG_SOLIDS), ("huge", HUGE_SOLIDS), ("small", SMALL_SOLIDS)):
            files[name] = os.path.join(folder, f"{name}.sim")
            subprocess.run([maker, files[name], str(count)], check=True, stdout=subprocess.DEVNULL)
            print(f"{name}.sim: {count:,} minimal solids in {os.path.getsize(files[name]) / 1024:.0f} KB")
        for name, caps in (("big", (None, CAP_BYTES, TIGHT_CAP_BYTES)), ("huge", (TIGHT_CAP_BYTES,)), ("small", (None, TIGHT_CAP_BYTES))):
            world = files[name]
            for cap in caps:
                free = available_megabytes()
                code, peak, seconds, said = run_batch(cli, world, folder, cap)
                label = f"cap {cap / 1e9:.0f} GB" if cap else "no cap"
                print(f"kivo-cli -i {name}.sim -t 10, {label}: exit {code}, peak {peak:,.0f} MB of {free:,.0f} MB free, {seconds:.1f} s")
                for line in said:
                    print(f"    {line}")
        for name, cap in (("big", CAP_BYTES), ("huge", TIGHT_CAP_BYTES), ("small", CAP_BYTES)):
            free = available_megabytes()
            peak, lines = run_mcp(cli, files[name], folder, cap, port)
            print(f"prlimit --as={cap} kivo-cli --mcp, load_simulation of {name}.sim: peak {peak:,.0f} MB of {free:,.0f} MB free")
            for line in lines:
                print(f"    {line}")


if __name__ == "__main__":
    main()
