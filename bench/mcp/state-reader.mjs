// State reads against kivo-cli's MCP server, one after another on raw connections until the process is ended:
// ping, get_time_info and tools/list in turn. Prints one line per read: its status (or "nothing within 3 s",
// "closed without an answer", "failed: CODE") and the milliseconds to its status line. Run by many-clients.mjs in a
// process of its own, so that the clients' load on their own process does not count in the figures.
//
// Argument: the server's port.
import net from "node:net";

const port = Number(process.argv[2]);
const StateReads = [
    { jsonrpc: "2.0", id: 1, method: "ping" },
    { jsonrpc: "2.0", id: 2, method: "tools/call", params: { name: "get_time_info", arguments: {} } },
    { jsonrpc: "2.0", id: 3, method: "tools/list" },
];
const TimeoutMs = 3000;
const PauseMs = 100;

function readState(message) {
    return new Promise((resolve) => {
        const started = Date.now();
        const body = JSON.stringify(message);
        let settled = false;
        const settle = (status) => {
            if (!settled) {
                settled = true;
                socket.destroy();
                resolve({ status, ms: Date.now() - started });
            }
        };
        const socket = net.connect(port, "127.0.0.1", () =>
            socket.write(`POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`),
        );
        socket.setTimeout(TimeoutMs, () => settle("nothing within 3 s"));
        socket.on("data", (chunk) => settle(chunk.toString().slice(9, 12)));
        socket.on("error", (error) => settle(`failed: ${error.code}`));
        socket.on("close", () => settle("closed without an answer"));
    });
}

for (let index = 0; ; ++index) {
    console.log(JSON.stringify(await readState(StateReads[index % StateReads.length])));
    await new Promise((resolve) => setTimeout(resolve, PauseMs));
}
