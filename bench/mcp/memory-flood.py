#!/usr/bin/env python3
"""How much memory the MCP server of kivo-cli takes while tool calls of 16 MiB flood it behind screenshots.

Twelve screenshots of 2,048 x 2,048 keep the main loop busy; meanwhile the flooding clients send draw_freehand
calls with a body of 16 MiB of points (whose parsed form is several times larger), all at once, each on its own
connection, and read the answers. Printed: the server's peak resident memory (VmHWM) when idle, after the
screenshots alone and after the screenshots again with the flood, how the calls were answered (run, refused as busy with a JSON-RPC error, other statuses, or cut off without a
status line) and how long a get_time_info took during the flood.

Arguments: kivo-cli, world file, port, and the number of flooding calls (default 60). scripts/bench-mcp.sh
starts it with the demo world.
"""

import json
import socket
import sys
import tempfile
import threading
import time

from mcp_bench import request_bytes, start_server, status_megabytes

DEFAULT_CALLS = 60
SCREENSHOTS = 12
BODY_BYTES = 16 * 1024 * 1024 - 4096
# The world is loaded a moment after the server answers.
SETTLE_SECONDS = 5


def post(port, data, timeout=120.0):
    """The answer, or the error that cut it off."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
            connection.sendall(request_bytes(data))
            answer = b""
            while chunk := connection.recv(65536):
                answer += chunk
        return answer
    except OSError as error:
        return error


def call(name, arguments):
    return json.dumps({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": name, "arguments": arguments}}).encode()


def freehand_call():
    head = b'{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"draw_freehand","arguments":{"points":['
    tail = b"]}}}"
    point = b"[10.5,20.5],"
    count = (BODY_BYTES - len(head) - len(tail)) // len(point)
    return head + (point * count)[:-1] + tail


def classify(answer):
    if isinstance(answer, Exception):
        return "cut off: " + type(answer).__name__
    if not answer.startswith(b"HTTP/1.1 "):
        return "cut off: no status line"
    status = answer[9:12].decode()
    body = answer.split(b"\r\n\r\n", 1)[-1]
    if status == "503":
        try:
            return "refused as busy" if json.loads(body)["error"]["code"] == -32003 else "503 without the busy error"
        except (ValueError, KeyError, TypeError):
            return "503 without a JSON-RPC error"
    return "answered " + status


def main():
    program, world, port = sys.argv[1], sys.argv[2], int(sys.argv[3])

    def take_screenshots(wait=True):
        threads = [
            threading.Thread(target=post, args=(port, call("take_screenshot", {"width": 2048, "height": 2048}))) for _ in range(SCREENSHOTS)
        ]
        for thread in threads:
            thread.start()
        if wait:
            for thread in threads:
                thread.join()
        return threads

    calls = int(sys.argv[4]) if len(sys.argv) > 4 else DEFAULT_CALLS
    with tempfile.TemporaryDirectory() as folder:
        server = start_server(program, world, port, folder)
        try:
            for _ in range(600):
                if not isinstance(post(port, call("get_time_info", {}), 1.0), Exception):
                    break
                time.sleep(0.1)
            time.sleep(SETTLE_SECONDS)
            idle = status_megabytes(server.pid, "VmHWM")
            take_screenshots()
            screenshots_alone = status_megabytes(server.pid, "VmHWM")
            screenshots = take_screenshots(wait=False)
            time.sleep(0.5)

            body = freehand_call()
            outcomes = []
            lock = threading.Lock()

            def flood():
                outcome = classify(post(port, body))
                with lock:
                    outcomes.append(outcome)

            flooding = [threading.Thread(target=flood) for _ in range(calls)]
            start = time.monotonic()
            for thread in flooding:
                thread.start()
            time.sleep(1.0)
            state_start = time.monotonic()
            state = classify(post(port, call("get_time_info", {}), 30.0))
            state_seconds = time.monotonic() - state_start
            for thread in flooding:
                thread.join()
            flood_seconds = time.monotonic() - start
            for thread in screenshots:
                thread.join()
            after = status_megabytes(server.pid, "VmHWM")

            print(f"{calls} calls of {BODY_BYTES / 1024 / 1024:.0f} MiB behind {SCREENSHOTS} screenshots of 2048 x 2048, in {flood_seconds:.1f} s")
            print(f"  peak resident memory: {idle:.0f} MB idle, {screenshots_alone:.0f} MB with the screenshots alone, {after:.0f} MB with the flood")
            for outcome in sorted(set(outcomes)):
                print(f"  {outcome}: {outcomes.count(outcome)}")
            print(f"  get_time_info during the flood: {state} in {state_seconds * 1000:.0f} ms")
        finally:
            server.terminate()
            server.wait(timeout=60)


if __name__ == "__main__":
    main()
