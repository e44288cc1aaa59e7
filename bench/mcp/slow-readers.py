#!/usr/bin/env python3
"""How the MCP server of kivo-cli answers while many clients read large answers slowly.

Each of the slow readers posts a batch of tools/list calls (about 1.6 MB of answer with 20 calls), reads one byte
a second, and connects again once the server has closed its connection; an answer that the server refuses as busy
is counted. Meanwhile a normal client calls
get_time_info again and again, and a step_forward call with progress runs as an event stream. Printed: the answer
times of get_time_info, the longest gap between progress events, how long the slow connections lived, and the
server's resident memory before, during and after the attack.

Arguments: kivo-cli, world file, port, and the number of slow readers (default 100). scripts/bench-mcp.sh starts
it with the demo world.
"""

import json
import socket
import subprocess
import sys
import tempfile
import threading
import time

from mcp_bench import request_bytes, start_server, status_megabytes

DEFAULT_READERS = 100
CALLS_PER_BATCH = 20
ATTACK_SECONDS = 20
# More than the attack lasts even on a fast machine; the call is stopped at its end.
STEPS_OF_THE_LONG_CALL = 100_000
TCP_ESTABLISHED = 1
STATUS_LINE_START = len(b"HTTP/1.1 200")


def resident_megabytes(pid):
    return status_megabytes(pid, "VmRSS")


def request_of(body):
    return request_bytes(json.dumps(body).encode())


def post(port, body, timeout=30.0):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
        connection.sendall(request_of(body))
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    return answer


def call_tool(port, name, arguments=None):
    return post(port, {"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": name, "arguments": arguments or {}}})


def timed_call(port):
    start = time.monotonic()
    answer = call_tool(port, "get_time_info")
    return time.monotonic() - start, answer.startswith(b"HTTP/1.1 200") and b'\\"time_step\\"' in answer


def is_established(connection):
    return connection.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 1)[0] == TCP_ESTABLISHED


def batch():
    return [{"jsonrpc": "2.0", "id": i, "method": "tools/list"} for i in range(CALLS_PER_BATCH)]


def peek_status(connection):
    """The start of the status line, left in the socket for the slow reading."""
    head = b""
    while len(head) < STATUS_LINE_START:
        try:
            head = connection.recv(STATUS_LINE_START, socket.MSG_PEEK)
        except socket.timeout:
            return head
        if not head:
            return head
        time.sleep(0.01)
    return head


class SlowReaders:
    def __init__(self, port, count):
        self.port = port
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.lifetimes = []  # of the connections that the server closed
        self.received = 0
        self.answered = 0
        self.refused = 0
        self.threads = [threading.Thread(target=self.read_slowly) for _ in range(count)]

    def start(self):
        for thread in self.threads:
            thread.start()

    def end(self):
        self.stop.set()
        for thread in self.threads:
            thread.join()

    def read_slowly(self):
        while not self.stop.is_set():
            lifetime = self.read_one_answer_slowly()
            if lifetime is not None:
                with self.lock:
                    self.lifetimes.append(lifetime)

    # Seconds until the server closed the connection, or None when the attack ended first.
    def read_one_answer_slowly(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as connection:
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            connection.settimeout(1.0)
            start = time.monotonic()
            try:
                connection.connect(("127.0.0.1", self.port))
                connection.sendall(request_of(batch()))
                status = peek_status(connection)
                with self.lock:
                    self.answered += status == b"HTTP/1.1 200"
                    self.refused += status == b"HTTP/1.1 503"
                while not self.stop.is_set():
                    # What the client's kernel has received is still read after the server has reset the connection.
                    if not is_established(connection):
                        return time.monotonic() - start
                    try:
                        if not connection.recv(1):
                            return time.monotonic() - start
                    except socket.timeout:
                        continue
                    with self.lock:
                        self.received += 1
                    self.stop.wait(1.0)
            except OSError:
                return time.monotonic() - start
        return None


class ProgressStream:
    """A step_forward call that asks for progress; records when each progress event arrives."""

    def __init__(self, port):
        self.port = port
        self.event_times = []
        self.answered = False
        self.thread = threading.Thread(target=self.read)

    def read(self):
        body = {
            "jsonrpc": "2.0",
            "id": 7,
            "method": "tools/call",
            "params": {"name": "step_forward", "arguments": {"count": STEPS_OF_THE_LONG_CALL}, "_meta": {"progressToken": "long"}},
        }
        with socket.create_connection(("127.0.0.1", self.port), timeout=60.0) as connection:
            connection.sendall(request_of(body))
            answer = b""
            while chunk := connection.recv(65536):
                answer += chunk
                while len(self.event_times) < answer.count(b"notifications/progress"):
                    self.event_times.append(time.monotonic())
            self.answered = b'"id":7' in answer

    def longest_gap(self, start, end):
        times = [start] + [t for t in self.event_times if start <= t <= end] + [end]
        return max(later - earlier for earlier, later in zip(times, times[1:]))


def main():
    program, world, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    reader_count = int(sys.argv[4]) if len(sys.argv) > 4 else DEFAULT_READERS
    with tempfile.TemporaryDirectory() as folder:
        server = start_server(program, world, port, folder)
        try:
            for _ in range(200):
                try:
                    timed_call(port)
                    break
                except OSError:
                    time.sleep(0.1)
            call_tool(port, "pause_simulation")
            print(f"answer of one batch of {CALLS_PER_BATCH} tools/list: {len(post(port, batch())) / 1e6:.2f} MB")
            before = resident_megabytes(server.pid)
            quiet = [timed_call(port)[0] for _ in range(10)]
            print(f"get_time_info without attack: max {max(quiet) * 1000:.1f} ms")

            stream = ProgressStream(port)
            stream.thread.start()
            readers = SlowReaders(port, reader_count)
            readers.start()
            time.sleep(1.0)
            times = []
            failed = 0
            peak = 0.0
            start = time.monotonic()
            while time.monotonic() - start < ATTACK_SECONDS:
                elapsed, ok = timed_call(port)
                times.append(elapsed)
                failed += not ok
                peak = max(peak, resident_megabytes(server.pid))
                time.sleep(0.1)
            end = time.monotonic()
            readers.end()
            call_tool(port, "pause_simulation")
            stream.thread.join()

            times.sort()
            print(
                f"get_time_info under {reader_count} slow readers: {len(times)} calls, {failed} failed, "
                f"max {times[-1] * 1000:.1f} ms, median {times[len(times) // 2] * 1000:.1f} ms"
            )
            events = sum(start <= t <= end for t in stream.event_times)
            print(
                f"progress of step_forward meanwhile: {events} events in {end - start:.0f} s, longest gap {stream.longest_gap(start, end):.1f} s, "
                f"final answer {'received' if stream.answered else 'missing'}"
            )
            print(f"answers to the slow readers: {readers.answered} started, {readers.refused} refused as busy")
            lifetimes = sorted(readers.lifetimes)
            if lifetimes:
                print(
                    f"slow connections closed by the server: {len(lifetimes)}, after {lifetimes[0]:.1f} to {lifetimes[-1]:.1f} s "
                    f"(median {lifetimes[len(lifetimes) // 2]:.1f} s); they received {readers.received} bytes"
                )
            else:
                print("slow connections closed by the server: none")
            print(f"resident memory: {before:.0f} MB before, up to {peak:.0f} MB during the attack")
            for seconds in (2, 5, 10):
                time.sleep(max(0.0, seconds - (time.monotonic() - end)))
                print(f"resident memory {seconds} s after the attack: {resident_megabytes(server.pid):.0f} MB")
        finally:
            server.stdin.write(b"q")
            server.stdin.close()
            try:
                server.wait(timeout=20)
            except subprocess.TimeoutExpired:
                server.kill()


if __name__ == "__main__":
    main()
