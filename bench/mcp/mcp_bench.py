"""What the MCP benchmarks share: the server they start and the requests they send it."""

import os
import subprocess


def start_server(program, world, port, folder, address_space_bytes=None, open_files=None):
    """kivo-cli serving MCP on the world, with its settings, data and log in the folder; under a limit of its address
    space and one of its open files (soft and hard) where they are given."""
    limit = ["prlimit", f"--as={address_space_bytes}"] if address_space_bytes else []
    if open_files:
        limit = (limit or ["prlimit"]) + [f"--nofile={open_files}"]
    return subprocess.Popen(
        limit + [os.path.abspath(program), "--mcp", "--mcp-port", str(port), "--plain", "--no-count-as-active", "-i", os.path.abspath(world)],
        cwd=folder,
        stdin=subprocess.PIPE,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        env=dict(os.environ, KIVO_SETTINGS_DIR=folder, KIVO_DATA_DIR=folder),
    )


def status_megabytes(pid, key):
    """An entry of /proc/PID/status (VmRSS, VmHWM) in MB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def request_bytes(data):
    """An HTTP request of the MCP endpoint carrying the JSON text data."""
    return (
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        f"Accept: application/json, text/event-stream\r\nContent-Length: {len(data)}\r\n\r\n"
    ).encode() + data
