#!/usr/bin/env python3
"""The memory of kivo-cli at the end of a run that filled it: the output file of a world whose steps took nearly all of
an address-space cap, and the last whole step of a world that outgrows its cap while it runs.

Makes two worlds through the MCP server of kivo-cli, as an agent would: 500,000 fluid particles in 1,000 x 500, and
5,000 seeds in 800 x 400 that each build a creature of 20 cells. Then runs
  - `prlimit --as=6000000000 kivo-cli -i fluid.sim -o out.sim -t 20`, and the same without a cap, and
  - `KIVO_GPU_THREADS=1 prlimit --as=1600000000 kivo-cli -i seeds.sim -o out.sim -t 2000`, whose output is read back
    by a run of one more step.
Printed per run: its exit code, what it said about memory and the output, the peak address space (VmPeak) and the
peak resident memory (VmHWM).

Seen on a machine of 24 GB with 15 workers (peak address space / peak resident memory). Before the change: the fluid
world peaked at 6,741 / 2,249 MB without a cap, and under the cap it ran its 20 steps and was refused its output ("not
enough memory for the output file", exit 1, no file); the seeds world ended with "not enough memory for the time
steps", exit 1, no file. After: the fluid world peaks at 6,381 / 1,708 MB without a cap and is written under the cap
(exit 0); the seeds world stops at its time step 590 with exit code 3 and an output file that loads and runs.

Arguments: the build folder (default build), the MCP port (default 8792) and, to measure another build, the kivo-cli
to run (default that of the build folder).
"""

import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.request


def status_megabytes(pid, key):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def run(command, folder, environment=None):
    """Runs the command, watched for its peaks until it ends."""
    process = subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               env=dict(os.environ, KIVO_SETTINGS_DIR=folder, **(environment or {})))
    peak_address_space = 0.0
    peak_resident = 0.0
    while process.poll() is None:
        peak_address_space = max(peak_address_space, status_megabytes(process.pid, "VmPeak"))
        peak_resident = max(peak_resident, status_megabytes(process.pid, "VmHWM"))
        time.sleep(0.02)
    output = process.stdout.read()
    said = [line.strip() for line in output.splitlines() if "memory" in line or "output" in line or "simulated" in line]
    return process.returncode, peak_address_space, peak_resident, said


class McpClient:
    def __init__(self, port):
        self.url = f"http://127.0.0.1:{port}/mcp"
        self.session = None
        self.next_id = 0

    def post(self, body):
        headers = {"Content-Type": "application/json", "Accept": "application/json, text/event-stream"}
        if self.session:
            headers["Mcp-Session-Id"] = self.session
        request = urllib.request.Request(self.url, data=json.dumps(body).encode(), headers=headers)
        with urllib.request.urlopen(request, timeout=600) as reply:
            self.session = reply.headers.get("Mcp-Session-Id") or self.session
            text = reply.read().decode()
        for line in text.splitlines():
            if line.startswith("data:"):
                text = line[5:]
        return json.loads(text) if text.strip() else None

    def call(self, method, params):
        self.next_id += 1
        return self.post({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params})

    def start(self):
        self.call("initialize", {"protocolVersion": "2025-03-26", "capabilities": {}, "clientInfo": {"name": "bench", "version": "1"}})
        self.post({"jsonrpc": "2.0", "method": "notifications/initialized"})

    def tool(self, name, arguments):
        result = self.call("tools/call", {"name": name, "arguments": arguments})["result"]
        if result.get("isError"):
            raise RuntimeError(f"{name}: {result['content'][0]['text']}")


def make_worlds(cli, folder, port):
    server = subprocess.Popen([cli, "--plain", "--no-count-as-active", "--mcp", "--mcp-port", str(port)], cwd=folder,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=dict(os.environ, KIVO_SETTINGS_DIR=folder))
    try:
        client = McpClient(port)
        for _ in range(100):
            try:
                client.start()
                break
            except OSError:
                time.sleep(0.1)
        client.tool("create_rectangle", {"horizontal_objects": 1000, "vertical_objects": 500, "center_x": 500, "center_y": 250,
                                         "material": "fluid"})
        client.tool("clear_selection", {})
        client.tool("save_simulation", {"file_path": os.path.join(folder, "fluid.sim"), "overwrite": True})
        client.tool("create_simulation", {"width": 800, "height": 400})
        client.tool("create_seed", {"x": 400, "y": 200, "free_energy": True, "genome": {"genes": [{"nodes": [{}] * 20}]}})
        client.tool("multiply_selection_random", {"copies": 4999})
        client.tool("clear_selection", {})
        client.tool("save_simulation", {"file_path": os.path.join(folder, "seeds.sim"), "overwrite": True})
    finally:
        server.terminate()
        server.wait()


def report(label, result):
    exit_code, peak_address_space, peak_resident, said = result
    print(f"{label}: exit {exit_code}, peak address space {peak_address_space:,.0f} MB, peak resident {peak_resident:,.0f} MB")
    for line in said:
        print(f"    {line}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8792
    cli = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(build, "source", "Apps", "Kivo-cli", "kivo-cli"))
    with tempfile.TemporaryDirectory(prefix="kivo-output-memory-") as folder:
        make_worlds(cli, folder, port)
        fluid_run = [cli, "--plain", "--no-count-as-active", "-i", "fluid.sim", "-o", "out.sim", "-t", "20"]
        report("fluid world, no cap", run(fluid_run, folder))
        report("fluid world, cap 6,000,000,000", run(["prlimit", "--as=6000000000"] + fluid_run, folder))
        # Without the fluid world's output, a file after the seeds' run is their last step.
        if os.path.exists(os.path.join(folder, "out.sim")):
            os.remove(os.path.join(folder, "out.sim"))
        seeds_run = ["prlimit", "--as=1600000000", cli, "--plain", "--no-count-as-active", "-i", "seeds.sim", "-o", "out.sim", "-t", "2000"]
        result = run(seeds_run, folder, {"KIVO_GPU_THREADS": "1"})
        report("seeds world, cap 1,600,000,000", result)
        if os.path.exists(os.path.join(folder, "out.sim")):
            report("its output, one step more", run([cli, "--plain", "--no-count-as-active", "-i", "out.sim", "-o", "again.sim", "-t", "1"], folder))


if __name__ == "__main__":
    main()
