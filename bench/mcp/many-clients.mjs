// Many clients of the TypeScript MCP SDK at once against kivo-cli's MCP server, and what the server holds meanwhile.
//
// Scenarios, one after another on the same server:
//   cheap N     N clients, each with a session of its own, make 20 cheap calls one after another.
//   together N  N clients, each with a session of its own, send 20 cheap calls at once (ping and get_time_info).
//   behind N    a step_forward of 20,000 steps runs; N clients, each in a session of its own, call get_time_info
//               and get_simulation_info behind it.
//   bodies N    N tool calls of 16 MiB each are sent at once, each on a connection of its own.
//   screenshot  one take_screenshot of 1,024 x 1,024.
//   idle S      waits S seconds, so that the threads of a burst are given back.
// For each one it prints how the calls were answered (the texts of errors, counted), how state reads (ping,
// get_time_info and tools/list in turn, on raw connections one after another from state-reader.mjs) were answered
// meanwhile and the longest of them, and the server's threads and address space (VmSize) before, at their peak and
// after, read from /proc.
//
// Arguments: the SDK's folder (holding node_modules), the server's port and pid, then the scenarios.
// bench/mcp/many-clients.py starts the server under a limit of its address space and runs this against it.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const [sdkFolder, port, pid, ...scenarioWords] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(sdkFolder), "node_modules", "index.js"));
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StreamableHTTPClientTransport } = require("@modelcontextprotocol/sdk/client/streamableHttp.js");

const url = new URL(`http://127.0.0.1:${port}/mcp`);
const cheapTools = ["get_simulation_info", "get_time_info", "list_locations", "get_selection", "get_statistics"];
const CallsPerClient = 20;
const BodyBytes = 16 * 1024 * 1024 - 4096;
const SampleIntervalMs = 20;

function readStatus() {
    const result = { threads: 0, vmSizeMiB: 0, alive: true };
    try {
        for (const line of fs.readFileSync(`/proc/${pid}/status`, "utf8").split("\n")) {
            if (line.startsWith("Threads:")) result.threads = Number(line.split(/\s+/)[1]);
            if (line.startsWith("VmSize:")) result.vmSizeMiB = Math.round(Number(line.split(/\s+/)[1]) / 1024);
        }
    } catch {
        result.alive = false;
    }
    return result;
}

// The peak of the threads and of the address space while the work runs.
async function sampled(work) {
    const before = readStatus();
    const peak = { ...before };
    const timer = setInterval(() => {
        const now = readStatus();
        peak.threads = Math.max(peak.threads, now.threads);
        peak.vmSizeMiB = Math.max(peak.vmSizeMiB, now.vmSizeMiB);
        peak.alive = peak.alive && now.alive;
    }, SampleIntervalMs);
    const outcome = await work();
    clearInterval(timer);
    return { before, peak, after: readStatus(), outcome };
}

// Texts of the answers, counted: "ok", "busy: ...", "error: ..." and "failed: ..." (no answer at all).
class Tally {
    constructor() {
        this.counts = new Map();
    }
    add(key) {
        const shortened = key.replace(/\d+(\.\d+)?/g, "N").slice(0, 160);
        this.counts.set(shortened, (this.counts.get(shortened) ?? 0) + 1);
    }
    addResult(result) {
        const text = result.content?.[0]?.text ?? "";
        this.add(result.isError ? `tool error: ${text}` : "ok");
    }
    addFailure(error) {
        const cause = error?.cause?.code ?? error?.cause?.message;
        const message = String(error?.message ?? error) + (cause ? ` (${cause})` : "");
        this.add(message.includes("busy") ? `busy: ${message}` : `failed: ${message}`);
    }
    toObject() {
        return Object.fromEntries([...this.counts.entries()].sort((left, right) => right[1] - left[1]));
    }
}

async function connect() {
    const client = new Client({ name: "many-clients", version: "1.0.0" });
    await client.connect(new StreamableHTTPClientTransport(url));
    return client;
}

async function callTool(client, tally, name, args = {}, options = {}) {
    try {
        tally.addResult(await client.callTool({ name, arguments: args }, undefined, { timeout: 600_000, ...options }));
    } catch (error) {
        tally.addFailure(error);
    }
}

async function withClient(tally, work) {
    let client;
    try {
        client = await connect();
    } catch (error) {
        tally.addFailure(error);
        return;
    }
    try {
        await work(client);
    } finally {
        await client.close().catch(() => {});
    }
}

async function cheap(clientCount) {
    const tally = new Tally();
    await Promise.all(
        Array.from({ length: clientCount }, (_, index) =>
            withClient(tally, async (client) => {
                for (let call = 0; call < CallsPerClient; ++call) {
                    await callTool(client, tally, cheapTools[(index + call) % cheapTools.length]);
                }
            }),
        ),
    );
    return tally.toObject();
}

async function together(clientCount) {
    const tally = new Tally();
    await Promise.all(
        Array.from({ length: clientCount }, () =>
            withClient(tally, (client) =>
                Promise.all(
                    Array.from({ length: CallsPerClient }, async (_, call) => {
                        if (call % 2 === 0) {
                            try {
                                await client.ping({ timeout: 600_000 });
                                tally.add("ok");
                            } catch (error) {
                                tally.addFailure(error);
                            }
                        } else {
                            await callTool(client, tally, "get_time_info");
                        }
                    }),
                ),
            ),
        ),
    );
    return tally.toObject();
}

async function behind(clientCount) {
    const tally = new Tally();
    const longTally = new Tally();
    await withClient(longTally, async (stepper) => {
        await callTool(stepper, longTally, "pause_simulation");
        const long = callTool(stepper, longTally, "step_forward", { count: 20000 }, { onprogress: () => {}, resetTimeoutOnProgress: true });
        await new Promise((resolve) => setTimeout(resolve, 500));
        await Promise.all(
            Array.from({ length: clientCount }, (_, index) =>
                withClient(tally, (client) => callTool(client, tally, index % 2 === 0 ? "get_time_info" : "get_simulation_info")),
            ),
        );
        await withClient(tally, (client) => callTool(client, tally, "pause_simulation"));
        await long;
    });
    return { behind: tally.toObject(), step_forward: longTally.toObject() };
}

function freehandBody() {
    const head = '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"draw_freehand","arguments":{"points":[';
    const tail = "]}}}";
    const point = "[10.5,20.5],";
    const count = Math.floor((BodyBytes - head.length - tail.length) / point.length);
    return head + point.repeat(count).slice(0, -1) + tail;
}

// On raw sockets: the status line and the JSON-RPC message of each answer, or how the connection failed.
function postRaw(body) {
    return new Promise((resolve) => {
        const chunks = [];
        const socket = net.connect(Number(port), "127.0.0.1", () => {
            socket.write(
                `POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n` +
                    `Accept: application/json, text/event-stream\r\nContent-Length: ${body.length}\r\n\r\n`,
            );
            socket.write(body);
        });
        socket.on("data", (chunk) => chunks.push(chunk));
        socket.on("end", () => socket.end());
        socket.on("error", (error) => resolve(chunks.length > 0 ? Buffer.concat(chunks).toString() : `failed: ${error.code}`));
        socket.on("close", () => resolve(Buffer.concat(chunks).toString()));
    });
}

// State reads while the work runs, from state-reader.mjs in a process of its own: how each was answered (its
// status, or nothing within 3 s) and the longest time to its status line.
async function readStatesWhile(work) {
    const reader = spawn(process.execPath, [path.join(path.dirname(fileURLToPath(import.meta.url)), "state-reader.mjs"), port], {
        stdio: ["ignore", "pipe", "inherit"],
    });
    let output = "";
    reader.stdout.on("data", (chunk) => (output += chunk));
    const ended = new Promise((resolve) => reader.on("close", resolve));
    const outcome = await work();
    reader.kill();
    await ended;
    const stateReads = { longestMs: 0 };
    for (const line of output.split("\n").filter((line) => line.length > 0)) {
        const { status, ms } = JSON.parse(line);
        stateReads[status] = (stateReads[status] ?? 0) + 1;
        stateReads.longestMs = Math.max(stateReads.longestMs, ms);
    }
    return { outcome, stateReads };
}

function describeAnswer(answer) {
    if (answer.startsWith("failed: ")) return answer;
    const status = answer.slice(9, 12);
    const text = answer.slice(answer.indexOf("\r\n\r\n") + 4);
    try {
        const parsed = JSON.parse(text);
        return `${status} ${parsed.error?.message ?? (parsed.result?.isError ? `tool error: ${parsed.result.content[0].text}` : "ok")}`;
    } catch {
        return `${status || "no status line"} ${text.slice(0, 100)}`;
    }
}

async function bodies(count) {
    const tally = new Tally();
    const body = Buffer.from(freehandBody());
    await Promise.all(Array.from({ length: count }, async () => tally.add(describeAnswer(await postRaw(body)))));
    return tally.toObject();
}

async function screenshot() {
    const tally = new Tally();
    await withClient(tally, (client) => callTool(client, tally, "take_screenshot", { width: 1024, height: 1024 }));
    return tally.toObject();
}

const scenarios = {
    cheap: (count) => cheap(Number(count)),
    together: (count) => together(Number(count)),
    behind: (count) => behind(Number(count)),
    bodies: (count) => bodies(Number(count)),
    screenshot: async () => screenshot(),
    idle: async (seconds) => {
        await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
        return {};
    },
};

for (let index = 0; index < scenarioWords.length; ++index) {
    const name = scenarioWords[index];
    const argument = name === "screenshot" ? undefined : scenarioWords[++index];
    const started = Date.now();
    const result = await sampled(() => readStatesWhile(() => scenarios[name](argument)));
    console.log(
        JSON.stringify({
            scenario: argument === undefined ? name : `${name} ${argument}`,
            seconds: Math.round((Date.now() - started) / 100) / 10,
            threads: `${result.before.threads} -> peak ${result.peak.threads} -> ${result.after.threads}`,
            vmSizeMiB: `${result.before.vmSizeMiB} -> peak ${result.peak.vmSizeMiB} -> ${result.after.vmSizeMiB}`,
            serverAlive: result.after.alive,
            answers: result.outcome.outcome,
            stateReads: result.outcome.stateReads,
        }),
    );
    if (!result.after.alive) {
        process.exit(1);
    }
}
process.exit(0);
