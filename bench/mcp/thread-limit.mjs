// Bursts of clients of the TypeScript MCP SDK with screenshots against kivo-cli's MCP server run under a limit of
// the threads (bench/mcp/thread-limit.sh starts it), and what the server answers in between, idle.
//
// Scenarios, one after another on the same server:
//   burst N C S W   N clients at once, each with C cheap calls at once (ping and get_time_info) and, for the
//                   first S of them, a take_screenshot of W x W.
//   idle S          waits S seconds, so that the threads of a burst are given back.
//   shot W          one ping, one get_time_info and one take_screenshot of W x W.
// For each one it prints the calls answered, refused in words and lost (no answer or a closed connection), the
// texts of the refusals, counted, the longest state read and the server's threads after it.
//
// Arguments: the SDK's folder (holding node_modules), the server's port and pid, then the scenarios.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const [sdkFolder, port, pid, ...words] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(sdkFolder), "node_modules", "index.js"));
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StreamableHTTPClientTransport } = require("@modelcontextprotocol/sdk/client/streamableHttp.js");
const url = new URL(`http://127.0.0.1:${port}/mcp`);
const CallTimeoutMs = 120000;

const threadsOfServer = () => fs.readdirSync(`/proc/${pid}/task`).length;

async function withTimeout(promise, ms) {
    let timer;
    try {
        return await Promise.race([promise, new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(`no answer within ${ms} ms`)), ms)))]);
    } finally {
        clearTimeout(timer);
    }
}

function createTally() {
    return { answered: 0, refused: 0, lost: 0, picturesRendered: 0, picturesRefused: 0, longestStateReadMs: 0, texts: {} };
}

function note(tally, text) {
    const key = String(text).replace(/^.*?"message":"/, "").slice(0, 150);
    tally.texts[key] = (tally.texts[key] || 0) + 1;
}

async function call(tally, work, isPicture) {
    const start = Date.now();
    try {
        const result = await withTimeout(work(), CallTimeoutMs);
        if (!isPicture) {
            tally.longestStateReadMs = Math.max(tally.longestStateReadMs, Date.now() - start);
        }
        if (result && result.isError) {
            isPicture ? tally.picturesRefused++ : tally.refused++;
            note(tally, result.content[0].text);
        } else {
            isPicture ? tally.picturesRendered++ : tally.answered++;
        }
    } catch (error) {
        const refused = /-32003|busy/i.test(error.message);
        if (isPicture) {
            refused ? tally.picturesRefused++ : tally.lost++;
        } else {
            refused ? tally.refused++ : tally.lost++;
        }
        note(tally, error.message);
    }
}

async function runClient(tally, calls, pictureWidth) {
    const client = new Client({ name: "thread-limit", version: "1" });
    try {
        await withTimeout(client.connect(new StreamableHTTPClientTransport(url)), CallTimeoutMs);
    } catch (error) {
        /-32003|busy/i.test(error.message) ? tally.refused++ : tally.lost++;
        note(tally, error.message);
        return;
    }
    const works = [];
    for (let index = 0; index < calls; ++index) {
        works.push(call(tally, () => (index % 2 ? client.ping() : client.callTool({ name: "get_time_info", arguments: {} })), false));
    }
    if (pictureWidth) {
        const arguments_ = { width: pictureWidth, height: pictureWidth };
        works.push(call(tally, () => client.callTool({ name: "take_screenshot", arguments: arguments_ }, undefined, { timeout: CallTimeoutMs }), true));
    }
    await Promise.all(works);
    await client.close().catch(() => {});
}

for (let index = 0; index < words.length; ) {
    const name = words[index++];
    const tally = createTally();
    const start = Date.now();
    if (name === "burst") {
        const [clients, calls, pictures, width] = words.slice(index, index + 4).map(Number);
        index += 4;
        await Promise.all(Array.from({ length: clients }, (_, client) => runClient(tally, calls, client < pictures ? width : 0)));
        console.log(`burst of ${clients} clients x ${calls} calls, ${pictures} pictures of ${width}:`);
    } else if (name === "idle") {
        const seconds = Number(words[index++]);
        await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
        console.log(`idle ${seconds} s: ${threadsOfServer()} threads`);
        continue;
    } else if (name === "shot") {
        const width = Number(words[index++]);
        await runClient(tally, 2, width);
        console.log(`one client with a picture of ${width}:`);
    } else {
        throw new Error(`unknown scenario '${name}'`);
    }
    tally.seconds = (Date.now() - start) / 1000;
    tally.threadsAfter = threadsOfServer();
    console.log(JSON.stringify(tally, null, 1));
}
